#pragma once
#include <string>

namespace sp::game {

/// Fixed names the scene flow relies on.
struct GlobalConsts {
    static constexpr const char* MainSceneName = "Main";
    static constexpr const char* MainScenePath = "levels/Main.json";
    static constexpr const char* LoadSceneName = "LoadScene";

    struct TemplateCustomData {
        static constexpr const char* EditorConfigFilePath = "TemplateCustomData/EditorConfig.json";
    };

    /// A machine's pile and a shelf's stock are written as they change and become durable with
    /// the next flush anything asks for, or at the latest this many game seconds later: a killed
    /// game loses at most that much of their comings and goings, never money or a purchase
    /// (those are durable in the frame that made them).
    static constexpr double ContentsSaveSeconds = 1.0;

    /// Every key of the saved progress, spelt once. Players' saves are read back by these exact
    /// texts, odd spellings included: changing one loses that part of everybody's progress.
    ///
    /// Fixed keys are used as they are; a station's keys are its ID in decimal followed directly
    /// by its suffix (ForId), so a shelf with ID 3 keeps its price under "3ShelfCostInt".
    struct Keys {
        // Money and level (UserData).
        static constexpr const char* CurrencyInt = "CurrencyInt";
        static constexpr const char* CurrentLevelInt = "CurrentLevelInt";

        // Bills lying on the cash register.
        static constexpr const char* CashRegisterMoneyAmount = "CashRegisterMoneyAmount";

        // Production machine, per ID.
        static constexpr const char* MachineItemCount = "MachinebkbkItemCount";
        static constexpr const char* MachineItemType = "MachineohygyfbvItemTypeInt";
        static constexpr const char* MachineCurrentState = "MachinebhhCurrentState";
        static constexpr const char* MachineCost = "MachinekhbgkgfCostInt";
        static constexpr const char* MachineProduceItem = "MachinehnouhuhukProduceItemInt";
        static constexpr const char* MachineCapacity = "MachinkoklokleCapacityInt";

        // Shelf, per ID.
        static constexpr const char* ShelfItemCount = "ShelfItemCount";
        static constexpr const char* ShelfItemType = "ShelfItemTypeInt";
        static constexpr const char* ShelfCurrentState = "ShelfCurrentState";
        static constexpr const char* ShelfCost = "ShelfCostInt";

        // Poker table, per ID.
        static constexpr const char* TableCurrentState = "TableCurrentState";
        static constexpr const char* TableCost = "TableCostInt";

        // The three staff pads, one of each per level.
        static constexpr const char* BuyCasierState = "BuyCasierstate";
        static constexpr const char* BuyCasierCost = "buycasiercost";
        static constexpr const char* HrOfficeState = "HrOfiiceState";
        static constexpr const char* HrOfficeCost = "HrOfiiceCostInt";
        static constexpr const char* ManagerOfficeState = "ManagerOfiiceState";
        static constexpr const char* ManagerOfficeCost = "ManagerOfiiceCostInt";

        // Machine upgrade pad, per ID.
        static constexpr const char* MachineUpgradeCount = "machineupgradecount";
        static constexpr const char* MachineUpgradeCost = "Machineupgradecost";

        // Staff: hired employees (pools), the HR panel's and the manager panel's upgrades.
        static constexpr const char* EmployeeCount = "EmployeeCount";
        static constexpr const char* EmployeeCapacityInt = "EmployeeCapacityInt";
        static constexpr const char* EmployeeMoveSpeedInt = "EmployeeMoveSpeedInt";
        static constexpr const char* PlayeCapacityInt = "PlayeCapacityInt";
        static constexpr const char* PlayerMoveSpeedInt = "PlayerMoveSpeedInt";

        // Tutorial step reached.
        static constexpr const char* Tutorial = "Tutorial";

        /// A per-object key: `id` in decimal, then `suffix`, no separator.
        static std::string ForId(int id, const char* suffix) { return std::to_string(id) + suffix; }
    };
};

}  // namespace sp::game
