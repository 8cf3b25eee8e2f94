// The browser's save: one record replaced whole per flush. What lands, what a refusing storage
// leaves behind, and the records it must never overwrite.
#include <gtest/gtest.h>

#include "platform/SnapshotPrefs.h"

namespace sp {
namespace {

using Entries = std::vector<std::pair<std::string, int32_t>>;

// The storage as a record in memory that the test can look at, refuse, or change behind the
// store's back (another tab).
struct Storage {
    // Empty optional means no record exists yet, which differs from a record holding an empty
    // string; replace() compares the optional as a whole, so the two never match.
    std::optional<std::string> text;
    bool unreadable = false;
    bool refuse = false;
    // Counts only writes that landed: a Changed or Refused result leaves it as it was.
    int writes = 0;
};

// Holds a reference and no state of its own, so several slots over one Storage behave like tabs
// sharing a record. The Storage must outlive each store opened on it, which is why tests declare
// it first.
class MemorySlot final : public SnapshotSlot {
public:
    explicit MemorySlot(Storage& s) : s_(s) {}
    bool read(std::optional<std::string>& text, std::string& error) override {
        if (s_.unreadable) {
            error = "SecurityError: access is denied";
            return false;
        }
        text = s_.text;
        return true;
    }
    Write replace(const std::optional<std::string>& expected, const std::string& text, std::string& error) override {
        // The comparison comes before the refuse check, so a record that differs gives Changed
        // even while storage refuses. The error text stays untouched here; the store has to word
        // that case itself.
        if (s_.text != expected) return Write::Changed;
        return overwrite(text, error);
    }
    Write overwrite(const std::string& text, std::string& error) override {
        // Checked before the assignment, so a refusal leaves the old record whole and the caller
        // gets the reason in error.
        if (s_.refuse) {
            error = "QuotaExceededError: the quota has been exceeded";
            return Write::Refused;
        }
        s_.text = text;
        ++s_.writes;
        return Write::Done;
    }
    std::string where() const override { return "test storage"; }

private:
    Storage& s_;
};

std::unique_ptr<SnapshotPrefs> openOn(Storage& s) { return SnapshotPrefs::open(std::make_unique<MemorySlot>(s)); }

TEST(SnapshotPrefsTest, AFlushWritesTheWholeStoreAndAReopenReadsItBack) {
    Storage storage;
    {
        // The inner scope destroys this store before the record is checked, so the check also
        // proves that closing does not write the unflushed 99.
        auto store = openOn(storage);
        EXPECT_TRUE(store->refusal().empty());
        store->setInt("CurrencyInt", 1230);
        store->setInt("3ShelfCostInt", -7);
        EXPECT_EQ(storage.writes, 0) << "sets stay in memory until a flush";
        ASSERT_TRUE(store->flush());
        store->setInt("Tutorial", 4);
        ASSERT_TRUE(store->flush());
        EXPECT_EQ(storage.writes, 2);
        store->setInt("CurrencyInt", 99);  // never flushed: lost with the store, as on the desktop
    }
    EXPECT_EQ(storage.text, SnapshotPrefs::encode({{"3ShelfCostInt", -7}, {"CurrencyInt", 1230}, {"Tutorial", 4}}));
    auto again = openOn(storage);
    // Entries come back in key order, not in the order they were set: '3' sorts before 'C' and 'C'
    // before 'T', although CurrencyInt was set first.
    EXPECT_EQ(again->entries(), (Entries{{"3ShelfCostInt", -7}, {"CurrencyInt", 1230}, {"Tutorial", 4}}));
    EXPECT_FALSE(again->hasPendingChanges());
}

TEST(SnapshotPrefsTest, ARefusedFlushWritesNothingKeepsEverythingPendingAndTheNextOneLandsIt) {
    Storage storage;
    auto store = openOn(storage);
    store->setInt("CurrencyInt", 50);
    ASSERT_TRUE(store->flush());
    const std::string before = *storage.text;

    storage.refuse = true;
    store->setInt("CurrencyInt", 20);          // a payment...
    store->setInt("1MachinebhhCurrentState", 1);  // ...and what it bought, in one flush
    EXPECT_FALSE(store->flush());
    // The message joins the slot's where() with the error text the slot gave, so both must reach
    // the player unchanged.
    EXPECT_EQ(store->lastError(), "test storage refused it (QuotaExceededError: the quota has been exceeded)");
    EXPECT_EQ(storage.text, before) << "neither the payment nor the purchase was written";
    EXPECT_TRUE(store->hasPendingChanges());
    EXPECT_EQ(store->getInt("CurrencyInt"), 20) << "the game goes on with its values";
    EXPECT_TRUE(store->refusal().empty()) << "a full storage may have room later";

    storage.refuse = false;
    // Nothing is set again after the failure, so both values can only come from what the store
    // kept pending.
    ASSERT_TRUE(store->flush());
    EXPECT_TRUE(store->lastError().empty());
    EXPECT_EQ(storage.text, SnapshotPrefs::encode({{"1MachinebhhCurrentState", 1}, {"CurrencyInt", 20}}));
}

TEST(SnapshotPrefsTest, ARecordChangedByAnotherTabIsNeverOverwritten) {
    Storage storage;
    auto first = openOn(storage);
    first->setInt("CurrencyInt", 100);
    ASSERT_TRUE(first->flush());
    auto second = openOn(storage);  // the game opened again in another tab
    second->setInt("CurrencyInt", 300);
    ASSERT_TRUE(second->flush());
    const std::string seconds = *storage.text;

    // This store last wrote the record with 100, but the storage now holds the one with 300, so
    // its next flush finds a record it did not write.
    first->setInt("CurrencyInt", 110);
    EXPECT_FALSE(first->flush());
    EXPECT_NE(first->lastError().find("another tab"), std::string::npos) << first->lastError();
    EXPECT_EQ(storage.text, seconds);
    // It stays refused: the other tab's progress is newer than anything this one knows.
    first->setInt("Tutorial", 2);
    EXPECT_FALSE(first->flush());
    EXPECT_EQ(storage.text, seconds);
    // Unlike a full storage, which leaves refusal() empty, this conflict is lasting.
    EXPECT_FALSE(first->refusal().empty());
    // The tab that wrote last goes on saving.
    second->setInt("CurrencyInt", 310);
    EXPECT_TRUE(second->flush());
}

TEST(SnapshotPrefsTest, ADamagedRecordOpensEmptyAndIsKeptUntilTheProgressIsReset) {
    // Each fragment in says must appear in the refusal. 2147483648 is one past the largest
    // int32_t, 2147483647, so it tests the exact edge of the range.
    const struct {
        const char* record;
        const char* says;
    } cases[] = {
        {"{\"stackshop\":1,\"values\":{\"CurrencyInt\":", "not JSON"},
        {"[1,2,3]", "not a save record"},
        {"{\"CurrencyInt\":5}", "not a save record"},
        {"{\"stackshop\":2,\"values\":{}}", "format 2, this game reads 1"},
        {"{\"stackshop\":1}", "no \"values\" object"},
        {"{\"stackshop\":1,\"values\":{\"CurrencyInt\":1.5}}", "\"CurrencyInt\" is 1.5, not a 32-bit whole number"},
        {"{\"stackshop\":1,\"values\":{\"CurrencyInt\":2147483648}}", "\"CurrencyInt\" is 2147483648"},
        {"{\"stackshop\":1,\"values\":{\"Tutorial\":\"3\"}}", "\"Tutorial\" is \"3\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        Storage storage;
        storage.text = c.record;
        auto store = openOn(storage);
        EXPECT_TRUE(store->entries().empty()) << "nothing of a damaged record is half-loaded";
        EXPECT_NE(store->refusal().find("the save in test storage is damaged ("), std::string::npos) << store->refusal();
        EXPECT_NE(store->refusal().find(c.says), std::string::npos) << store->refusal();

        store->setInt("CurrencyInt", 0);
        // The slot would accept a write here, since refuse is false, so it is the store that holds
        // back.
        EXPECT_FALSE(store->flush());
        EXPECT_EQ(store->lastError(), store->refusal());
        EXPECT_EQ(storage.text, c.record);

        // Reset progress: the player drops the old save on purpose.
        store->clear();
        store->setInt("SoundOn", 1);
        ASSERT_TRUE(store->flush());
        EXPECT_EQ(storage.text, SnapshotPrefs::encode({{"SoundOn", 1}}));
        EXPECT_TRUE(store->refusal().empty());
        // A later ordinary flush must work too: the store now has to go by the record it just
        // wrote, not the damaged one it opened.
        store->setInt("CurrencyInt", 10);
        EXPECT_TRUE(store->flush());
    }
}

TEST(SnapshotPrefsTest, UnreadableStorageOpensEmptyAndRefusesEveryFlush) {
    Storage storage;
    storage.text = SnapshotPrefs::encode({{"CurrencyInt", 500}});
    // The flag affects read() alone and the slot would still take writes, so the save survives
    // only because the store never tries to replace what it could not read.
    storage.unreadable = true;
    auto store = openOn(storage);
    EXPECT_TRUE(store->entries().empty());
    EXPECT_EQ(store->refusal(), "test storage can't be read (SecurityError: access is denied)");
    store->setInt("CurrencyInt", 0);
    EXPECT_FALSE(store->flush());
    EXPECT_EQ(storage.text, SnapshotPrefs::encode({{"CurrencyInt", 500}})) << "the unseen save is not replaced";
}

}  // namespace
}  // namespace sp
