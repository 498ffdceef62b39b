/*
 * Keeps typed values (int, float, string) in a map in memory and mirrors them into a one-table
 * SQLite file. Open checks and loads the file once; from then on reads and writes touch only
 * entries_, while changed_ and clear_all_ remember what the file still lacks. Save turns those
 * marks into a single transaction, and EndOfFrame calls it when enough time has passed since the
 * last one. A file that cannot be used leaves db_ empty, and the store then works in memory with a
 * notice for the player. A damaged or foreign file is first renamed and a new one tried in its
 * place.
 */
#include "platform/store/value_store.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>
#include <utility>

namespace gr {

namespace {

namespace fs = std::filesystem;

// How long opening the file waits for another program's lock before giving up. Saves do not wait
// at all, since they run inside a frame: a save that finds the file locked fails at once, stays
// dirty and is retried by the next autosave.
constexpr int kOpenBusyTimeoutMs = 200;

// Used where the table is looked up by name; the SQL texts below spell the name out themselves, so
// a rename has to touch them all.
constexpr const char* kTableName = "entries";
// The value column has no declared type, so SQLite keeps each value in the type it was bound with,
// which is what lets the loader tell a float from a text. The shape must agree with kExpected in
// CheckAndLoad, or a file made here would be moved aside at the next start.
constexpr const char* kCreateTable =
    "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) "
    "WITHOUT ROWID";

// Files that SQLite keeps beside the database; a file moved aside takes them along so that a
// fresh database at the old path never picks up a stale log.
constexpr const char* kSidecars[] = {"-wal", "-shm", "-journal"};

// The store is a few pages: SQLite's page cache then takes pages one at a time as they are read,
// rather than setting aside 20 (87 KB) at once for each cache. This has to come before SQLite's
// first use in the process; a later call changes nothing (SQLite refuses it).
void ConfigureSqlite() {
    // The static's initializer makes the call run once, on the first open; stores opened later
    // pass straight through.
    static const int done = sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
    (void)done;
}

// Only a file that is not a database, or is a damaged one, is moved aside. Every other error (a
// lock held by another program, a read-only file, an I/O error, a full disk, no memory) says
// nothing against the file: it is left where it is, to be read at the next start.
bool KeepsFile(int rc) {
    // Extended codes carry the primary code in their low byte: 267 (a corrupt virtual table) &
    // 0xff is 11, SQLITE_CORRUPT, so the comparison works with or without extended codes switched
    // on.
    int primary = rc & 0xff;
    return primary != SQLITE_NOTADB && primary != SQLITE_CORRUPT;
}

// Tells a failure that may pass by itself, because someone else holds a lock, from the others;
// WriteChanges words its notice to the player on this. Extended codes count too: 517 & 0xff is 5,
// SQLITE_BUSY.
bool IsBusy(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Joins the general text for the code with the connection's own message in brackets when the two
// differ. The connection's message describes its latest call, so this must run before another call
// on the same connection. db is null when opening could not even allocate a handle.
std::string ErrorText(sqlite3* db, int rc) {
    std::string text = sqlite3_errstr(rc);
    if (db != nullptr) {
        const char* message = sqlite3_errmsg(db);
        if (message != nullptr && text != message) {
            text += " (";
            text += message;
            text += ")";
        }
    }
    return text;
}

std::string Quoted(std::string_view key) {
    std::string out = "\"";
    out += key;
    out += "\"";
    return out;
}

// The stamp is 15 characters, digits and one hyphen, so it fits the buffer and would itself pass
// IsStamp.
std::string LocalStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
    return buffer;
}

// Admits only digits and hyphens because the text becomes part of a file name in MoveAside: a
// slash or a dot could lead to another folder. Empty text is refused, which makes Open use the
// local time instead.
bool IsStamp(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (!(c == '-' || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

// Looks at the name itself and does not follow a link, so a link whose target is gone still counts
// as taken and is not overwritten by a rename.
bool PathTaken(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Runs a prepared statement to its end (statements here return no rows), then resets it for
// reuse. On failure `error` receives the database's message.
int StepOnce(sqlite3* db, sqlite3_stmt* stmt, std::string* error) {
    // The error text is taken before the reset, while it still belongs to this step. Clearing the
    // bindings matters as well: texts are bound without a copy, and no pointer to them may stay in
    // the statement after the caller's strings change.
    int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE && error != nullptr) *error = ErrorText(db, rc);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc;
}

bool SameValue(const std::variant<int32_t, float, std::string>& a,
               const std::variant<int32_t, float, std::string>& b) {
    // Values of different kinds are never the same, so int 1 and float 1 differ and setting one
    // over the other is a change.
    if (a.index() != b.index()) return false;
    // Floats are compared by their bits. With == a NaN would differ from itself, and setting the
    // same NaN every frame would keep the store dirty; also 0.0 and -0.0 would pass for equal and
    // the new sign would be lost.
    if (const float* fa = std::get_if<float>(&a)) {
        return std::bit_cast<uint32_t>(*fa) == std::bit_cast<uint32_t>(std::get<float>(b));
    }
    return a == b;
}

}  // namespace

const char* KindName(ValueKind kind) {
    switch (kind) {
        case ValueKind::Int:
            return "int";
        case ValueKind::Float:
            return "float";
        case ValueKind::String:
            return "string";
    }
    return "unknown";
}

// With the _v2 form a connection that still has live statements lingers until the last of them is
// finalized, rather than refusing to close, so the order in which members are destroyed does not
// matter.
void ValueStore::DbCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

void ValueStore::StmtFinalizer::operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }

ValueStore::ValueStore(std::string path, StoreLog log)
    : path_(std::move(path)), log_(std::move(log)) {}

// Destruction does not save: changes made since the last successful Save are dropped, so an owner
// that wants them kept calls Save first.
ValueStore::~ValueStore() = default;

// Gives back a store in every case; trouble with the file shows in the log and the notice, not in
// the result. An empty path makes a store that lives in memory only, with no notice. `now` is used
// just for naming a file moved aside, and is replaced by the local time unless it is a plain
// stamp.
std::unique_ptr<ValueStore> ValueStore::Open(const std::string& path, StoreLog log,
                                             std::string now) {
    std::unique_ptr<ValueStore> store(new ValueStore(path, std::move(log)));
    if (!path.empty()) store->OpenFile(IsStamp(now) ? now : LocalStamp());
    return store;
}

void ValueStore::Log(const std::string& line) const {
    if (log_) log_(line);
}

bool ValueStore::LoadReadOnly() {
    // First as any reader would; then, when even that fails (a log file that cannot be opened
    // beside a read-only file), the main file alone, which every save keeps up to date.
    std::string uri = "file:";
    // Inside a URI these three characters have a meaning of their own, so they are escaped: "a?b"
    // becomes "a%3Fb". Without this the name would be cut at the question mark. Three characters
    // and the terminator fill `hex` exactly.
    for (char c : path_) {
        if (c == '%' || c == '?' || c == '#') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            uri += hex;
        } else {
            uri += c;
        }
    }
    // Tells SQLite that the file cannot change, so it takes no locks and looks for no log beside
    // it. Saves still in the log are therefore not seen on this second attempt.
    uri += "?immutable=1";
    std::string reason;
    ConfigureSqlite();
    for (const std::string& name : {path_, uri}) {
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(name.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                 nullptr);
        DbHandle db(raw);
        if (rc != SQLITE_OK) {
            reason = ErrorText(raw, rc);
            continue;
        }
        sqlite3_extended_result_codes(raw, 1);
        sqlite3_busy_timeout(raw, kOpenBusyTimeoutMs);
        sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        // ReadOnly is the success result here, since the connection was opened for reading only.
        // `reason` is overwritten by each attempt, so the line logged at the end tells why the
        // last one failed.
        if (CheckAndLoad(raw, &reason) == OpenResult::ReadOnly) return true;
        entries_.clear();
    }
    Log("store: cannot read " + path_ + " either: " + reason);
    return false;
}

// Turns the store into one without a file. With db_ empty, Save writes nothing, clears the marks
// and reports success. keep_values is true when entries_ holds what was read from the file;
// otherwise the game starts from nothing. An earlier notice, such as one about unreadable values,
// is kept after the new one.
void ValueStore::FallBackToMemory(const std::string& notice, bool keep_values) {
    begin_.reset();
    commit_.reset();
    rollback_.reset();
    upsert_.reset();
    delete_.reset();
    delete_all_.reset();
    db_.reset();
    if (!keep_values) entries_.clear();
    changed_.clear();
    clear_all_ = false;
    notice_ = notice_.empty() ? notice : notice + " " + notice_;
    Log("store: running in memory only; progress will not be saved");
}

// Decides between three ends: the file in use, memory only, or a fresh file with the old one set
// aside. Only a Corrupt result leads to a rename; ReadOnly and Unusable leave the file where it
// is.
void ValueStore::OpenFile(const std::string& now) {
    fs::path file(path_);
    std::error_code ec;
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ec);
        if (ec) {
            std::string folder = file.parent_path().string();
            Log("store: cannot create the folder " + folder + ": " + ec.message());
            FallBackToMemory("Your progress cannot be saved: the folder " + folder +
                             " could not be created. Progress made in this session will be lost "
                             "when the game closes.");
            return;
        }
    }
    fs::file_status status = fs::status(file, ec);
    // A path that does not exist passes, as TryOpen creates the file. A folder or a device at that
    // path is left alone and never renamed.
    if (!ec && fs::exists(status) && !fs::is_regular_file(status)) {
        Log("store: " + path_ + " exists and is not a file");
        FallBackToMemory("Your progress cannot be saved: " + path_ +
                         " is not a file. It was left as it was.");
        return;
    }

    std::string reason;
    OpenResult result = TryOpen(&reason);
    if (result == OpenResult::Ok) return;
    if (result == OpenResult::ReadOnly || result == OpenResult::Unusable) {
        Log("store: cannot use " + path_ + ": " + reason);
        // Play on in memory, from what the file holds when it can be read at all.
        bool read = result == OpenResult::ReadOnly;
        // After ReadOnly the values are already in entries_ from TryOpen. After Unusable a second,
        // read-only attempt may still get them, for instance when only writing was refused.
        if (!read) read = LoadReadOnly();
        const std::string why = " (the file is in use, read-only or the disk failed: " + reason +
                                "), so progress made in this session will not be saved. The file "
                                "was left as it was at " + path_ + ".";
        FallBackToMemory(read ? "Your saved progress was read, but it cannot be written" + why
                              : "Your saved progress could not be opened" + why,
                         read);
        return;
    }

    Log("store: cannot read " + path_ + ": " + reason + "; moving it aside");
    std::string aside = MoveAside(now);
    if (aside.empty()) {
        FallBackToMemory(
            "Your saved progress could not be read, and the file could not be set "
            "aside, so progress made in this session will not be saved. The file "
            "was left as it was at " +
            path_ + ".");
        return;
    }
    Log("store: the old file was kept as " + aside);
    // The path is free now, so this attempt creates a new file. Any result but Ok ends in memory;
    // there is no second round of moving aside.
    result = TryOpen(&reason);
    if (result != OpenResult::Ok) {
        Log("store: cannot create a new file at " + path_ + ": " + reason);
        FallBackToMemory(
            "Your saved progress could not be read, and a new save file could not "
            "be made, so progress made in this session will not be saved. The old "
            "file was kept as " +
            aside + ".");
        return;
    }
    notice_ =
        "Your saved progress could not be read, so the game starts afresh. The old save "
        "file was kept as " +
        aside + ".";
}

// Renames the file and its companions to the first free name and returns that name, or an empty
// string when the main file could not be moved. Names run base, base-2, base-3 up to base-1000.
std::string ValueStore::MoveAside(const std::string& now) {
    std::string base = path_ + ".corrupt-" + now;
    for (int n = 1; n <= 1000; ++n) {
        std::string target = n == 1 ? base : base + "-" + std::to_string(n);
        bool taken = PathTaken(target);
        // A name counts as free only if the companion names are free too, since a rename can
        // silently replace a file that is already there and so destroy an earlier kept copy.
        for (const char* sidecar : kSidecars) taken = taken || PathTaken(target + sidecar);
        if (taken) continue;
        std::error_code ec;
        // The main file goes first: if this fails, nothing has moved and the old set is still
        // whole. A companion that fails to follow is only logged, as the main file is already
        // aside.
        fs::rename(path_, target, ec);
        if (ec) {
            Log("store: cannot rename " + path_ + " to " + target + ": " + ec.message());
            return {};
        }
        for (const char* sidecar : kSidecars) {
            std::string from = path_ + sidecar;
            if (!PathTaken(from)) continue;
            fs::rename(from, target + sidecar, ec);
            if (ec) Log("store: cannot rename " + from + ": " + ec.message());
        }
        return target;
    }
    Log("store: no free name to move " + path_ + " aside");
    return {};
}

ValueStore::OpenResult ValueStore::TryOpen(std::string* reason) {
    ConfigureSqlite();
    sqlite3* raw = nullptr;
    int rc =
        sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite may hand out a handle even when opening fails, and it has to be closed either way, so
    // it gets its owner before rc is looked at.
    DbHandle db(raw);
    if (rc != SQLITE_OK) {
        *reason = ErrorText(raw, rc);
        return KeepsFile(rc) ? OpenResult::Unusable : OpenResult::Corrupt;
    }
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, kOpenBusyTimeoutMs);
    // Until the file has passed its checks, closing must not checkpoint a log into it (nor
    // remove the log): a file that fails is moved aside exactly as it was found.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    OpenResult result = CheckAndLoad(raw, reason);
    if (result != OpenResult::Ok) return result;
    // The checks have passed, so closing may again copy the log into the file and remove it.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    if (!PrepareStatements(raw, reason)) {
        // CheckAndLoad has already filled entries_, so a failure here has to undo that as well as
        // the statements prepared so far; the next attempt then starts from an empty store.
        begin_.reset();
        commit_.reset();
        rollback_.reset();
        upsert_.reset();
        delete_.reset();
        delete_all_.reset();
        entries_.clear();
        return OpenResult::Corrupt;
    }
    // The wait was for opening only. From here a locked file fails a save immediately, which keeps
    // the frame from stalling.
    sqlite3_busy_timeout(raw, 0);
    // Set last, so a non-empty db_ means that the file passed its checks, its rows are loaded and
    // all statements are ready. Save relies on this.
    db_ = std::move(db);
    return OpenResult::Ok;
}

// Goes from looking to writing: soundness, table shape, and only then journal mode and table
// creation, so a file that fails the checks is not altered by them. entries_ is replaced at the
// very end, after the last row was read without error; a failure on the way leaves it as it was.
ValueStore::OpenResult ValueStore::CheckAndLoad(sqlite3* db, std::string* reason) {
    auto failed = [&](int rc) {
        *reason = ErrorText(db, rc);
        return KeepsFile(rc) ? OpenResult::Unusable : OpenResult::Corrupt;
    };
    auto prepare = [&](const char* sql, Stmt* out) {
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
        out->reset(raw);
        return rc;
    };

    // The whole file must be sound, not only the rows we read.
    {
        Stmt check;
        int rc = prepare("PRAGMA integrity_check", &check);
        if (rc != SQLITE_OK) return failed(rc);
        std::string first;
        int rows = 0;
        // A sound file gives one row saying "ok"; a damaged one gives a row for each problem
        // found. All rows are stepped through so that the final code shows whether the check
        // itself ran to its end, but only the first text is kept for the log.
        while ((rc = sqlite3_step(check.get())) == SQLITE_ROW) {
            if (rows++ == 0) {
                const unsigned char* text = sqlite3_column_text(check.get(), 0);
                first = text != nullptr ? reinterpret_cast<const char*>(text) : "";
            }
        }
        if (rc != SQLITE_DONE) return failed(rc);
        if (rows != 1 || first != "ok") {
            *reason = "integrity check failed: " + first;
            return OpenResult::Corrupt;
        }
    }

    // Our table with its three columns, or no table at all (a new file). Anything else is not
    // one of our files and is kept aside rather than written into.
    bool have_table = false;
    bool other_tables = false;
    {
        Stmt tables;
        int rc = prepare(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
            "ESCAPE '\\'",
            &tables);
        if (rc != SQLITE_OK) return failed(rc);
        while ((rc = sqlite3_step(tables.get())) == SQLITE_ROW) {
            const unsigned char* name = sqlite3_column_text(tables.get(), 0);
            if (name != nullptr &&
                std::string_view(reinterpret_cast<const char*>(name)) == kTableName) {
                // Further tables beside ours are tolerated; the file is refused only if it has
                // tables and none of them is ours. The escaped underscore in the query matters:
                // unescaped it matches any character, and a table called "sqliteX" would be
                // overlooked.
                have_table = true;
            } else {
                other_tables = true;
            }
        }
        if (rc != SQLITE_DONE) return failed(rc);
    }
    if (!have_table && other_tables) {
        *reason = "the file holds other tables and not ours";
        return OpenResult::Corrupt;
    }
    if (have_table) {
        Stmt columns;
        int rc = prepare("SELECT name, upper(type), pk FROM pragma_table_info(?1)", &columns);
        if (rc != SQLITE_OK) return failed(rc);
        sqlite3_bind_text(columns.get(), 1, kTableName, -1, SQLITE_STATIC);
        struct Column {
            const char* name;
            const char* type;
            int pk;
        };
        static constexpr Column kExpected[] = {
            {"key", "TEXT", 1}, {"kind", "INTEGER", 0}, {"value", "", 0}};
        size_t count = 0;
        bool shape_ok = true;
        while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) {
            auto text = [&](int i) {
                const unsigned char* t = sqlite3_column_text(columns.get(), i);
                return std::string(t != nullptr ? reinterpret_cast<const char*>(t) : "");
            };
            // Columns must come in this order. The count goes on past the expected ones while the
            // comparison stops, so a fourth column makes count 4 and is refused without reading
            // beyond the array.
            if (count < std::size(kExpected)) {
                const Column& want = kExpected[count];
                shape_ok = shape_ok && text(0) == want.name && text(1) == want.type &&
                           sqlite3_column_int(columns.get(), 2) == want.pk;
            }
            ++count;
        }
        if (rc != SQLITE_DONE) return failed(rc);
        if (!shape_ok || count != std::size(kExpected)) {
            *reason = "the table entries has the wrong columns";
            return OpenResult::Corrupt;
        }
    }

    // SQLite quietly opens a write-protected file for reading even when writing was asked for, so
    // the actual mode has to be queried. Without a table there is nothing to read and none can be
    // made, hence Unusable and not ReadOnly.
    const bool read_only = sqlite3_db_readonly(db, "main") == 1;
    if (read_only && !have_table) {
        *reason = "the file is read-only";
        return OpenResult::Unusable;
    }
    // A new file holds nothing yet: it is made without waiting for the disk (a crash now loses
    // nothing, and a damaged new file is set aside at the next start like any other); the first
    // save's checkpoint writes it out for good.
    const bool fresh = !read_only && !have_table;
    if (fresh) {
        const int rc = sqlite3_exec(db, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return failed(rc);
    }
    if (!read_only) {
        Stmt journal;
        int rc = prepare("PRAGMA journal_mode = WAL", &journal);
        if (rc != SQLITE_OK) return failed(rc);
        rc = sqlite3_step(journal.get());
        if (rc != SQLITE_ROW) return failed(rc);
        const unsigned char* mode = sqlite3_column_text(journal.get(), 0);
        std::string mode_text = mode != nullptr ? reinterpret_cast<const char*>(mode) : "";
        if (mode_text != "wal") {
            // Still atomic with a rollback journal; only slower.
            Log("store: journal mode is " + mode_text + ", not wal");
        }
    }
    int rc = SQLITE_OK;
    if (!have_table) {
        rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return failed(rc);
    }
    if (!read_only) {
        rc = sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return failed(rc);
        // The autosave checkpoints itself after every save (see WriteChanges).
        rc = sqlite3_exec(db, "PRAGMA wal_autocheckpoint = 0", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return failed(rc);
    }

    std::map<std::string, Value, std::less<>> loaded;
    // Rows of a known kind whose value the game cannot hold: left on disk as they are (a save
    // only writes the keys the game set), and reported to the player.
    std::vector<std::string> unreadable;
    Stmt rows;
    rc = prepare("SELECT key, kind, value FROM entries", &rows);
    if (rc != SQLITE_OK) return failed(rc);
    sqlite3_stmt* row = rows.get();
    while ((rc = sqlite3_step(row)) == SQLITE_ROW) {
        if (sqlite3_column_type(row, 0) != SQLITE_TEXT) {
            Log("store: skipping a row whose key is not text");
            continue;
        }
        const unsigned char* key_text = sqlite3_column_text(row, 0);
        std::string key(reinterpret_cast<const char*>(key_text),
                        static_cast<size_t>(sqlite3_column_bytes(row, 0)));
        // A kind that is not an integer becomes -1, which matches no known kind and so ends in the
        // last branch. Rows of unknown kind are logged but not reported to the player.
        int64_t kind =
            sqlite3_column_type(row, 1) == SQLITE_INTEGER ? sqlite3_column_int64(row, 1) : -1;
        // Read before any value is fetched, because fetching can convert the column and its type
        // is then no longer reliable.
        int value_type = sqlite3_column_type(row, 2);
        if (kind == static_cast<int64_t>(ValueKind::Int)) {
            // Read as 64 bits so that an oversized number is noticed instead of wrapped:
            // 2147483648 is skipped, 2147483647 is loaded.
            int64_t v = sqlite3_column_int64(row, 2);
            if (value_type != SQLITE_INTEGER || v < std::numeric_limits<int32_t>::min() ||
                v > std::numeric_limits<int32_t>::max()) {
                Log("store: skipping int key " + Quoted(key) + ": its value is not a 32-bit int");
                unreadable.push_back(std::move(key));
                continue;
            }
            loaded.insert_or_assign(std::move(key),
                                    Value(std::in_place_index<0>, static_cast<int32_t>(v)));
        } else if (kind == static_cast<int64_t>(ValueKind::Float)) {
            float f;
            if (value_type == SQLITE_NULL) {
                f = std::numeric_limits<float>::quiet_NaN();  // how a NaN is saved
            } else if (value_type == SQLITE_FLOAT || value_type == SQLITE_INTEGER) {
                double d = sqlite3_column_double(row, 2);
                // Only finite numbers are tested against the float range. An infinity is a legal
                // float and is loaded as one, while 1e300 is finite, does not fit and is skipped.
                if (std::isfinite(d) && std::fabs(d) > static_cast<double>(FLT_MAX)) {
                    Log("store: skipping float key " + Quoted(key) + ": out of range");
                    unreadable.push_back(std::move(key));
                    continue;
                }
                f = static_cast<float>(d);
            } else {
                Log("store: skipping float key " + Quoted(key) + ": its value is not a number");
                unreadable.push_back(std::move(key));
                continue;
            }
            loaded.insert_or_assign(std::move(key), Value(std::in_place_index<1>, f));
        } else if (kind == static_cast<int64_t>(ValueKind::String)) {
            if (value_type != SQLITE_TEXT) {
                Log("store: skipping string key " + Quoted(key) + ": its value is not text");
                unreadable.push_back(std::move(key));
                continue;
            }
            const unsigned char* text = sqlite3_column_text(row, 2);
            // The length comes from the byte count, not from a terminator, so a text with a zero
            // byte inside comes back whole. The same holds for keys.
            std::string value(reinterpret_cast<const char*>(text),
                              static_cast<size_t>(sqlite3_column_bytes(row, 2)));
            loaded.insert_or_assign(std::move(key),
                                    Value(std::in_place_index<2>, std::move(value)));
        } else {
            Log("store: skipping key " + Quoted(key) + " of unknown kind " +
                (kind < 0 ? std::string("(not a number)") : std::to_string(kind)));
        }
    }
    if (rc != SQLITE_DONE) return failed(rc);
    entries_ = std::move(loaded);
    changed_.clear();
    clear_all_ = false;
    // These keys are absent from entries_, so reads give the default. Setting one later overwrites
    // its row, and DeleteAll removes it with the rest.
    if (!unreadable.empty()) {
        std::string keys;
        for (const std::string& k : unreadable) keys += (keys.empty() ? "" : ", ") + k;
        notice_ = "Some saved values could not be read (" + keys +
                  ") and count as unset; they were left in the save file unchanged.";
    }
    if (read_only) {
        *reason = "the file is read-only";
        return OpenResult::ReadOnly;
    }
    return OpenResult::Ok;
}

// Prepares the statements once for the life of the connection, since each save reuses them. BEGIN
// IMMEDIATE takes the write lock at the start, so a file locked by another program usually fails
// there, before any row is touched.
bool ValueStore::PrepareStatements(sqlite3* db, std::string* reason) {
    struct Entry {
        Stmt* stmt;
        const char* sql;
    };
    const Entry statements[] = {
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
        {&upsert_,
         "INSERT INTO entries (key, kind, value) VALUES (?1, ?2, ?3) "
         "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
        {&delete_, "DELETE FROM entries WHERE key = ?1"},
        {&delete_all_, "DELETE FROM entries"},
    };
    for (const Entry& entry : statements) {
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v3(db, entry.sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        entry.stmt->reset(raw);
        if (rc != SQLITE_OK) {
            *reason = ErrorText(db, rc);
            return false;
        }
    }
    return true;
}

// Gives null both for a missing key and for one of another kind, but logs only the latter. The
// variant's index doubles as the ValueKind, in memory and on disk, so the order of the
// alternatives and the enum's numbers must stay in step.
const ValueStore::Value* ValueStore::Find(std::string_view key, ValueKind asked) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    auto held = static_cast<ValueKind>(it->second.index());
    if (held != asked) {
        Log("store: key " + Quoted(key) + " holds a " + KindName(held) + ", read as a " +
            KindName(asked));
        return nullptr;
    }
    return &it->second;
}

// The range limits what is returned, not what is held: with 150 stored and a range of 0..100 this
// gives 100, while the entry stays 150 and the store does not become dirty. A missing key gives 0
// without asking for a range. The range's lower bound must not exceed its upper, as std::clamp
// requires.
int32_t ValueStore::GetInt(std::string_view key) const {
    const Value* value = Find(key, ValueKind::Int);
    if (value == nullptr) return 0;
    const int32_t v = std::get<int32_t>(*value);
    if (!int_ranges_) return v;
    const std::optional<IntRange> range = int_ranges_(key);
    if (!range || (v >= range->first && v <= range->second)) return v;
    const int32_t clamped = std::clamp(v, range->first, range->second);
    Log("store: key " + Quoted(key) + " holds " + std::to_string(v) + ", outside " +
        std::to_string(range->first) + ".." + std::to_string(range->second) + "; read as " +
        std::to_string(clamped));
    return clamped;
}

float ValueStore::GetFloat(std::string_view key) const {
    const Value* value = Find(key, ValueKind::Float);
    return value != nullptr ? std::get<float>(*value) : 0.0f;
}

std::string ValueStore::GetString(std::string_view key) const {
    const Value* value = Find(key, ValueKind::String);
    return value != nullptr ? std::get<std::string>(*value) : std::string();
}

void ValueStore::SetInt(std::string_view key, int32_t value) {
    Put(key, Value(std::in_place_index<0>, value));
}

void ValueStore::SetFloat(std::string_view key, float value) {
    Put(key, Value(std::in_place_index<1>, value));
}

void ValueStore::SetString(std::string_view key, std::string_view value) {
    Put(key, Value(std::in_place_index<2>, std::string(value)));
}

void ValueStore::Put(std::string_view key, Value value) {
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        // Setting the value already held leaves the store clean, so a game that sets the same
        // thing each frame causes no saves.
        if (SameValue(it->second, value)) return;
        it->second = std::move(value);
    } else {
        entries_.emplace(std::string(key), std::move(value));
    }
    MarkChanged(key);
}

void ValueStore::MarkChanged(std::string_view key) {
    // Only the name is noted; the value is looked up when saving. Setting a key to 1 and then 2
    // writes one row with 2, and setting then deleting it writes one DELETE. The lookup first
    // avoids building a string for a key already noted.
    if (changed_.find(key) == changed_.end()) changed_.emplace(key);
}

bool ValueStore::HasKey(std::string_view key) const { return entries_.find(key) != entries_.end(); }

std::optional<ValueKind> ValueStore::KindOf(std::string_view key) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return std::nullopt;
    return static_cast<ValueKind>(it->second.index());
}

void ValueStore::DeleteKey(std::string_view key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return;
    entries_.erase(it);
    MarkChanged(key);
}

// Earlier marks are dropped because emptying the table covers them. Keys set afterwards are marked
// anew, and WriteChanges empties the table before writing them, so they survive. An empty store
// becomes dirty too, as the file may hold rows that were not loaded.
void ValueStore::DeleteAll() {
    entries_.clear();
    changed_.clear();
    clear_all_ = true;
}

std::vector<std::string> ValueStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(entries_.size());
    for (const auto& [key, value] : entries_) keys.push_back(key);
    return keys;
}

bool ValueStore::IsDirty() const { return clear_all_ || !changed_.empty(); }

// Inside a group the wish is only noted and true returned, so true does not mean written there.
// Otherwise the marks are cleared only after the commit succeeded; a failed save keeps them all
// and the next one tries the same changes again.
bool ValueStore::Save() {
    if (group_depth_ > 0) {
        group_save_wanted_ = true;
        return true;
    }
    // Set even if nothing was dirty or the write fails, so EndOfFrame starts the autosave wait
    // anew in either case.
    save_ran_ = true;
    if (!IsDirty()) return true;
    if (db_ && !WriteChanges()) return false;
    changed_.clear();
    clear_all_ = false;
    return true;
}

// Writes all changes in one transaction, so the file holds either the state before this save or
// the one after it. The marks are left to Save to clear.
bool ValueStore::WriteChanges() {
    sqlite3* db = db_.get();
    std::string error;
    int last_rc = SQLITE_OK;
    auto fail = [&](const std::string& what) {
        Log("store: save failed at " + what + ": " + error);
        // With autocommit on there is no open transaction: either BEGIN failed, or SQLite rolled
        // back by itself after a serious error. A rollback would then only fail.
        if (sqlite3_get_autocommit(db) == 0) StepOnce(db, rollback_.get(), nullptr);
        // The notice is given once for each spell of locking, not at every retry; a successful
        // save ends the spell.
        if (IsBusy(last_rc) && !locked_notice_) {
            locked_notice_ = true;
            notice_ = "Your progress cannot be saved right now: another program is using the save "
                      "file " + path_ + ". The game keeps trying, and nothing is lost once that "
                      "program lets go of it.";
        }
        return false;
    };

    if ((last_rc = StepOnce(db, begin_.get(), &error)) != SQLITE_DONE) return fail("begin");
    if (clear_all_ && StepOnce(db, delete_all_.get(), &error) != SQLITE_DONE) {
        return fail("clearing the table");
    }
    sqlite3_stmt* upsert = upsert_.get();
    sqlite3_stmt* remove = delete_.get();
    for (const std::string& key : changed_) {
        auto it = entries_.find(key);
        int rc;
        // A marked key without an entry was deleted since the last save. Deleting a row that the
        // file never had changes nothing and is no error.
        if (it == entries_.end()) {
            sqlite3_bind_text64(remove, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
            rc = StepOnce(db, remove, &error);
        } else {
            const Value& value = it->second;
            sqlite3_bind_text64(upsert, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
            // This number is what CheckAndLoad compares with ValueKind, so changing the order of
            // the variant would misread existing files.
            sqlite3_bind_int(upsert, 2, static_cast<int>(value.index()));
            if (const int32_t* i = std::get_if<int32_t>(&value)) {
                sqlite3_bind_int(upsert, 3, *i);
            } else if (const float* f = std::get_if<float>(&value)) {
                // SQLite has no NaN and stores NULL for it; the loader turns a NULL of kind float
                // back into a NaN.
                if (std::isnan(*f)) {
                    sqlite3_bind_null(upsert, 3);
                } else {
                    sqlite3_bind_double(upsert, 3, static_cast<double>(*f));
                }
            } else {
                const std::string& s = std::get<std::string>(value);
                sqlite3_bind_text64(upsert, 3, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
            }
            rc = StepOnce(db, upsert, &error);
        }
        last_rc = rc;
        if (rc != SQLITE_DONE) return fail("key " + Quoted(key));
    }
    if ((last_rc = StepOnce(db, commit_.get(), &error)) != SQLITE_DONE) return fail("commit");
    ++commits_;
    // Copy the log into the main file at once, so that the main file alone (a backup that takes
    // only it, or a log lost after a kill) is never more than one save behind. A checkpoint that
    // another reader holds up is only incomplete: the log still holds the save.
    int frames = 0, copied = 0;
    // The passive form does not wait for readers. The commit already stands, so a failure here is
    // logged and the save still counts as done.
    int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, &copied);
    if (rc != SQLITE_OK) Log("store: checkpoint after a save failed: " + ErrorText(db, rc));
    if (locked_notice_) {
        locked_notice_ = false;
        Log("store: the save file can be written again");
    }
    return true;
}

// Restarts the wait after any Save call in the frame, then autosaves if the store is dirty, no
// group is open and the interval has passed. A failed autosave restarts the wait too, so a locked
// file is tried once per interval and not every frame.
void ValueStore::EndOfFrame(double now_seconds) {
    if (save_ran_) {
        save_ran_ = false;
        last_save_time_ = now_seconds;
    }
    // A clock that went back (a new device clock) restarts the wait rather than blocking it.
    if (now_seconds < last_save_time_) last_save_time_ = now_seconds;
    if (group_depth_ == 0 && IsDirty() && now_seconds - last_save_time_ >= kAutosaveInterval) {
        Save();
        save_ran_ = false;
        last_save_time_ = now_seconds;
    }
}

}  // namespace gr
