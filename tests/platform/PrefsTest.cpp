// The contract every prefs store keeps, run against each implementation.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>

#include "platform/MemoryPrefs.h"
#include "platform/Prefs.h"
#include "platform/SqlitePrefs.h"

namespace sp {
namespace {

namespace fs = std::filesystem;

// `name` becomes the suffix of each generated test name, so it must be unique in the table and
// hold only characters GoogleTest accepts there.
struct StoreKind {
    const char* name;
    std::function<std::unique_ptr<PrefsStore>(const fs::path& dir)> make;
};

// Adding a row puts another store under the contract: each TEST_P below runs once per row. A maker
// may ignore the directory, as the memory one does.
const StoreKind kKinds[] = {
    {"Memory", [](const fs::path&) { return std::make_unique<MemoryPrefs>(); }},
    {"Sqlite", [](const fs::path& dir) { return SqlitePrefs::open((dir / "save.db").string()); }},
};

class PrefsContract : public testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X's in place, so the template has to be a mutable string and
        // dir_ can be set only after the call.
        std::string tmpl = (fs::path(testing::TempDir()) / "prefs-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        store_ = GetParam().make(dir_);
    }
    void TearDown() override {
        // The store goes first: the SQLite one has its save.db inside dir_, so the directory must
        // not be removed while the store is alive.
        store_.reset();
        fs::remove_all(dir_);
    }

    fs::path dir_;
    std::unique_ptr<PrefsStore> store_;
};

TEST_P(PrefsContract, AbsentKeyReadsAsZeroOrFallback) {
    EXPECT_FALSE(store_->hasKey("coins"));
    EXPECT_EQ(store_->getInt("coins"), 0);
    EXPECT_EQ(store_->getInt("coins", 42), 42);
    EXPECT_TRUE(store_->entries().empty());
}

TEST_P(PrefsContract, SetValuesReadBackAtOnceAndBeatTheFallback) {
    const struct {
        const char* key;
        int32_t value;
    } cases[] = {
        {"zero", 0},  // stored 0 is not absent: hasKey and the fallback must tell them apart
        {"one", 1},
        {"minus", -1},
        {"min", std::numeric_limits<int32_t>::min()},
        {"max", std::numeric_limits<int32_t>::max()},
    };
    for (const auto& c : cases) store_->setInt(c.key, c.value);
    // The values are read before the flush here and again after it. 12345 is none of the stored
    // values, so a store that wrongly returned the fallback would be caught.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(store_->hasKey(c.key));
        EXPECT_EQ(store_->getInt(c.key), c.value);
        EXPECT_EQ(store_->getInt(c.key, 12345), c.value);
    }
    EXPECT_TRUE(store_->flush());
    EXPECT_EQ(store_->lastError(), "");
    for (const auto& c : cases) EXPECT_EQ(store_->getInt(c.key, 12345), c.value) << c.key;
}

TEST_P(PrefsContract, OverwriteKeepsTheLastValue) {
    store_->setInt("level", 1);
    ASSERT_TRUE(store_->flush());
    store_->setInt("level", 2);
    store_->setInt("level", 3);
    EXPECT_EQ(store_->getInt("level"), 3);
    EXPECT_TRUE(store_->flush());
    EXPECT_EQ(store_->getInt("level"), 3);
    // Three writes to one key, on both sides of a flush, must leave one entry, not one per write.
    EXPECT_EQ(store_->entries().size(), 1u);
}

TEST_P(PrefsContract, KeysAreLookedUpByTheirBytesNotAsCStrings) {
    // A view into a longer string: a store that reads up to a NUL would see "coinsXYZ".
    const std::string backing = "coinsXYZ";
    const std::string_view coins(backing.data(), 5);
    store_->setInt(coins, 7);
    EXPECT_TRUE(store_->hasKey("coins"));
    EXPECT_FALSE(store_->hasKey(backing));
    EXPECT_EQ(store_->getInt("coins"), 7);
}

TEST_P(PrefsContract, ClearDropsEveryKeyAndTheStoreStaysUsable) {
    store_->setInt("a", 1);
    store_->setInt("b", 2);
    ASSERT_TRUE(store_->flush());
    store_->setInt("c", 3);  // pending when the clear comes: must go too
    store_->clear();
    for (const char* key : {"a", "b", "c"}) {
        EXPECT_FALSE(store_->hasKey(key)) << key;
        // -5 was never stored, so getting it back shows the key is absent and not merely zeroed.
        EXPECT_EQ(store_->getInt(key, -5), -5) << key;
    }
    EXPECT_TRUE(store_->entries().empty());

    store_->setInt("a", 10);
    EXPECT_TRUE(store_->flush());
    EXPECT_EQ(store_->entries(), (std::vector<std::pair<std::string, int32_t>>{{"a", 10}}));
}

TEST_P(PrefsContract, EntriesAreSortedByKeyBytes) {
    // Byte order puts 'B' (66) before '_' (95), 'a' (97) and 'b' (98), and "a0" before "aa"
    // because '0' is 48. An order that ignored case would put "B" after the "a" keys and fail. The
    // order must hold both while the entries are pending and after the flush.
    for (const char* key : {"b", "aa", "B", "a", "a0", "_"}) store_->setInt(key, key[0]);
    const std::vector<std::pair<std::string, int32_t>> expected = {
        {"B", 'B'}, {"_", '_'}, {"a", 'a'}, {"a0", 'a'}, {"aa", 'a'}, {"b", 'b'}};
    EXPECT_EQ(store_->entries(), expected);
    ASSERT_TRUE(store_->flush());
    EXPECT_EQ(store_->entries(), expected);
}

TEST_P(PrefsContract, FlushWithNothingPendingSucceeds) {
    EXPECT_FALSE(store_->hasPendingChanges());
    EXPECT_TRUE(store_->flush());
    store_->setInt("a", 1);
    EXPECT_TRUE(store_->hasPendingChanges());
    EXPECT_TRUE(store_->flush());
    EXPECT_FALSE(store_->hasPendingChanges());
    EXPECT_TRUE(store_->flush());
    EXPECT_EQ(store_->getInt("a"), 1);
}

INSTANTIATE_TEST_SUITE_P(Stores, PrefsContract, testing::ValuesIn(kKinds),
                         [](const testing::TestParamInfo<StoreKind>& info) { return info.param.name; });

// MemoryPrefs stands in for the save in game tests, so what it calls durable must match what a
// real flush would have written.
TEST(MemoryPrefs, DurableEntriesFollowSuccessfulFlushesOnly) {
    MemoryPrefs prefs;
    prefs.setInt("coins", 5);
    EXPECT_TRUE(prefs.durableEntries().empty());
    ASSERT_TRUE(prefs.flush());
    prefs.setInt("coins", 9);
    prefs.setInt("gems", 1);
    using Entries = std::vector<std::pair<std::string, int32_t>>;
    // coins 9 and gems 1 are still pending, so the durable copy holds what the single flush so far
    // wrote.
    EXPECT_EQ(prefs.durableEntries(), (Entries{{"coins", 5}}));

    prefs.clear();
    prefs.setInt("gems", 2);
    EXPECT_EQ(prefs.durableEntries(), (Entries{{"coins", 5}}));  // clear is pending too
    ASSERT_TRUE(prefs.flush());
    // The clear takes effect before the write that followed it: coins is gone and gems is 2. The
    // earlier pending coins 9 and gems 1 never became durable.
    EXPECT_EQ(prefs.durableEntries(), (Entries{{"gems", 2}}));

    EXPECT_TRUE(prefs.flush());  // nothing pending: not a save
    prefs.setInt("gems", 2);     // same value: nothing to save either
    EXPECT_TRUE(prefs.flush());
    // Four flushes succeeded, but only the two that had changes to write are counted.
    EXPECT_EQ(prefs.flushCount(), 2);
}

}  // namespace
}  // namespace sp
