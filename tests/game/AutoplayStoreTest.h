// What a run of the bot on the real store came to: its report, its final dump, and what of the
// store it owns.
#pragma once
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "SimRunFixture.h"

namespace sp::game::testing {

class AutoplayStoreFixture : public SimRunFixture {
protected:
    /// Plays `seconds` of the shipped store from a fresh save with the bot; fills report and end.
    void autoplay(double seconds, const std::string& seed = "1") {
        std::string err, out;
        std::ostringstream args;
        args << "--fresh --autoplay --seed " << seed << " --seconds " << seconds << " --report json --dump-state "
             << path("end.json");
        ASSERT_EQ(run(args.str(), &err, &out), 0) << err;
        report = nlohmann::json::parse(out);
        end = read("end.json");
    }

    /// Every buyable thing not yet owned: stations not bought, machine levels below 5, staff
    /// levels below 3, fewer than three employees. Empty when the store is all bought.
    std::vector<std::string> notOwned() const {
        std::vector<std::string> missing;
        std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& o) {
            for (const nlohmann::json& c : o["components"]) {
                const std::string type = c["type"];
                const std::string at = o["path"].get<std::string>();
                if ((type == "Machine" || type == "Shelf" || type == "GameTable" || type == "HROffice" ||
                     type == "ManagerOffice" || type == "HireCasier") &&
                    c["CurrentState"] != "Active")
                    missing.push_back(at);
                if (type == "UpgradeMachine" && c["UpgradeCount"] != 5) missing.push_back(at + " level " + c["UpgradeCount"].dump());
                if (type == "UIHROfficePanel" || type == "UIUManagerPanel")
                    for (const char* level : {"_capacityUpgradeTime", "_moveSpeedUpgradeTime"})
                        if (c[level] != 3) missing.push_back(at + " " + level + " " + c[level].dump());
                if (type == "ObjectPoolingManager" && c["EmployeePool"]["active"].get<int>() < 3)
                    missing.push_back("employees " + c["EmployeePool"]["active"].dump());
            }
            for (const nlohmann::json& ch : o["children"]) walk(ch);
        };
        for (const nlohmann::json& root : end["objects"]) walk(root);
        return missing;
    }

    double longestWait() const {
        const nlohmann::json& w = report["customers"]["longestWait"];
        return w.is_null() ? 0.0 : w["seconds"].get<double>();
    }

    nlohmann::json report, end;
};

}  // namespace sp::game::testing
