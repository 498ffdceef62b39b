#pragma once

// The device's persistent key-value store.
//
// Every read and write goes to an in-memory table, so a write is visible at once to every reader;
// the SQLite file is only written by Save() (explicit, autosave at the end of a frame, and at
// quit). The file holds one table, `entries`, one row a key: (key TEXT PRIMARY KEY,
// kind INTEGER, value). Ints are stored as INTEGER, floats widened to double as REAL, strings as
// TEXT. A save is one transaction that writes the rows changed since the last successful save.
//
// Durability: the file runs in WAL mode with synchronous=NORMAL. A killed or crashed game never
// leaves a half-written save: the file always holds the last committed save whole. Each save is
// checkpointed into the main file at once, so the main file alone (a backup or sync tool that
// copies only it, or a -wal file lost after a kill) is at most one save behind. Only a power cut
// can undo the most recent saves (never corrupt the file).
//
// Floats round-trip bit-exactly on disk, infinities and -0.0 included. A NaN is kept exactly in
// memory but SQLite cannot store NaN as a REAL: it goes to disk as NULL and reads back as a quiet
// NaN (payload and sign are not kept).
//
// Not thread-safe: one device owns one store and uses it from its frame loop.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace gr {

enum class ValueKind { Int = 0, Float = 1, String = 2 };

// Name of a kind for log lines: "int", "float", "string".
const char* KindName(ValueKind kind);

// The device's debug log: one line a call.
using StoreLog = std::function<void(const std::string& line)>;

class ValueStore {
  public:
    // Seconds without a save after which a changed store is saved by EndOfFrame.
    static constexpr double kAutosaveInterval = 1.0;

    // path "" keeps the store in memory only (tests, automation). Otherwise `path` is the SQLite
    // file, created with its folder if absent. A file that cannot be opened, fails its integrity
    // check or does not hold our table is renamed aside to "<path>.corrupt-<now>" (then "-2",
    // "-3" if taken), never deleted; the store starts empty and Notice() tells the player where
    // the old file was kept. `now` is the local date and time as "YYYYMMDD-HHMMSS"; empty (or
    // anything but digits and dashes) takes the system clock's local time.
    // Only a file that is not a database or is damaged is moved aside. When the file cannot be
    // used for any other reason (the folder cannot be created, the file is locked by another
    // program, read-only, or an I/O error or a full disk stops the open), the store runs in
    // memory only, starting from the file's values when it can still be read, and Notice() says
    // progress will not be saved; the file is left untouched for the next start.
    // Rows of a known kind whose value the game cannot hold (an int past 32 bits) count as
    // unset, are left on disk unchanged unless the game writes their key, and are named in
    // Notice().
    static std::unique_ptr<ValueStore> Open(const std::string& path, StoreLog log,
                                            std::string now = {});

    ValueStore(const ValueStore&) = delete;
    ValueStore& operator=(const ValueStore&) = delete;
    // Does not save: the device calls Save() at quit.
    ~ValueStore();

    // An absent key reads 0, 0.0f or "". A key of another kind reads the same and writes one
    // debug-log line naming the key, its kind and the kind asked.
    int32_t GetInt(std::string_view key) const;
    float GetFloat(std::string_view key) const;
    std::string GetString(std::string_view key) const;

    // The range an int key's readers may rely on, if it has one. The game gives its key table's
    // ranges; a stored value outside its key's range (a damaged or edited file) is clamped by
    // GetInt, with a debug-log line, and left as it is in the store until the game writes it.
    using IntRange = std::pair<int32_t, int32_t>;
    using IntRanges = std::function<std::optional<IntRange>(std::string_view key)>;
    void SetIntRanges(IntRanges ranges) { int_ranges_ = std::move(ranges); }

    // A set replaces the key's kind. Setting the value a key already holds (same kind, same
    // bits) changes nothing and does not make the store dirty.
    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    std::optional<ValueKind> KindOf(std::string_view key) const;
    void DeleteKey(std::string_view key);
    // Removes every key, on disk too at the next save (rows of unknown kinds included).
    void DeleteAll();

    // Writes the changes since the last successful save in one transaction. On failure the file
    // keeps its previous content, the failure is logged, false is returned and the store stays
    // dirty so that a later save retries. A store without a file succeeds at once. A save never
    // waits for another program's lock: it fails at once, Notice() tells the player once, and
    // the autosave retries every second until the lock goes.
    bool Save();
    // Changed since the last successful save.
    bool IsDirty() const;
    // Saves that wrote to the file (for inspection and tests).
    uint64_t Commits() const { return commits_; }

    // Groups everything one event grants into one transaction: while a group is alive, Save()
    // only notes that a save is wanted and the autosave waits; the outermost group's end saves
    // once. So a kill can never keep one part of a grant (a medal) and lose another (the XP).
    class SaveGroup {
      public:
        explicit SaveGroup(ValueStore& store) : store_(store) { ++store_.group_depth_; }
        ~SaveGroup() {
            if (--store_.group_depth_ == 0 && std::exchange(store_.group_save_wanted_, false))
                store_.Save();
        }
        SaveGroup(const SaveGroup&) = delete;
        SaveGroup& operator=(const SaveGroup&) = delete;

      private:
        ValueStore& store_;
    };

    // Autosave, called once at the end of every frame with the device's clock in seconds: saves
    // when the store is dirty and no save (explicit, automatic, successful or not) has run for
    // kAutosaveInterval. The clock is taken to start at 0 when the store opens; a Save() call
    // between two frames counts as run at the end of its frame.
    void EndOfFrame(double now_seconds);

    // One player-facing message (English) about a save file that could not be used; "" if none.
    const std::string& Notice() const { return notice_; }
    void ClearNotice() { notice_.clear(); }
    void SetNotice(std::string notice) { notice_ = std::move(notice); }

    // Every key, sorted by bytes, for inspection.
    std::vector<std::string> Keys() const;

    // True when a file backs the store (false for "" and after falling back to memory).
    bool IsPersistent() const { return db_ != nullptr; }
    // The file path given to Open ("" for a memory store).
    const std::string& Path() const { return path_; }

  private:
    // Index matches ValueKind.
    using Value = std::variant<int32_t, float, std::string>;

    struct DbCloser {
        void operator()(sqlite3* db) const;
    };
    struct StmtFinalizer {
        void operator()(sqlite3_stmt* stmt) const;
    };
    using DbHandle = std::unique_ptr<sqlite3, DbCloser>;
    using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

    // ReadOnly: the rows were read, but the file cannot be written.
    enum class OpenResult { Ok, Corrupt, Unusable, ReadOnly };

    ValueStore(std::string path, StoreLog log);

    void OpenFile(const std::string& now);
    OpenResult TryOpen(std::string* reason);
    OpenResult CheckAndLoad(sqlite3* db, std::string* reason);
    bool PrepareStatements(sqlite3* db, std::string* reason);
    std::string MoveAside(const std::string& now);
    bool LoadReadOnly();
    void FallBackToMemory(const std::string& notice, bool keep_values = false);

    bool WriteChanges();
    void Put(std::string_view key, Value value);
    void MarkChanged(std::string_view key);
    const Value* Find(std::string_view key, ValueKind asked) const;
    void Log(const std::string& line) const;

    std::string path_;
    StoreLog log_;
    IntRanges int_ranges_;
    std::string notice_;

    std::map<std::string, Value, std::less<>> entries_;
    // Keys set or deleted since the last successful save.
    std::set<std::string, std::less<>> changed_;
    // DeleteAll ran since the last successful save: the next save empties the table first.
    bool clear_all_ = false;

    int group_depth_ = 0;
    bool group_save_wanted_ = false;
    uint64_t commits_ = 0;
    // A save found the file locked by another program; the player has been told.
    bool locked_notice_ = false;
    double last_save_time_ = 0.0;
    bool save_ran_ = false;

    // Declared before the statements so that they are finalized before the database closes.
    DbHandle db_;
    Stmt begin_;
    Stmt commit_;
    Stmt rollback_;
    Stmt upsert_;
    Stmt delete_;
    Stmt delete_all_;
};

}  // namespace gr
