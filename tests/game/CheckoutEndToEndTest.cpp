// A customer's whole visit through the runner, on a small store (tests/game/levels/Checkout.json):
// a bought comic shelf and a bought card shelf stocked from the save, a bought poker table, and
// the register with the player standing at its desk. Over a game minute and a half the
// customers shop, queue, pay in bills and leave, the card buyer by way of the table, where it
// leaves its garbage; the player walks over the bills. Killed while bills lie there or while
// they are being collected, the game comes back with every bill counted exactly once: lying
// there or in the balance.
#include <csignal>
#include <functional>
#include <string>

#include "SimRunFixture.h"
#include "platform/SqlitePrefs.h"

using nlohmann::json;

namespace {

class CheckoutEndToEndTest : public sp::game::testing::SimRunFixture {
protected:
    void SetUp() override {
        SimRunFixture::SetUp();
        levelsWithTestLevel("Checkout.json");
        // Six comics of 10 and one game card of 20; each customer wants one item.
        auto save = sp::SqlitePrefs::open(path("save.sqlite"));
        save->setInt("1ShelfItemCount", 6);
        save->setInt("1ShelfItemTypeInt", 1);
        save->setInt("2ShelfItemCount", 1);
        save->setInt("2ShelfItemTypeInt", 2);
        ASSERT_TRUE(save->flush());
    }

    static json registerIn(const json& dump) { return component(dump, "CashRegister", "CashRegister"); }
    /// Every object of the dump, with the customers and garbage pieces among them.
    static void eachObject(const json& dump, const std::function<void(const json&)>& fn) {
        std::function<void(const json&)> walk = [&](const json& o) {
            fn(o);
            for (const json& ch : o["children"]) walk(ch);
        };
        for (const json& root : dump["objects"]) walk(root);
    }
    static bool has(const json& o, const std::string& type) {
        for (const json& c : o["components"])
            if (c["type"] == type) return true;
        return false;
    }
    /// The bills that lie on the register plus those already in the balance.
    static int billsCounted(const json& dump) {
        return registerIn(dump)["Moneys"].get<int>() + dump["currency"].get<int>() / 10;
    }
};

TEST_F(CheckoutEndToEndTest, ACardBuyerAndComicBuyersCompleteTheirVisitsAndEveryBillCountsOnce) {
    // Seven visits, then killed with the bills lying on the register.
    ASSERT_EQ(play("1 tap BtnTapToStart\n"
                   "10 dump " + path("seated.json") + "\n"
                   "90 dump " + path("paid.json") + "\n"
                   "90 kill\n"),
              128 + SIGKILL);
    const json seated = read("seated.json"), paid = read("paid.json");
    EXPECT_EQ(registerIn(seated)["Characters"], json::array({"Player"})) << "the player stands at the desk";
    int sitting = 0;
    eachObject(seated, [&](const json& o) {
        if (!has(o, "Customer") || o["activeInHierarchy"] != true) return;
        for (const json& c : o["components"]) {
            if (c["type"] != "Customer" || c["CurrentState"] != "Sit") continue;
            ++sitting;
            EXPECT_EQ(c["CurrentUpperState"], "PlayPoker");
            EXPECT_EQ(c["GameTable"], "GameTable");
            EXPECT_EQ(c["Placer"], "GameTable/Active/Seat0") << "the first free seat";
            EXPECT_EQ(c["Interactable"], "CardShelf");
        }
    });
    EXPECT_EQ(sitting, 1) << "the card buyer plays at the table";

    EXPECT_EQ(component(paid, "ComicShelf", "Shelf")["Items"], 0) << "all six comics sold";
    EXPECT_EQ(component(paid, "CardShelf", "Shelf")["Items"], 0) << "and the card";
    EXPECT_EQ(registerIn(paid)["Moneys"], 8) << "a bill per comic of 10, two for the card of 20";
    EXPECT_EQ(registerIn(paid)["SlotsTaken"], 8);
    EXPECT_EQ(registerIn(paid)["Customers"], json::array()) << "nobody left in the queue";
    EXPECT_EQ(paid["prefs"]["CashRegisterMoneyAmount"], 8);
    EXPECT_EQ(paid["currency"], 0);
    int out = 0, garbage = 0;
    eachObject(paid, [&](const json& o) {
        if (has(o, "Customer") && o["activeInHierarchy"] == true) ++out;
        if (has(o, "Garbage") && o["activeInHierarchy"] == true) {
            ++garbage;
            EXPECT_EQ(o["path"], "GameTable/Active/GarbageSpot0/Garbage") << "at the seat the card buyer had";
        }
    });
    EXPECT_EQ(out, 0) << "every customer has left and is back in the pool";
    EXPECT_EQ(garbage, 1);
    const json table = component(paid, "GameTable", "GameTable");
    EXPECT_EQ(table["Garbages"], 1);
    EXPECT_EQ(table["SeatsTaken"], 1) << "its seat stays taken until the garbage is collected";

    // Restarted: the landed bills are back (dumped as the game comes up, into `start`); the
    // player walks over the pile, and is killed while the bills are still being collected.
    const auto overThePile = [&](const std::string& start) {
        return "0.5 dump " + path(start) + "\n1 tap BtnTapToStart\n1.5 stick 1 0\n2.1 stick 0 0\n";
    };
    ASSERT_EQ(play(overThePile("back.json") + "2.9 dump " + path("collecting.json") + "\n2.9 kill\n"), 128 + SIGKILL);
    const json back = read("back.json"), collecting = read("collecting.json");
    EXPECT_EQ(registerIn(back)["Moneys"], 8) << "no landed bill is lost";
    EXPECT_GT(collecting["currency"], 0) << "killed with some bills collected";
    EXPECT_GT(registerIn(collecting)["Moneys"], 0) << "and some still there";
    EXPECT_EQ(billsCounted(collecting), 8);

    // Restarted again: what was collected is in the balance and nowhere else.
    ASSERT_EQ(play(overThePile("after.json") + "4 dump " + path("done.json") + "\n4 quit\n"), 0);
    const json after = read("after.json"), done = read("done.json");
    EXPECT_EQ(billsCounted(after), 8) << "no bill counted twice, none lost";
    EXPECT_EQ(registerIn(done)["Moneys"], 0);
    EXPECT_EQ(done["currency"], 80);
    EXPECT_EQ(done["prefs"]["CashRegisterMoneyAmount"], 0);
}

}  // namespace
