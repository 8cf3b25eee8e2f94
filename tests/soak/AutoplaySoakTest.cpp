// The bot playing the shipped store for 10 game hours from a fresh save: the pools stay bounded
// (nothing is made anew for every customer or item), nobody ends up somewhere that is not a
// number, and no customer waits more than 2 minutes for anything. Half a minute or so of work:
// labelled "soak-autoplay" and left out of the usual runs (`make soak-autoplay`).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

#include "AutoplayStoreTest.h"

using nlohmann::json;

namespace {

class AutoplaySoakTest : public sp::game::testing::AutoplayStoreFixture {};

TEST_F(AutoplaySoakTest, TenGameHoursKeepThePoolsBoundedEveryPlaceANumberAndNobodyStuck) {
    autoplay(10 * 3600);

    std::map<std::string, int> copies;
    int badPlaces = 0;
    std::function<void(const json&)> walk = [&](const json& o) {
        for (const json& c : o["components"]) ++copies[c["type"].get<std::string>()];
        for (const char* field : {"position", "localPosition"})
            for (const json& v : o[field])
                if (!v.is_number() || !std::isfinite(v.get<double>())) {
                    ++badPlaces;
                    ADD_FAILURE() << o["path"] << " " << field << " " << o[field];
                }
        for (const json& ch : o["children"]) walk(ch);
    };
    for (const json& root : end["objects"]) walk(root);
    EXPECT_EQ(badPlaces, 0);

    // The pools start with a dozen of each and make more only when they run dry; a run that
    // makes copies for good (a customer or a bill never handed back) grows past these.
    const std::map<std::string, int> bounds = {{"Customer", 24}, {"Employee", 12},  {"ComicBook", 120},
                                               {"GameCard", 120}, {"Figure", 120},  {"Garbage", 40},
                                               {"Money", 200}};
    for (const auto& [type, most] : bounds) EXPECT_LE(copies[type], most) << type;

    EXPECT_LE(longestWait(), 120) << report["customers"].dump();
    EXPECT_GE(report["customers"]["served"].get<int>(), 5000);
}

}  // namespace
