// The store on a file: persistence across reopening, bit-exact values, keys that look like SQL,
// atomic and retried saves, the autosave timer, and files that cannot be used.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <random>

#include "store_test_util.hpp"

namespace gr {
namespace {

namespace fs = std::filesystem;
using test::LogLines;
using test::RawDb;
using test::ReadBytes;
using test::ScratchDir;
using test::WriteBytes;

// Given to Open as the stamp for the name of a file it moves aside, so that a test can work out
// that name beforehand: path + ".corrupt-" + kStamp. It has the same 15-character form, eight
// digits, a dash and six digits, that Open makes from the clock when no stamp is given.
constexpr const char* kStamp = "20240102-030405";

// Works in three stages: values saved in two rounds, changes made after the last save, then a new
// store on the same path. The inner scope destroys the first store, so whatever the second one
// returns was read from the file.
TEST(ValueStoreFile, SavedValuesSurviveReopenAndUnsavedOnesDoNot) {
    ScratchDir dir;
    // The folder is created with the file.
    std::string path = dir.File("data/gridrally/store.db");
    {
        auto store = ValueStore::Open(path, nullptr);
        // Checked first because a store that fell back to memory also returns true from Save, and
        // the losses would only show up after the reopening.
        ASSERT_TRUE(store->IsPersistent());
        EXPECT_TRUE(store->Notice().empty());
        store->SetInt("XP", 1200);
        store->SetFloat("ColorPlayer1R", 254.5f);
        store->SetString("OptionLanguage", "French");
        store->SetInt("Doomed", 1);
        // Saved as an int first, so that the second save has to replace the kind of an existing
        // row as well as its value.
        store->SetInt("Renamed", 5);
        ASSERT_TRUE(store->Save());
        EXPECT_FALSE(store->IsDirty());

        store->DeleteKey("Doomed");
        store->SetString("Renamed", "now a string");
        ASSERT_TRUE(store->Save());

        // One unsaved change of each sort: an overwrite, a new key and a deletion. After the
        // reopening XP must be 1200 again, NeverSaved absent and ColorPlayer1R back at 254.5.
        store->SetInt("XP", 9999);
        store->SetInt("NeverSaved", 1);
        store->DeleteKey("ColorPlayer1R");
        // Closing does not save.
    }
    auto store = ValueStore::Open(path, nullptr);
    EXPECT_TRUE(store->Notice().empty());
    EXPECT_EQ(store->GetInt("XP"), 1200);
    EXPECT_EQ(store->GetFloat("ColorPlayer1R"), 254.5f);
    EXPECT_EQ(store->GetString("OptionLanguage"), "French");
    EXPECT_EQ(store->GetString("Renamed"), "now a string");
    EXPECT_FALSE(store->HasKey("Doomed"));
    EXPECT_FALSE(store->HasKey("NeverSaved"));
    EXPECT_FALSE(store->IsDirty());

    // The deletion of the old rows and the new key go into one save. The file must end with
    // AfterReset alone: the reset may neither leave old rows behind nor take the later key with
    // it.
    store->DeleteAll();
    store->SetInt("AfterReset", 1);
    ASSERT_TRUE(store->Save());
    store.reset();
    RawDb raw(path);
    EXPECT_EQ(raw.Column("SELECT key FROM entries"), std::vector<std::string>{"AfterReset"});
}

// Checks the values twice: through a reopened store for exactness, then through plain SQL for the
// storage class and kind number that each row has on disk.
TEST(ValueStoreFile, ValuesRoundTripExactlyWithTheirStorageClasses) {
    ScratchDir dir;
    std::string path = dir.File("store.db");
    // Chosen for the edges of the float range: both zeros, a value with no exact binary form, the
    // smallest normal and subnormal numbers, the largest finite ones and the infinities. A detour
    // through rounded decimal text would lose some of them.
    const float floats[] = {0.0f,
                            -0.0f,
                            0.1f,
                            -123.456f,
                            1e-30f,
                            FLT_MIN,
                            std::numeric_limits<float>::denorm_min(),
                            FLT_MAX,
                            -FLT_MAX,
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    // Covers the empty string, quotes, SQL text, multi-byte UTF-8, bytes that are not valid UTF-8
    // and a text far longer than one database page.
    const std::string strings[] = {
        "",
        "plain",
        "it's \"quoted\"",
        "Robert'); DROP TABLE entries; --",
        "caf\xc3\xa9 \xe2\x9c\x93 \xf0\x9f\x8f\x81",
        "bytes \x01\x7f\xff\xfe not UTF-8",
        std::string(100000, 'x'),
    };
    {
        auto store = ValueStore::Open(path, nullptr);
        for (size_t i = 0; i < std::size(floats); ++i) {
            store->SetFloat("F" + std::to_string(i), floats[i]);
        }
        for (size_t i = 0; i < std::size(strings); ++i) {
            store->SetString("S" + std::to_string(i), strings[i]);
        }
        // Kept out of the array because a NaN has many bit patterns and only its being a NaN is
        // promised. SQLite turns a bound NaN into NULL, so the value column alone cannot tell that
        // the entry was a float.
        store->SetFloat("NaN", std::numeric_limits<float>::quiet_NaN());
        store->SetInt("I", -42);
        ASSERT_TRUE(store->Save());
    }
    auto store = ValueStore::Open(path, nullptr);
    for (size_t i = 0; i < std::size(floats); ++i) {
        SCOPED_TRACE(floats[i]);
        // Compared as bits because == takes -0.0 and 0.0 for equal, while their patterns
        // 0x80000000 and 0x00000000 differ.
        EXPECT_EQ(std::bit_cast<uint32_t>(store->GetFloat("F" + std::to_string(i))),
                  std::bit_cast<uint32_t>(floats[i]));
    }
    for (size_t i = 0; i < std::size(strings); ++i) {
        EXPECT_EQ(store->GetString("S" + std::to_string(i)), strings[i]) << "string " << i;
    }
    EXPECT_TRUE(std::isnan(store->GetFloat("NaN")));
    EXPECT_EQ(store->KindOf("NaN"), ValueKind::Float);
    EXPECT_EQ(store->GetInt("I"), -42);
    store.reset();

    RawDb raw(path);
    EXPECT_EQ(raw.One("SELECT typeof(value) FROM entries WHERE key = 'I'"), "integer");
    // F2 is 0.1f, the third of the floats, and S1 below is "plain".
    EXPECT_EQ(raw.One("SELECT typeof(value) FROM entries WHERE key = 'F2'"), "real");
    EXPECT_EQ(raw.One("SELECT typeof(value) FROM entries WHERE key = 'S1'"), "text");
    // The kind numbers are part of the file format: 0 is an int, 1 a float, 2 a string, as the
    // hand-written rows of a later test also use them. Renumbering them would make existing files
    // read wrongly.
    EXPECT_EQ(raw.One("SELECT kind FROM entries WHERE key = 'S1'"), "2");
}

// Each key gets its own index as its value, so a key that matched or overwrote another's row shows
// up as a wrong number, not just as a wrong count.
TEST(ValueStoreFile, KeysWithSqlInThemAreJustKeys) {
    ScratchDir dir;
    std::string path = dir.File("store.db");
    const std::string keys[] = {
        "'; DROP TABLE entries; --",
        "\" OR 1=1 --",
        "a' OR key LIKE '%",
        "%",
        "_",
        "?1",
        "key with spaces",
        "",
        "Vehicle1OilLevel",
    };
    {
        auto store = ValueStore::Open(path, nullptr);
        for (size_t i = 0; i < std::size(keys); ++i) store->SetInt(keys[i], static_cast<int>(i));
        ASSERT_TRUE(store->Save());
        // Deleting one of them deletes only that row.
        store->DeleteKey("%");
        // The first save put all nine rows on disk, so this one has to delete a real row. If the
        // key were matched as a LIKE pattern, "%" would take every row with it instead of leaving
        // eight.
        ASSERT_TRUE(store->Save());
    }
    auto store = ValueStore::Open(path, nullptr);
    EXPECT_TRUE(store->Notice().empty());
    EXPECT_EQ(store->Keys().size(), std::size(keys) - 1);
    for (size_t i = 0; i < std::size(keys); ++i) {
        if (keys[i] == "%") {
            EXPECT_FALSE(store->HasKey(keys[i]));
        } else {
            EXPECT_EQ(store->GetInt(keys[i]), static_cast<int>(i)) << keys[i];
        }
    }
}

// Makes saves fail in two ways, by a refused row and by a lock, and each time checks the file
// through a second connection, the dirty flag, and that a later Save writes what the failed one
// could not.
TEST(ValueStoreFile, FailedSaveLeavesTheFileWholeAndIsRetried) {
    ScratchDir dir;
    std::string path = dir.File("store.db");
    LogLines log;
    auto store = ValueStore::Open(path, log.Sink());
    store->SetInt("Coins", 10);
    ASSERT_TRUE(store->Save());

    // A save that fails in the middle of its rows: the rows written before the failure must not
    // reach the file.
    RawDb raw(path);
    // RAISE(ABORT) undoes only the statement that failed and leaves the surrounding transaction
    // open, with its earlier rows still pending. The old contents therefore survive only if the
    // store rolls the whole transaction back.
    ASSERT_EQ(raw.Exec("CREATE TRIGGER poison BEFORE INSERT ON entries WHEN NEW.key = 'zzz' "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END"),
              SQLITE_OK);
    store->SetInt("Coins", 20);
    store->SetInt("Rubies", 3);
    store->SetInt("zzz", 1);
    // Deleting a key that never existed adds nothing to the file and must not disturb the retry.
    store->DeleteKey("Nothing");
    EXPECT_FALSE(store->Save());
    EXPECT_TRUE(store->IsDirty());
    EXPECT_TRUE(log.Contains("save failed")) << "no log line";
    // Coins was already 20 in memory when the save failed; a 20 here, or a count above 1, would
    // mean that part of the save got through.
    EXPECT_EQ(raw.One("SELECT value FROM entries WHERE key = 'Coins'"), "10");
    EXPECT_EQ(raw.One("SELECT count(*) FROM entries"), "1");
    // The memory table is untouched by the failure.
    EXPECT_EQ(store->GetInt("Coins"), 20);

    ASSERT_EQ(raw.Exec("DROP TRIGGER poison"), SQLITE_OK);
    ASSERT_TRUE(store->Save());
    EXPECT_FALSE(store->IsDirty());
    EXPECT_EQ(raw.One("SELECT value FROM entries WHERE key = 'Coins'"), "20");
    // Coins, Rubies and zzz: the changes of the failed save were kept as pending and went in
    // together.
    EXPECT_EQ(raw.One("SELECT count(*) FROM entries"), "3");

    // Another program holding the write lock: the save fails without waiting long, and goes
    // through once the lock is gone.
    ASSERT_EQ(raw.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
    store->SetInt("Coins", 30);
    // BEGIN IMMEDIATE takes the write lock without writing anything, so this failure comes from
    // the lock alone.
    EXPECT_FALSE(store->Save());
    EXPECT_TRUE(store->IsDirty());
    ASSERT_EQ(raw.Exec("COMMIT"), SQLITE_OK);
    EXPECT_TRUE(store->Save());
    EXPECT_EQ(raw.One("SELECT value FROM entries WHERE key = 'Coins'"), "30");
}

// EndOfFrame takes the time in seconds, so the test moves the clock by hand and sleeps nowhere. A
// save is due once the store is dirty and a second has passed since the last attempt.
TEST(ValueStoreFile, AutosaveRunsOneSecondAfterTheLastSave) {
    ScratchDir dir;
    std::string path = dir.File("store.db");
    auto store = ValueStore::Open(path, nullptr);
    // Stays open for the whole test because data_version only has meaning within one connection:
    // it changes when another connection commits, so two equal readings mean that nothing was
    // saved in between.
    RawDb raw(path);
    auto on_disk = [&] { return raw.One("SELECT value FROM entries WHERE key = 'XP'"); };
    auto version = [&] { return raw.One("PRAGMA data_version"); };

    store->SetInt("XP", 1);  // changed at t = 0
    store->EndOfFrame(0.5);
    EXPECT_EQ(on_disk(), "<none>");
    EXPECT_TRUE(store->IsDirty());
    store->EndOfFrame(1.0);
    EXPECT_EQ(on_disk(), "1");
    EXPECT_FALSE(store->IsDirty());

    // Unchanged, or rewritten with the same values: no save however long the frames run.
    std::string before = version();
    // About 240 frames over four seconds. Setting a key to the value it already has must not make
    // the store dirty, or the file would be rewritten once a second for nothing.
    for (double t = 1.0; t < 5.0; t += 1.0 / 60) {
        store->SetInt("XP", 1);
        store->EndOfFrame(t);
    }
    EXPECT_EQ(version(), before);

    // An explicit save restarts the wait.
    store->SetInt("XP", 2);
    ASSERT_TRUE(store->Save());
    store->EndOfFrame(5.0);
    // The last autosave was at t = 1. If the explicit save did not restart the wait, the frame at
    // 5.9 would find it long over and write the 3 too early.
    store->SetInt("XP", 3);
    store->EndOfFrame(5.9);
    EXPECT_EQ(on_disk(), "2");
    store->EndOfFrame(6.0);
    EXPECT_EQ(on_disk(), "3");

    // A failed autosave also restarts the wait rather than retrying every frame.
    ASSERT_EQ(raw.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
    store->SetInt("XP", 4);
    // A second after the save at 6.0, so an attempt is due, and it meets the lock. The next is due
    // at 8.0, which is why the frame at 7.5 writes nothing although the lock is gone by then.
    store->EndOfFrame(7.0);  // tries and fails
    ASSERT_EQ(raw.Exec("COMMIT"), SQLITE_OK);
    EXPECT_TRUE(store->IsDirty());
    store->EndOfFrame(7.5);
    EXPECT_EQ(on_disk(), "3");
    store->EndOfFrame(8.0);
    EXPECT_EQ(on_disk(), "4");
}

// Plants rows that a store would not write itself and checks three things: they do not become
// keys, they are reported in the right place, and they are still in the file after a save.
TEST(ValueStoreFile, RowsOfUnknownKindOrBadValueAreSkippedAndKept) {
    ScratchDir dir;
    std::string path = dir.File("store.db");
    {
        auto store = ValueStore::Open(path, nullptr);
        store->SetInt("Good", 1);
        ASSERT_TRUE(store->Save());
    }
    {
        RawDb raw(path);
        // The columns are key, kind and value. The first two rows have a kind that is not known;
        // the other four have a known kind with a value that does not fit it: text as an int,
        // 5000000000 above the int limit of 2147483647, 1e300 above FLT_MAX (about 3.4e38), and a
        // number as a string.
        ASSERT_EQ(raw.Exec("INSERT INTO entries VALUES ('FromTheFuture', 7, x'0102');"
                           "INSERT INTO entries VALUES ('KindAsText', 'int', 1);"
                           "INSERT INTO entries VALUES ('IntHoldingText', 0, 'seven');"
                           "INSERT INTO entries VALUES ('TooBig', 0, 5000000000);"
                           "INSERT INTO entries VALUES ('FloatTooBig', 1, 1e300);"
                           "INSERT INTO entries VALUES ('StringHoldingInt', 2, 12);"),
                  SQLITE_OK);
    }
    LogLines log;
    auto store = ValueStore::Open(path, log.Sink());
    // Values the game cannot hold are named to the player; rows of kinds it does not know (a
    // later version's) are only logged.
    for (const char* key : {"KindAsText", "FromTheFuture"}) {
        EXPECT_EQ(store->Notice().find(key), std::string::npos) << store->Notice();
    }
    for (const char* key : {"IntHoldingText", "TooBig", "FloatTooBig", "StringHoldingInt"}) {
        EXPECT_NE(store->Notice().find(key), std::string::npos) << store->Notice();
    }
    EXPECT_EQ(store->Keys(), std::vector<std::string>{"Good"});
    for (const char* key : {"FromTheFuture", "KindAsText", "IntHoldingText", "TooBig",
                            "FloatTooBig", "StringHoldingInt"}) {
        // The quotes are part of the search, so that the line about "FloatTooBig" cannot pass for
        // the one about "TooBig".
        EXPECT_TRUE(log.Contains(std::string("\"") + key + "\"")) << key;
    }
    EXPECT_TRUE(log.Contains("unknown kind 7"));

    // Saving other changes leaves the skipped rows as they were.
    store->SetInt("Good", 2);
    ASSERT_TRUE(store->Save());
    store.reset();
    RawDb raw(path);
    // Good and the six planted rows. A save that rewrote the table from memory would leave only
    // one.
    EXPECT_EQ(raw.One("SELECT count(*) FROM entries"), "7");
    EXPECT_EQ(raw.One("SELECT hex(value) FROM entries WHERE key = 'FromTheFuture'"), "0102");
    EXPECT_EQ(raw.One("SELECT value FROM entries WHERE key = 'TooBig'"), "5000000000");
}

TEST(ValueStoreFile, AnIntPast32BitsStaysOnDiskUntilTheGameWritesItsKey) {
    ScratchDir dir;
    std::string path = dir.File("store.db");
    // The temporary store is closed at the end of this statement and leaves a file with the
    // entries table, which the INSERT below needs.
    ValueStore::Open(path, nullptr)->Save();
    {
        RawDb raw(path);
        ASSERT_EQ(raw.Exec("INSERT INTO entries VALUES ('XP', 0, 4611686018427387904)"), SQLITE_OK);
    }
    // Two starts, because the first one must not use up the row: the second has to find it and
    // give the notice again. Coins gets a new value each time so that each save has something to
    // write.
    for (int start = 0; start < 2; ++start) {
        auto store = ValueStore::Open(path, nullptr);
        EXPECT_NE(store->Notice().find("XP"), std::string::npos) << store->Notice();
        EXPECT_FALSE(store->HasKey("XP"));
        store->SetInt("Coins", start);
        ASSERT_TRUE(store->Save());
        store->EndOfFrame(5.0);
    }
    EXPECT_EQ(RawDb(path).One("SELECT value FROM entries WHERE key = 'XP'"),
              "4611686018427387904");
    auto store = ValueStore::Open(path, nullptr);
    // From here on the key belongs to the game again: its own write replaces the row that could
    // not be read.
    store->SetInt("XP", 12);
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(RawDb(path).One("SELECT value FROM entries WHERE key = 'XP'"), "12");
}

// --- Files that cannot be used -------------------------------------------------------------

std::string RandomBytes(size_t n, uint32_t seed) {
    // The seed fixes the sequence, which the standard defines for mt19937, so the same call gives
    // the same bytes on every run and a failure can be repeated.
    std::mt19937 rng(seed);
    std::string bytes(n, '\0');
    for (char& c : bytes) c = static_cast<char>(rng() & 0xff);
    return bytes;
}

// A store file of many pages, closed cleanly (everything in the main file).
void MakeBigStore(const std::string& path) {
    auto store = ValueStore::Open(path, nullptr);
    // 400 values of 200 bytes are 80,000 bytes, about twenty pages of 4096, so both half of the
    // file and its fourth page lie well inside the data.
    for (int i = 0; i < 400; ++i)
        store->SetString("Key" + std::to_string(i), std::string(200, 'v'));
    // In a helper, a failed ASSERT returns from the helper only; the calling test is marked as
    // failed but goes on.
    ASSERT_TRUE(store->Save());
}

// Makes a sound SQLite file with a foreign layout, so that it can only be turned down by a look at
// its tables and columns, not by a read error.
void MakeForeignDb(const std::string& path, const char* sql) {
    RawDb raw(path);
    ASSERT_EQ(raw.Exec(sql), SQLITE_OK);
}

// Runs each kind of bad file through the same steps: make it, open a store on it, check the copy
// set aside and the notice, then save to the fresh file and reopen it.
TEST(ValueStoreFile, UnreadableFilesAreMovedAsideUnderADatedName) {
    struct Case {
        const char* name;
        // Leaves the bad file at the given path, with no connection still open on it.
        std::function<void(const std::string&)> make;
    };
    const Case cases[] = {
        {"random bytes", [](const std::string& p) { WriteBytes(p, RandomBytes(5000, 7)); }},
        {"a few bytes", [](const std::string& p) { WriteBytes(p, "SQLite format 3"); }},
        {"truncated store",
         [](const std::string& p) {
             MakeBigStore(p);
             std::string bytes = ReadBytes(p);
             ASSERT_GT(bytes.size(), 8192u);
             WriteBytes(p, bytes.substr(0, bytes.size() / 2));
         }},
        {"damaged page",
         [](const std::string& p) {
             MakeBigStore(p);
             std::string bytes = ReadBytes(p);
             // Spoils 300 bytes from offset 12288, the start of the fourth page if pages have 4096
             // bytes. The file header on the first page stays intact, so the damage is not visible
             // from the header alone.
             for (size_t i = 4096 * 3; i < 4096 * 3 + 300; ++i) bytes[i] = '\x5a';
             WriteBytes(p, bytes);
         }},
        {"other tables only",
         [](const std::string& p) {
             MakeForeignDb(p,
                           "CREATE TABLE scores (name TEXT, points INTEGER);"
                           "INSERT INTO scores VALUES ('ann', 12);");
         }},
        {"our table, wrong columns",
         [](const std::string& p) {
             MakeForeignDb(p,
                           "CREATE TABLE entries (key TEXT PRIMARY KEY, value);"
                           "INSERT INTO entries VALUES ('XP', 10);");
         }},
        {"our table, extra column",
         [](const std::string& p) {
             MakeForeignDb(p,
                           "CREATE TABLE entries (key TEXT PRIMARY KEY, kind INTEGER, value, "
                           "extra);");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, because they share kStamp: in one folder the second case
        // would find its aside name taken and get a numbered one.
        ScratchDir dir;
        std::string path = dir.File("store.db");
        c.make(path);
        // With a log beside it the main file might not hold everything, and the comparison byte
        // for byte below would cover only part of the data.
        ASSERT_FALSE(fs::exists(path + "-wal"));
        std::string original = ReadBytes(path);

        LogLines log;
        auto store = ValueStore::Open(path, log.Sink(), kStamp);
        std::string aside = path + ".corrupt-" + kStamp;
        ASSERT_TRUE(fs::exists(aside));
        EXPECT_TRUE(ReadBytes(aside) == original) << "the old file must be kept byte for byte";
        EXPECT_TRUE(store->Keys().empty());
        EXPECT_TRUE(store->IsPersistent());
        EXPECT_NE(store->Notice().find("could not be read"), std::string::npos) << store->Notice();
        EXPECT_NE(store->Notice().find(aside), std::string::npos) << store->Notice();
        EXPECT_TRUE(log.Contains(aside));

        // The new file works, and reopening it raises no notice.
        store->ClearNotice();
        EXPECT_TRUE(store->Notice().empty());
        store->SetInt("XP", 5);
        ASSERT_TRUE(store->Save());
        store.reset();
        // The second opening shows that what the store itself created passes the checks that the
        // bad file failed.
        auto again = ValueStore::Open(path, nullptr, kStamp);
        EXPECT_TRUE(again->Notice().empty());
        EXPECT_EQ(again->GetInt("XP"), 5);
        EXPECT_TRUE(ReadBytes(aside) == original);
    }
}

// With the plain name and "-2" taken, the next free name is "-3". The log gets the same number
// before its own suffix, "-3-wal", so that it still belongs to its database file.
TEST(ValueStoreFile, TakenAsideNamesGetANumberAndSidecarsMoveAlong) {
    ScratchDir dir;
    std::string path = dir.File("store.db");
    std::string base = path + ".corrupt-" + kStamp;
    WriteBytes(base, "earlier one");
    WriteBytes(base + "-2", "earlier two");
    std::string garbage = RandomBytes(3000, 11);
    WriteBytes(path, garbage);
    // A log left beside the bad file must not be replayed into the fresh one.
    std::string stale_log = RandomBytes(1000, 12);
    WriteBytes(path + "-wal", stale_log);

    auto store = ValueStore::Open(path, nullptr, kStamp);
    // Files set aside earlier may be a player's only copy, so they must not be overwritten.
    EXPECT_EQ(ReadBytes(base), "earlier one");
    EXPECT_EQ(ReadBytes(base + "-2"), "earlier two");
    EXPECT_TRUE(ReadBytes(base + "-3") == garbage);
    EXPECT_TRUE(ReadBytes(base + "-3-wal") == stale_log);
    EXPECT_NE(store->Notice().find(base + "-3"), std::string::npos) << store->Notice();
    EXPECT_TRUE(store->IsPersistent());
}

TEST(ValueStoreFile, NoStampGivenUsesTheLocalDateAndTime) {
    ScratchDir dir;
    std::string path = dir.File("store.db");
    WriteBytes(path, RandomBytes(3000, 13));
    auto store = ValueStore::Open(path, nullptr);
    int found = 0;
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
        std::string name = entry.path().filename().string();
        std::string prefix = "store.db.corrupt-";
        // The folder also holds the fresh store.db and possibly its side files; rfind with
        // position 0 keeps only names that begin with the prefix.
        if (name.rfind(prefix, 0) != 0) continue;
        std::string stamp = name.substr(prefix.size());
        ASSERT_EQ(stamp.size(), 15u) << name;  // YYYYMMDD-HHMMSS
        EXPECT_EQ(stamp[8], '-');
        // The exact time cannot be known here, so only the century is checked, which holds for the
        // years 2000 to 2099.
        EXPECT_EQ(stamp.substr(0, 2), "20");
        ++found;
    }
    EXPECT_EQ(found, 1);
}

TEST(ValueStoreFile, AFolderThatCannotBeMadeGivesAMemoryStoreAndANotice) {
    ScratchDir dir;
    // A file stands where the folder should be: no one, root included, can create it.
    WriteBytes(dir.File("blocker"), "not a folder");
    LogLines log;
    auto store = ValueStore::Open(dir.File("blocker/gridrally/store.db"), log.Sink(), kStamp);
    EXPECT_FALSE(store->IsPersistent());
    EXPECT_NE(store->Notice().find("cannot be saved"), std::string::npos) << store->Notice();
    EXPECT_FALSE(log.lines.empty());
    store->SetInt("XP", 3);
    EXPECT_EQ(store->GetInt("XP"), 3);
    // In memory mode Save reports success and clears the dirty flag, so callers need no special
    // case; the player learns of the loss from the notice.
    EXPECT_TRUE(store->Save());
    EXPECT_FALSE(store->IsDirty());
    EXPECT_EQ(ReadBytes(dir.File("blocker")), "not a folder");
}

// A folder at the store's path is no damaged store. Moving it aside would carry off its contents,
// so the store falls back to memory and says so.
TEST(ValueStoreFile, APathThatIsAFolderIsLeftAlone) {
    ScratchDir dir;
    std::string path = dir.File("store.db");
    fs::create_directory(path);
    WriteBytes(path + "/inside", "keep me");
    auto store = ValueStore::Open(path, nullptr, kStamp);
    EXPECT_FALSE(store->IsPersistent());
    EXPECT_FALSE(store->Notice().empty());
    EXPECT_FALSE(fs::exists(path + ".corrupt-" + kStamp));
    EXPECT_EQ(ReadBytes(path + "/inside"), "keep me");
}

// A lock says nothing about the state of the file. If it were taken for damage, a good store would
// be moved away and the player's values would seem lost.
TEST(ValueStoreFile, AFileLockedByAnotherProgramIsNotMovedAside) {
    ScratchDir dir;
    std::string path = dir.File("store.db");
    {
        auto store = ValueStore::Open(path, nullptr);
        store->SetInt("XP", 77);
        ASSERT_TRUE(store->Save());
    }
    {
        // A rollback-journal writer holding its exclusive lock blocks every reader.
        RawDb other(path);
        ASSERT_EQ(other.One("PRAGMA journal_mode = DELETE"), "delete");
        ASSERT_EQ(other.Exec("BEGIN EXCLUSIVE"), SQLITE_OK);
        LogLines log;
        auto store = ValueStore::Open(path, log.Sink(), kStamp);
        EXPECT_FALSE(store->IsPersistent());
        EXPECT_NE(store->Notice().find("in use"), std::string::npos) << store->Notice();
        EXPECT_FALSE(fs::exists(path + ".corrupt-" + kStamp));
        ASSERT_EQ(other.Exec("COMMIT"), SQLITE_OK);
    }
    auto store = ValueStore::Open(path, nullptr, kStamp);
    EXPECT_TRUE(store->Notice().empty());
    EXPECT_EQ(store->GetInt("XP"), 77);
}

}  // namespace
}  // namespace gr

namespace gr {
namespace {

using test::LogLines;
using test::RawDb;
using test::ScratchDir;

// A store with one saved value, closed cleanly.
void SaveXP(const std::string& path, int32_t xp) {
    auto store = ValueStore::Open(path, nullptr);
    store->SetInt("XP", xp);
    ASSERT_TRUE(store->Save());
}

TEST(ValueStoreFaults, AReadOnlyFileIsReadAndPlayGoesOnInMemory) {
    ScratchDir dir;
    std::string path = dir.File("store.db");
    SaveXP(path, 77);
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Takes the right to write in the folder from other users too, so that the child, once it has
    // changed user, can neither create side files nor rename the store.
    fs::permissions(dir.Path(), fs::perms::owner_all | fs::perms::others_read |
                                    fs::perms::others_exec);
    // Run as a user who may not write the file (root writes read-only files).
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The group goes first: once the process has given up user 0 it may no longer change its
        // group. Exit code 99 tells a failed switch from the fault bits below, which add up to 15
        // at most.
        if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
        auto store = ValueStore::Open(path, nullptr, kStamp);
        // A failed EXPECT in the child would not reach the parent's result, so the faults are
        // collected as bits and sent back in the exit status: 6, for example, means 2 and 4, no
        // values and no notice.
        int fault = 0;
        if (store->IsPersistent()) fault |= 1;
        if (store->GetInt("XP") != 77) fault |= 2;
        if (store->Notice().find("was read") == std::string::npos) fault |= 4;
        store->SetInt("XP", 80);
        if (!store->Save() || store->GetInt("XP") != 80) fault |= 8;
        // Ends the child without running destructors or exit handlers, so that it does not carry
        // on with the parent's tests or clean up what the parent still uses.
        _exit(fault);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "1: opened for writing, 2: values not read, 4: no notice, 8: no play in memory";
    EXPECT_FALSE(fs::exists(path + ".corrupt-" + kStamp));
    // The child went on to 80 in memory; the file must still have the 77.
    EXPECT_EQ(RawDb(path).One("SELECT value FROM entries WHERE key = 'XP'"), "77");
}

// An I/O error at start-up (here: no file may grow, as on a full disk) is no reason to set the
// file aside: it stays in place, the game plays in memory with a notice, the next start reads it.
TEST(ValueStoreFaults, ADiskFullAtStartUpLeavesTheFileInPlace) {
    ScratchDir dir;
    std::string path = dir.File("store.db");
    SaveXP(path, 77);
    // Without its side files the store has to create them on opening and so runs into the limit.
    // Removing one that does not exist is no error.
    fs::remove(path + "-shm");
    fs::remove(path + "-wal");
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // By default this signal kills a process that writes past its file size limit. Ignored, it
        // lets the write fail with an error, which the store then has to handle.
        signal(SIGXFSZ, SIG_IGN);
        rlimit none{0, 0};
        // The limit applies to the whole process and cannot be raised again by an ordinary user,
        // so it is set in a child; the parent can still open the store normally afterwards.
        setrlimit(RLIMIT_FSIZE, &none);
        auto store = ValueStore::Open(path, nullptr, kStamp);
        int fault = 0;
        if (store->IsPersistent()) fault |= 1;  // the test proved nothing
        if (store->Notice().find("will not be saved") == std::string::npos) fault |= 2;
        // Both halves are needed: no copy under the aside name, and the original still at its
        // place.
        if (fs::exists(path + ".corrupt-" + kStamp) || !fs::exists(path)) fault |= 4;
        _exit(fault);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: opened anyway, 2: no notice, 4: moved aside";
    auto store = ValueStore::Open(path, nullptr, kStamp);
    EXPECT_TRUE(store->Notice().empty()) << store->Notice();
    EXPECT_EQ(store->GetInt("XP"), 77);
}

// Another program holding the file's write lock during play: a save fails at once instead of
// stalling its frame, the player is told, and the autosave gets everything in once the lock goes.
TEST(ValueStoreFaults, ALockDuringPlayIsToldAndRetriedWithoutStalling) {
    ScratchDir dir;
    std::string path = dir.File("store.db");
    LogLines log;
    auto store = ValueStore::Open(path, log.Sink());
    store->SetInt("XP", 1);
    ASSERT_TRUE(store->Save());
    {
        RawDb other(path);
        ASSERT_EQ(other.Exec("BEGIN EXCLUSIVE"), SQLITE_OK);
        store->SetInt("XP", 2);
        // A steady clock, so that a change of the system time during the test cannot distort the
        // measurement.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(store->Save());
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100))
            << "a save waited for the lock";
        EXPECT_NE(store->Notice().find("another program"), std::string::npos) << store->Notice();
        // Cleared so that a second notice would be seen: the store may tell the player once about
        // a lock, not again with each failed autosave.
        store->ClearNotice();
        store->SetInt("XP", 3);
        store->EndOfFrame(2.0);  // retried, still locked: no second notice
        EXPECT_TRUE(store->Notice().empty());
        ASSERT_EQ(other.Exec("COMMIT"), SQLITE_OK);
    }
    // One and a half seconds after the failed attempt at 2.0, so the next one is due. It must
    // write 3, the value set during the lock, not the 2 of the first failed save.
    store->EndOfFrame(3.5);
    EXPECT_FALSE(store->IsDirty());
    store.reset();
    EXPECT_EQ(ValueStore::Open(path, nullptr)->GetInt("XP"), 3);
}

// The main file alone (a sync tool that copies only it, or a -wal lost after a kill) holds every
// save: each is checkpointed at once, even while the game keeps the file open.
TEST(ValueStoreFaults, TheMainFileAloneHoldsTheLastSave) {
    ScratchDir dir;
    std::string path = dir.File("store.db");
    // Stays open through the whole loop. Closing it would move the log into the main file and hide
    // a save that had not done so itself.
    auto store = ValueStore::Open(path, nullptr);
    for (int i = 1; i <= 3; ++i) {
        store->SetInt("XP", i * 100);
        store->SetString("Name", "save " + std::to_string(i));
        ASSERT_TRUE(store->Save());
        // The copy gets a new name with no -wal beside it, so the restored store can only see what
        // is in the main file. The number and the name change in each round, so a copy that is one
        // save behind is noticed.
        const std::string copy = dir.File("copy" + std::to_string(i) + ".db");
        fs::copy_file(path, copy);
        auto restored = ValueStore::Open(copy, nullptr);
        EXPECT_TRUE(restored->Notice().empty()) << restored->Notice();
        EXPECT_EQ(restored->GetInt("XP"), i * 100);
        EXPECT_EQ(restored->GetString("Name"), "save " + std::to_string(i));
    }
}

}  // namespace
}  // namespace gr
