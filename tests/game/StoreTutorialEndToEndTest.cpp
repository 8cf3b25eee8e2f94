// The store the game ships (levels/Store.json), through the runner, as a new player meets it:
// a fresh save boots into the main menu, and the tutorial is followed by script from the pile of
// starting money to the first customer served at the register. The walk is planned from the
// store's own places, read from a dump of its main menu, so moving a station keeps the test
// meaningful; what it checks is what the player is told and what the game saved at each step.
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "SimRunFixture.h"

using nlohmann::json;

namespace {

struct Point {
    double x = 0, z = 0;
};

class StoreTutorialEndToEndTest : public sp::game::testing::SimRunFixture {
protected:
    static std::string levels() { return std::string(STACKSHOP_SOURCE_DIR) + "/levels"; }

    /// The object at `path` ("Parent/Child") anywhere in the dump.
    static json object(const json& dump, const std::string& path) {
        std::function<json(const json&)> find = [&](const json& o) -> json {
            if (o["path"] == path) return o;
            for (const json& ch : o["children"])
                if (json f = find(ch); !f.is_null()) return f;
            return json();
        };
        for (const json& root : dump["objects"])
            if (json f = find(root); !f.is_null()) return f;
        ADD_FAILURE() << "no object " << path;
        return json::object();
    }
    static Point at(const json& dump, const std::string& path) {
        const json p = object(dump, path)["position"];
        return p.is_array() ? Point{p[0].get<double>(), p[2].get<double>()} : Point{};
    }
    static std::string tutorialText(const json& dump) {
        const json t = component(dump, "TxtTutorial", "UiText");
        return t.value("visible", false) ? t.value("text", "") : "";
    }
    static json step(const json& dump) { return dump["prefs"].contains("Tutorial") ? dump["prefs"]["Tutorial"] : json(); }

    /// A script being written: the clock, the player's place, and the lines so far.
    struct Plan {
        double t = 0;
        Point p;
        double speed = 0;
        std::ostringstream out;

        void at(double when, const std::string& command) { out << fmt::format("{:.3f} {}\n", when, command); }
        /// Walks straight to `to` at full stick and stops there.
        void walk(Point to) {
            const double dx = to.x - p.x, dz = to.z - p.z, d = std::hypot(dx, dz);
            if (d < 1e-6) return;
            at(t, fmt::format("stick {:.5f} {:.5f}", dx / d, dz / d));
            // The first physics step of a walk only turns idle into walking.
            t += d / speed + 0.02;
            at(t, "stick 0 0");
            t += 0.05;
            p = to;
        }
        void wait(double seconds) { t += seconds; }
        void dump(const std::string& file) { at(t, "dump " + file); }
    };
};

TEST_F(StoreTutorialEndToEndTest, AFreshGameIsLedFromTheStartingMoneyToTheFirstCustomerServed) {
    // The main menu of a fresh game, and the places the walk goes to.
    write("look.txt", "0.5 dump " + path("menu.json") + "\n0.5 quit\n");
    ASSERT_EQ(run("--levels " + levels() + " --fresh --script " + path("look.txt")), 0);
    const json menu = read("menu.json");
    EXPECT_EQ(menu["scene"], "Store");
    EXPECT_EQ(menu["gameState"], "MainMenu");
    EXPECT_EQ(menu["currency"], 0);
    EXPECT_EQ(tutorialText(menu), "GET THE MONEY");
    EXPECT_TRUE(step(menu).is_null()) << "not written before the first step is done";

    const Point pile = at(menu, "StartingMoney"), shelfPad = at(menu, "ComicShelf/Passive"),
                machinePad = at(menu, "ComicMachine/Passive"), desk = at(menu, "CashRegister/ServeSpot");
    const Point machine = at(menu, "ComicMachine/Active");

    Plan plan;
    plan.p = {menu["player"]["position"][0].get<double>(), menu["player"]["position"][2].get<double>()};
    plan.speed = component(menu, "Player", "Player")["MoveSpeed"].get<double>();
    plan.at(1, "tap BtnTapToStart");
    plan.t = 1.2;
    plan.walk(pile);
    plan.wait(1.5);  // each bill shrinks away for a second before it counts
    plan.dump(path("money.json"));
    plan.walk(shelfPad);
    plan.wait(2.6);  // a price above 10 counts down over 2 s
    plan.dump(path("shelf.json"));
    plan.walk(machinePad);
    plan.wait(2.6);
    plan.dump(path("machine.json"));
    // Standing at the machine until three comics are on (or flying to) the player's stack.
    const double interval = component(menu, "ComicMachine", "Machine")["_produceItemDuration"].get<double>();
    plan.wait(3 * interval + 1.0);
    plan.dump(path("comics.json"));
    // Round the machine's side (its body stands behind its pad), then to the shelf.
    const double side = machinePad.x > machine.x ? 1.9 : -1.9;
    plan.walk({machine.x + side, machinePad.z});
    plan.walk({machine.x + side, machine.z + 2.0 * (machine.z - machinePad.z)});
    plan.walk(shelfPad);
    plan.wait(1.5);
    plan.dump(path("stocked.json"));
    plan.walk(desk);
    plan.wait(1.0);
    plan.dump(path("desk.json"));
    plan.wait(40);
    plan.dump(path("served.json"));
    plan.at(plan.t, "quit");
    write("tutorial.txt", plan.out.str());

    std::string err;
    ASSERT_EQ(run("--levels " + levels() + " --save " + path("save.sqlite") + " --script " + path("tutorial.txt"), &err),
              0)
        << err << "\n" << plan.out.str();

    const json money = read("money.json");
    EXPECT_EQ(money["currency"], 150) << "the pile is worth 150";
    EXPECT_EQ(step(money), 1);
    EXPECT_EQ(tutorialText(money), "BUY THE SHELF");

    const json shelf = read("shelf.json");
    EXPECT_EQ(component(shelf, "ComicShelf", "Shelf")["CurrentState"], "Active");
    EXPECT_EQ(step(shelf), 2);
    EXPECT_EQ(tutorialText(shelf), "BUY THE MACHINE");
    EXPECT_TRUE(object(shelf, "ComicMachine")["activeInHierarchy"].get<bool>()) << "the shelf shows its machine";

    const json bought = read("machine.json");
    EXPECT_EQ(component(bought, "ComicMachine", "Machine")["CurrentState"], "Active");
    EXPECT_EQ(bought["currency"], 0) << "shelf and machine cost the pile";
    EXPECT_EQ(step(bought), 3);
    EXPECT_EQ(tutorialText(bought), "GET THE COMICS");

    const json comics = read("comics.json");
    EXPECT_GE(comics["player"]["ItemsCount"].get<int>(), 3);
    EXPECT_EQ(step(comics), 4);
    EXPECT_EQ(tutorialText(comics), "GO TO SHELF");

    const json stocked = read("stocked.json");
    EXPECT_GE(component(stocked, "ComicShelf", "Shelf")["Items"].get<int>(), 3);
    EXPECT_EQ(stocked["player"]["ItemsCount"], 0) << "every comic went onto the shelf";
    EXPECT_EQ(step(stocked), 5);
    EXPECT_EQ(tutorialText(stocked), "GO TO CASH REGISTER");

    const json atDesk = read("desk.json");
    EXPECT_EQ(tutorialText(atDesk), "WAIT CUSTOMER");

    const json served = read("served.json");
    EXPECT_EQ(step(served), 6) << "the first customer joined the queue";
    EXPECT_EQ(tutorialText(served), "");
    const json reg = component(served, "CashRegister", "CashRegister");
    EXPECT_GE(reg["Moneys"].get<int>(), 1) << "and paid at the register where the player stands";
    EXPECT_EQ(reg["Characters"], json::array({"Player"})) << "nobody hired a cashier yet";
}

}  // namespace
