// A customer's whole visit through the runner, on a small store (tests/game/levels/Checkout.json):
// a bought shelf stocked from the save, and the register with the player standing at its desk.
// Over a game minute and a half the customers shop, queue, pay in bills and leave; the player
// walks over the bills. Killed while bills lie there or while they are being collected, the
// game comes back with every bill counted exactly once: lying there or in the balance.
#include <csignal>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "SimRunFixture.h"
#include "platform/SqlitePrefs.h"

using nlohmann::json;

namespace {

class CheckoutEndToEndTest : public sp::game::testing::SimRunFixture {
protected:
    void SetUp() override {
        SimRunFixture::SetUp();
        std::ifstream in(std::string(STACKSHOP_SOURCE_DIR) + "/tests/game/levels/Checkout.json");
        std::stringstream level;
        level << in.rdbuf();
        levelsWith(level.str());
        // The comic shelf holds six comics; each customer wants one, worth one bill.
        auto save = sp::SqlitePrefs::open(path("save.sqlite"));
        save->setInt("1ShelfItemCount", 6);
        save->setInt("1ShelfItemTypeInt", 1);
        ASSERT_TRUE(save->flush());
    }

    int play(const std::string& script) {
        write("script.txt", script);
        return run("--levels " + path("levels") + " --save " + path("save.sqlite") + " --script " + path("script.txt"));
    }

    /// The first component of `type` on the object named `name`, anywhere in the dump's tree.
    static json component(const json& dump, const std::string& name, const std::string& type) {
        std::function<json(const json&)> find = [&](const json& o) -> json {
            if (o["name"] == name)
                for (const json& c : o["components"])
                    if (c["type"] == type) return c;
            for (const json& ch : o["children"])
                if (json f = find(ch); !f.is_null()) return f;
            return json();
        };
        for (const json& root : dump["objects"])
            if (json f = find(root); !f.is_null()) return f;
        ADD_FAILURE() << "no " << type << " on " << name;
        return json::object();
    }
    static json registerIn(const json& dump) { return component(dump, "CashRegister", "CashRegister"); }
    /// The bills that lie on the register plus those already in the balance.
    static int billsCounted(const json& dump) {
        return registerIn(dump)["Moneys"].get<int>() + dump["currency"].get<int>() / 10;
    }
};

TEST_F(CheckoutEndToEndTest, CustomersShopQueuePayAndLeaveAndEveryBillCountsOnce) {
    // Six visits, then killed with the bills lying on the register.
    ASSERT_EQ(play("1 tap BtnTapToStart\n"
                   "20 dump " + path("busy.json") + "\n"
                   "90 dump " + path("paid.json") + "\n"
                   "90 kill\n"),
              128 + SIGKILL);
    const json busy = read("busy.json"), paid = read("paid.json");
    EXPECT_FALSE(registerIn(busy)["Characters"].empty()) << "the player stands at the desk";
    EXPECT_EQ(component(paid, "ComicShelf", "Shelf")["Items"], 0) << "all six comics sold";
    EXPECT_EQ(registerIn(paid)["Moneys"], 6) << "one bill per comic of 10";
    EXPECT_EQ(registerIn(paid)["SlotsTaken"], 6);
    EXPECT_EQ(registerIn(paid)["Customers"], json::array()) << "nobody left in the queue";
    EXPECT_EQ(paid["prefs"]["CashRegisterMoneyAmount"], 6);
    EXPECT_EQ(paid["currency"], 0);
    std::function<int(const json&)> shoppersOut = [&](const json& o) {
        int n = 0;
        for (const json& c : o["components"])
            if (c["type"] == "Customer" && o["activeInHierarchy"] == true) ++n;
        for (const json& ch : o["children"]) n += shoppersOut(ch);
        return n;
    };
    int out = 0;
    for (const json& root : paid["objects"]) out += shoppersOut(root);
    EXPECT_EQ(out, 0) << "every customer has left and is back in the pool";

    // Restarted: the landed bills are back; the player walks over the pile and is killed while
    // the bills are still being collected.
    ASSERT_EQ(play("0.5 dump " + path("back.json") + "\n"
                   "1 tap BtnTapToStart\n"
                   "1.5 stick 1 0\n"
                   "2.1 stick 0 0\n"
                   "2.9 dump " + path("collecting.json") + "\n"
                   "2.9 kill\n"),
              128 + SIGKILL);
    const json back = read("back.json"), collecting = read("collecting.json");
    EXPECT_EQ(registerIn(back)["Moneys"], 6) << "no landed bill is lost";
    EXPECT_GT(collecting["currency"], 0) << "killed with some bills collected";
    EXPECT_GT(registerIn(collecting)["Moneys"], 0) << "and some still there";
    EXPECT_EQ(billsCounted(collecting), 6);

    // Restarted again: what was collected is in the balance and nowhere else.
    ASSERT_EQ(play("0.5 dump " + path("after.json") + "\n"
                   "1 tap BtnTapToStart\n"
                   "1.5 stick 1 0\n"
                   "2.1 stick 0 0\n"
                   "4 dump " + path("done.json") + "\n"
                   "4 quit\n"),
              0);
    const json after = read("after.json"), done = read("done.json");
    EXPECT_EQ(billsCounted(after), 6) << "no bill counted twice, none lost";
    EXPECT_EQ(registerIn(done)["Moneys"], 0);
    EXPECT_EQ(done["currency"], 60);
    EXPECT_EQ(done["prefs"]["CashRegisterMoneyAmount"], 0);
}

}  // namespace
