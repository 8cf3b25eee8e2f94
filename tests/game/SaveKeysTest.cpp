// The saved progress is read back by its key texts: each one is pinned here, odd spellings
// included, since a "corrected" key would lose that part of every player's progress.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/frame/GlobalConsts.h"
#include "game/frame/UserData.h"

using namespace sp::game;
using Keys = GlobalConsts::Keys;

// Walks a table that pairs each listed constant with the literal text a save holds, then checks
// three things built on the same texts: that no two listed keys are equal, that UserData uses the
// same currency and level texts, and how an object's id is joined to a key. The right-hand
// literals are deliberately typed out rather than taken from the constants, so changing a constant
// fails here.
TEST(SaveKeysTest, EveryKeyTextIsSpeltAsSavesHaveIt) {
    const std::pair<const char*, const char*> keys[] = {
        {Keys::CurrencyInt, "CurrencyInt"},
        {Keys::CurrentLevelInt, "CurrentLevelInt"},
        {Keys::CashRegisterMoneyAmount, "CashRegisterMoneyAmount"},
        {Keys::MachineItemCount, "MachinebkbkItemCount"},
        {Keys::MachineItemType, "MachineohygyfbvItemTypeInt"},
        {Keys::MachineCurrentState, "MachinebhhCurrentState"},
        {Keys::MachineCost, "MachinekhbgkgfCostInt"},
        {Keys::MachineProduceItem, "MachinehnouhuhukProduceItemInt"},
        {Keys::MachineCapacity, "MachinkoklokleCapacityInt"},
        {Keys::ShelfItemCount, "ShelfItemCount"},
        {Keys::ShelfItemType, "ShelfItemTypeInt"},
        {Keys::ShelfCurrentState, "ShelfCurrentState"},
        {Keys::ShelfCost, "ShelfCostInt"},
        {Keys::TableCurrentState, "TableCurrentState"},
        {Keys::TableCost, "TableCostInt"},
        {Keys::BuyCasierState, "BuyCasierstate"},
        {Keys::BuyCasierCost, "buycasiercost"},
        {Keys::HrOfficeState, "HrOfiiceState"},
        {Keys::HrOfficeCost, "HrOfiiceCostInt"},
        {Keys::ManagerOfficeState, "ManagerOfiiceState"},
        {Keys::ManagerOfficeCost, "ManagerOfiiceCostInt"},
        {Keys::MachineUpgradeCount, "machineupgradecount"},
        {Keys::MachineUpgradeCost, "Machineupgradecost"},
        {Keys::EmployeeCount, "EmployeeCount"},
        {Keys::EmployeeCapacityInt, "EmployeeCapacityInt"},
        {Keys::EmployeeMoveSpeedInt, "EmployeeMoveSpeedInt"},
        {Keys::PlayeCapacityInt, "PlayeCapacityInt"},
        {Keys::PlayerMoveSpeedInt, "PlayerMoveSpeedInt"},
        {Keys::Tutorial, "Tutorial"},
    };
    // Holds std::string, not the pointers, so two constants with equal text collapse into one
    // entry even when they sit at different addresses.
    std::set<std::string> distinct;
    for (const auto& [key, text] : keys) {
        EXPECT_STREQ(key, text);
        distinct.insert(key);
    }
    // A duplicate among the 29 rows would leave 28 entries here. A key that has no row in the
    // table is not covered.
    EXPECT_EQ(distinct.size(), std::size(keys)) << "no two kinds of value share a key";
    EXPECT_STREQ(UserData::_currencyKey, "CurrencyInt");
    EXPECT_STREQ(UserData::_currentLevelKey, "CurrentLevelInt");
    // The id goes in front in plain decimal with no separator, so shelf 12 keeps its cost under
    // "12ShelfCostInt".
    EXPECT_EQ(Keys::ForId(12, Keys::ShelfCost), "12ShelfCostInt");
    // Id 0 is written out like the others; it does not fall back to the bare key.
    EXPECT_EQ(Keys::ForId(0, Keys::MachineCost), "0MachinekhbgkgfCostInt");
}
