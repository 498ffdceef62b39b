// The store's in-memory semantics: kinds, absent values, wrong-kind reads, replacing kinds,
// deletion and what makes the store dirty.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "store_test_util.hpp"

namespace gr {
namespace {

using test::LogLines;

TEST(ValueStoreMemory, AbsentKeysReadAsZeroAndEmpty) {
    LogLines log;
    auto store = ValueStore::Open("", log.Sink());
    EXPECT_FALSE(store->IsPersistent());
    EXPECT_EQ(store->GetInt("Missing"), 0);
    EXPECT_EQ(store->GetFloat("Missing"), 0.0f);
    EXPECT_EQ(store->GetString("Missing"), "");
    // The three reads above come first on purpose: a getter that stored its zero or empty default
    // under the missing name would make this key exist, and would show up in the kind and dirty
    // checks below as well.
    EXPECT_FALSE(store->HasKey("Missing"));
    // KindOf gives an optional, so a caller can tell a missing key from a stored 0, which GetInt
    // alone cannot.
    EXPECT_EQ(store->KindOf("Missing"), std::nullopt);
    EXPECT_FALSE(store->IsDirty());
    EXPECT_TRUE(store->Notice().empty());
    // Absent is not a wrong kind: nothing to report.
    EXPECT_TRUE(log.lines.empty());
}

TEST(ValueStoreMemory, EachKindReadsBackWhatWasSet) {
    auto store = ValueStore::Open("", nullptr);
    // The int32_t limits catch a detour through float, whose 24 bits of precision would turn
    // 2147483647 into 2147483648.
    store->SetInt("Min", std::numeric_limits<int32_t>::min());
    store->SetInt("Max", std::numeric_limits<int32_t>::max());
    // 2.75 is 2 + 1/2 + 1/4, exact in binary, so it can be compared with plain equality.
    store->SetFloat("Speed", 2.75f);
    store->SetString("Pseudo", "Ann \"the fast\" O'Neil");
    store->SetString("Empty", "");
    EXPECT_EQ(store->GetInt("Min"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(store->GetInt("Max"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(store->GetFloat("Speed"), 2.75f);
    EXPECT_EQ(store->GetString("Pseudo"), "Ann \"the fast\" O'Neil");
    EXPECT_EQ(store->KindOf("Min"), ValueKind::Int);
    EXPECT_EQ(store->KindOf("Speed"), ValueKind::Float);
    EXPECT_EQ(store->KindOf("Pseudo"), ValueKind::String);
    // An empty string is a present key, unlike an absent one.
    EXPECT_TRUE(store->HasKey("Empty"));
    EXPECT_EQ(store->KindOf("Empty"), ValueKind::String);
}

TEST(ValueStoreMemory, WrongKindReadsAbsentAndLogsOneLine) {
    struct Case {
        ValueKind held;
        ValueKind asked;
        const char* held_name;
        const char* asked_name;
    };
    // Three kinds held, each read as the two others, give these six pairs. Each case gets its own
    // store and log, so the line count checked below belongs to that case alone.
    const Case cases[] = {
        {ValueKind::Int, ValueKind::Float, "int", "float"},
        {ValueKind::Int, ValueKind::String, "int", "string"},
        {ValueKind::Float, ValueKind::Int, "float", "int"},
        {ValueKind::Float, ValueKind::String, "float", "string"},
        {ValueKind::String, ValueKind::Int, "string", "int"},
        {ValueKind::String, ValueKind::Float, "string", "float"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.held_name) + " read as " + c.asked_name);
        LogLines log;
        auto store = ValueStore::Open("", log.Sink());
        // The held values are non-zero so that a silent conversion cannot pass for an absent key:
        // 7.5 cut to an int, or "7" parsed as one, would give 7 where the read must give 0.
        switch (c.held) {
            case ValueKind::Int:
                store->SetInt("Coins", 7);
                break;
            case ValueKind::Float:
                store->SetFloat("Coins", 7.5f);
                break;
            case ValueKind::String:
                store->SetString("Coins", "7");
                break;
        }
        switch (c.asked) {
            case ValueKind::Int:
                EXPECT_EQ(store->GetInt("Coins"), 0);
                break;
            case ValueKind::Float:
                EXPECT_EQ(store->GetFloat("Coins"), 0.0f);
                break;
            case ValueKind::String:
                EXPECT_EQ(store->GetString("Coins"), "");
                break;
        }
        // This must be an ASSERT, because the next line indexes the first entry and an empty log
        // would be read out of bounds.
        ASSERT_EQ(log.lines.size(), 1u);
        const std::string& line = log.lines[0];
        EXPECT_NE(line.find("\"Coins\""), std::string::npos) << line;
        EXPECT_NE(line.find(std::string("holds a ") + c.held_name), std::string::npos) << line;
        EXPECT_NE(line.find(std::string("read as a ") + c.asked_name), std::string::npos) << line;
        // The value itself is untouched by the bad read.
        EXPECT_EQ(store->KindOf("Coins"), c.held);
    }
}

TEST(ValueStoreMemory, SetReplacesTheKind) {
    LogLines log;
    auto store = ValueStore::Open("", log.Sink());
    store->SetInt("Level", 3);
    store->SetString("Level", "three");
    EXPECT_EQ(store->KindOf("Level"), ValueKind::String);
    EXPECT_EQ(store->GetString("Level"), "three");
    // The 3 stored first must be gone for good: a store that kept one slot per kind would still
    // return it here.
    EXPECT_EQ(store->GetInt("Level"), 0);
    store->SetFloat("Level", 3.0f);
    EXPECT_EQ(store->KindOf("Level"), ValueKind::Float);
    EXPECT_EQ(store->GetFloat("Level"), 3.0f);
    // Three sets under one name leave one entry, whatever kinds they had.
    EXPECT_EQ(store->Keys(), std::vector<std::string>{"Level"});
}

TEST(ValueStoreMemory, DeleteKeyAndDeleteAll) {
    auto store = ValueStore::Open("", nullptr);
    // The keys go in as b, a, C, so a listing in insertion order would fail the check below.
    store->SetInt("b", 1);
    store->SetFloat("a", 1.0f);
    store->SetString("C", "x");
    // Sorted by bytes: capitals first.
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"C", "a", "b"}));
    store->DeleteKey("a");
    // Deleting an unknown key must do nothing, and the listing below shows that the other keys
    // survive it.
    store->DeleteKey("never-there");
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_EQ(store->GetFloat("a"), 0.0f);
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"C", "b"}));
    store->DeleteAll();
    EXPECT_TRUE(store->Keys().empty());
    EXPECT_FALSE(store->HasKey("b"));
}

TEST(ValueStoreMemory, OnlyRealChangesMakeTheStoreDirty) {
    auto store = ValueStore::Open("", nullptr);
    store->SetInt("GameIsStarted", 1);
    store->SetFloat("Zero", 0.0f);
    store->SetFloat("NaN", std::numeric_limits<float>::quiet_NaN());
    ASSERT_TRUE(store->IsDirty());
    // Each later step needs a clean store to start from. Without the saves in between, a dirty
    // flag left by an earlier step would let the next check pass by itself.
    ASSERT_TRUE(store->Save());
    EXPECT_FALSE(store->IsDirty());

    // Flags rewritten with the value they hold every frame must not keep the autosave busy.
    store->SetInt("GameIsStarted", 1);
    store->SetFloat("Zero", 0.0f);
    // NaN is unequal to itself under ==, so a setter comparing that way would see a change on
    // every call.
    store->SetFloat("NaN", std::numeric_limits<float>::quiet_NaN());
    store->DeleteKey("Absent");
    EXPECT_FALSE(store->IsDirty());

    // Floats compare by bits: -0.0 is a change from 0.0.
    store->SetFloat("Zero", -0.0f);
    EXPECT_TRUE(store->IsDirty());
    // 0.0f == -0.0f holds, so an equality check could not tell whether the new value was stored;
    // the sign bit can.
    EXPECT_TRUE(std::signbit(store->GetFloat("Zero")));
    ASSERT_TRUE(store->Save());

    // Same number, other kind: a change.
    store->SetFloat("GameIsStarted", 1.0f);
    EXPECT_TRUE(store->IsDirty());
    ASSERT_TRUE(store->Save());
    store->DeleteAll();
    EXPECT_TRUE(store->IsDirty());
}

}  // namespace
}  // namespace gr

namespace gr {
namespace {

// A group defers every save inside it, the autosave included, to one save at its end.
TEST(ValueStoreGroup, SavesInsideAGroupBecomeOneAtItsEnd) {
    // Declared before the store, the directory object outlives it, since locals are destroyed in
    // reverse order.
    test::ScratchDir dir;
    auto store = ValueStore::Open(dir.File("store.db"), nullptr);
    {
        ValueStore::SaveGroup outer(*store);
        store->SetInt("Medal", 3);
        // Inside a group, true does not mean that the data is on disk: the commit count is still 0
        // further down.
        EXPECT_TRUE(store->Save());
        {
            // The inner group ends with a save pending, yet must not commit it; only the end of
            // the outermost group does.
            ValueStore::SaveGroup inner(*store);
            store->SetInt("XP", 10);
            store->Save();
        }
        store->EndOfFrame(5.0);
        EXPECT_EQ(store->Commits(), 0u);
        EXPECT_TRUE(store->IsDirty());
    }
    // Two Save calls and one end of frame come out as a single commit, made when the outer group's
    // scope closed.
    EXPECT_EQ(store->Commits(), 1u);
    EXPECT_FALSE(store->IsDirty());
    { ValueStore::SaveGroup nothing(*store); }
    EXPECT_EQ(store->Commits(), 1u) << "a group that asked for no save saves nothing";
}

}  // namespace
}  // namespace gr
