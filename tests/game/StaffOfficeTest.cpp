// The staff pads: bought with the staff pads' count-down, the panels they open and close, the
// cashier's switch and the HR camera, their saved state, and who they listen to.
#include <string>

#include "StaffFixture.h"
#include "game/agents/Employee.h"

using namespace sp;
using namespace sp::game;

namespace {

// Walks a player or an employee on and off staff pads by calling Interaction and EndInteraction
// directly, runs the engine for a counted number of frames, then checks price, money, panels,
// camera and saved values. SetUp builds what the tests share: both closed panels, the HR camera, a
// player and a cashier; the tests add their own pads. A pad takes its saved state at its first
// frame, so prefs are written before that engine.step and the player steps on after it. Frame
// counts assume 60 a second, so 120 frames are a two-second count-down.
class StaffOfficeTest : public sp::game::testing::StaffFixture {
protected:
    void SetUp() override {
        // The base goes first: the panels hang on its play screen, and the camera is stored in its
        // level.
        StaffFixture::SetUp();
        hr = makeHRPanel();
        manager = makeManagerPanel();
        // Created inactive, so a test that finds it active knows a purchase switched it on.
        level->HRCam = engine.createObject("HRCam", nullptr, false);
        player = makePlayer();
        casier = makeCasier();
    }
    UIHROfficePanel* hr = nullptr;
    UIUManagerPanel* manager = nullptr;
    Player* player = nullptr;
    Casier* casier = nullptr;
};

// Who walks in and out of which bought pad, and which panels are open afterwards.
TEST_F(StaffOfficeTest, BoughtOfficesOpenTheirPanelOnEntryAndCloseItOnLeaving) {
    HROffice* hrOffice = makeStaffPad<HROffice>(0, InteractableState::Active, {4, 0, 6});
    ManagerOffice* office = makeStaffPad<ManagerOffice>(0, InteractableState::Active, {8, 0, 6});
    HireCasier* cashierPad = makeStaffPad<HireCasier>(0, InteractableState::Active, {12, 0, 6});
    auto* employee = makeCharacter<Employee>("Employee", {0, 0, 0});
    engine.step();
    play();

    // One move and the panels expected after it. The rows run in order on the same pads, so a
    // panel left open by one row is still open in the next.
    struct Step {
        const char* what;
        IInteractable* pad;
        Character* who;
        bool enters;
        bool hrShown, managerShown;  // afterwards
    };
    // Only the player's moves count: the employee leaving the manager office leaves that panel
    // open, and entering the HR office opens nothing. The last two rows start with the HR panel
    // open, since the player has not left that office; the cashier pad has no panel, so entering
    // it changes nothing, yet leaving it closes the HR panel.
    const Step steps[] = {
        {"player into the HR office", hrOffice, player, true, true, false},
        {"player out of the HR office", hrOffice, player, false, false, false},
        {"player into the manager office", office, player, true, false, true},
        {"employee out of the manager office", office, employee, false, false, true},
        {"player out of the manager office", office, player, false, false, false},
        {"employee into the HR office", hrOffice, employee, true, false, false},
        {"player into the HR office again", hrOffice, player, true, true, false},
        {"player onto the bought cashier pad", cashierPad, player, true, true, false},
        {"player off the cashier pad", cashierPad, player, false, false, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.enters) s.pad->Interaction(s.who);
        else s.pad->EndInteraction(s.who);
        EXPECT_EQ(shown(hr), s.hrShown);
        EXPECT_EQ(shown(manager), s.managerShown);
    }
}

TEST_F(StaffOfficeTest, BuyingAnOfficePopsItUpAndItsPanelWaitsForTheNextEntry) {
    setMoney(500);
    HROffice* office = makeStaffPad<HROffice>(200, InteractableState::Passive);
    engine.step();
    play();
    EXPECT_FALSE(office->Active->activeSelf());
    EXPECT_EQ(office->TxtCost->text, "200");
    office->Interaction(player);
    EXPECT_EQ(office->_player.get(), player);
    // One frame more than the two-second count-down, so that the purchase itself has gone through:
    // 500 - 200 leaves 300.
    frames(121);
    EXPECT_EQ(office->CurrentState, InteractableState::Active);
    EXPECT_EQ(office->_player.get(), nullptr) << "the payer is forgotten once bought";
    EXPECT_EQ(money(), 300);
    EXPECT_TRUE(office->Active->activeSelf());
    EXPECT_FALSE(office->Passive->activeSelf());
    EXPECT_TRUE(office->MoneyVfx->isPlaying());
    EXPECT_LT(office->Active->localScale().x, 1.0f) << "popping up";
    frames(15);
    EXPECT_EQ(office->Active->localScale(), glm::vec3(1.0f));
    EXPECT_FALSE(shown(hr)) << "standing on it when bought shows nothing";
    EXPECT_EQ(durable("HrOfiiceState"), 1);
    EXPECT_EQ(durable("HrOfiiceCostInt"), 0);
    // The panel opens on entry, so the player has to leave and come back before it shows.
    office->EndInteraction(player);
    office->Interaction(player);
    EXPECT_TRUE(shown(hr));
}

TEST_F(StaffOfficeTest, BuyingTheCashierPadPutsTheCashierToWorkAndShowsTheHRCameraForThreeSeconds) {
    setMoney(100);
    HireCasier* pad = makeStaffPad<HireCasier>(50, InteractableState::Passive);
    // Set before the pad's first frame, which is where the pad switches an unbought cashier off.
    pad->Casier = casier;
    engine.step();
    play();
    EXPECT_FALSE(casier->enabled()) << "off until bought";
    pad->Interaction(player);
    frames(121);
    EXPECT_EQ(pad->CurrentState, InteractableState::Active);
    EXPECT_TRUE(casier->enabled());
    EXPECT_TRUE(pad->MoneyVfx->isPlaying());
    EXPECT_TRUE(level->HRCam->activeSelf());
    // Checked at 2.9 s and again at 3.1 s, which brackets the three seconds.
    engine.runFor(2.9);
    EXPECT_TRUE(level->HRCam->activeSelf());
    engine.runFor(0.2);
    EXPECT_FALSE(level->HRCam->activeSelf());
    EXPECT_EQ(pools->GetActiveEmployeeCount(), 0) << "the cashier is not one of the hired staff";
    EXPECT_EQ(durable("BuyCasierstate"), 1);

    // Entering again does nothing.
    const int left = money();
    // A full count-down's worth of frames on the bought pad; a second charge would show in the 50
    // that is left.
    pad->EndInteraction(player);
    pad->Interaction(player);
    frames(121);
    EXPECT_EQ(money(), left);
    EXPECT_FALSE(level->HRCam->activeSelf());
}

TEST_F(StaffOfficeTest, SavedPadsComeBackWithoutEffects) {
    prefs->setInt("BuyCasierstate", 1);
    prefs->setInt("buycasiercost", 0);
    prefs->setInt("ManagerOfiiceState", 0);
    // Not bought, but 180 of the scene's 300 already paid: the saved 120 has to win over the price
    // given to makeStaffPad.
    prefs->setInt("ManagerOfiiceCostInt", 120);
    prefs->flush();
    HireCasier* pad = makeStaffPad<HireCasier>(50, InteractableState::Passive);
    pad->Casier = casier;
    ManagerOffice* office = makeStaffPad<ManagerOffice>(300, InteractableState::Passive, {5, 0, 5});
    engine.step();
    EXPECT_EQ(pad->CurrentState, InteractableState::Active);
    EXPECT_TRUE(casier->enabled()) << "the cashier goes to work";
    EXPECT_FALSE(level->HRCam->activeSelf()) << "no HR camera on load";
    EXPECT_FALSE(pad->MoneyVfx->isPlaying());
    EXPECT_EQ(office->Cost, 120) << "the rest of a part payment";
    EXPECT_EQ(office->TxtCost->text, "120");
    EXPECT_FALSE(office->Active->activeSelf());
}

// With too little money the staff pads' count-down swaps its durations: half a second above 10,
// two seconds below.
TEST_F(StaffOfficeTest, TheCountDownIsQuickWhenMoneyIsShortOfALargePrice) {
    // The count-down takes `frames` frames and stops with `left` still to pay, which is the price
    // less what the balance covers: 100 with 30 leaves 70, 5 with 2 leaves 3.
    struct Case {
        int price, balance, frames, left;
    };
    // The first and last cases can pay in full and show the usual durations: 120 frames for 100,
    // 30 frames for 5. The middle two are short of money and show them swapped.
    for (const Case& c : {Case{100, 200, 120, 0}, Case{100, 30, 30, 70}, Case{5, 2, 120, 3}, Case{5, 10, 30, 0}}) {
        SCOPED_TRACE(std::to_string(c.price) + " with " + std::to_string(c.balance));
        setMoney(c.balance);
        // The pad of the case before saved its own remainder under this key, and a saved cost
        // replaces the one passed to makeStaffPad.
        prefs->setInt("ManagerOfiiceCostInt", c.price);
        auto* pad = makeStaffPad<ManagerOffice>(c.price, InteractableState::Passive);
        engine.step();
        pad->Interaction(player);
        // Unfinished at half the frames and finished at all of them: the two checks together catch
        // a count-down of the wrong duration.
        frames(c.frames / 2);
        EXPECT_NE(pad->Cost, c.left) << "still counting halfway";
        frames(c.frames / 2);
        EXPECT_EQ(pad->Cost, c.left);
        EXPECT_EQ(money(), c.balance - (c.price - c.left));
        EXPECT_EQ(durable("ManagerOfiiceCostInt"), c.left) << "durable with the payment";
        pad->EndInteraction(player);
        engine.destroy(pad->gameObject());
        // A case paid in full saves the pad as bought; without this the next pad would come up
        // active and take no money.
        prefs->setInt("ManagerOfiiceState", 0);
        engine.step();
    }
}

TEST_F(StaffOfficeTest, LeavingWithThreeOrLessLeftStillBuysAndOthersChangeNothing) {
    setMoney(1000);
    HROffice* office = makeStaffPad<HROffice>(100, InteractableState::Passive);
    auto* employee = makeCharacter<Employee>("Employee", {0, 0, 0});
    engine.step();
    office->Interaction(employee);
    EXPECT_EQ(office->_player.get(), nullptr);
    office->Interaction(player);
    // One frame short of the whole count-down, to leave while a small rest is still unpaid.
    frames(119);
    ASSERT_LE(office->Cost, 3);
    // The employee is not the payer, so this must not stop the purchase. The player leaving with 3
    // or less to go does not stop it either, and the two frames below complete it.
    office->EndInteraction(employee);
    office->EndInteraction(player);
    EXPECT_EQ(office->_player.get(), player) << "remembered until the purchase";
    frames(2);
    EXPECT_EQ(office->CurrentState, InteractableState::Active);
    EXPECT_EQ(money(), 900);

    // With more than 3 left, leaving stops and forgets the payer.
    auto* other = makeStaffPad<ManagerOffice>(100, InteractableState::Passive, {5, 0, 5});
    engine.step();
    other->Interaction(player);
    // A quarter of the count-down, so well over 3 is still owed when the player leaves.
    frames(30);
    other->EndInteraction(player);
    const int left = other->Cost;
    // Long enough for a count-down that had not stopped to reach zero.
    frames(120);
    EXPECT_EQ(other->Cost, left);
    EXPECT_GT(left, 3);
    EXPECT_EQ(other->_player.get(), nullptr);
    EXPECT_EQ(other->CurrentState, InteractableState::Passive);
}

// Quitting before a pad's first frame (its saved state not read yet) leaves the save alone.
TEST_F(StaffOfficeTest, AQuitBeforeThePadsFirstFrameKeepsItsSavedState) {
    prefs->setInt("HrOfiiceState", 1);
    prefs->setInt("HrOfiiceCostInt", 0);
    prefs->flush();
    // No engine.step follows, so the pad still holds the scene's 300 and passive state when the
    // game quits; saving those would overwrite the bought office.
    makeStaffPad<HROffice>(300, InteractableState::Passive);
    ASSERT_TRUE(engine.quit());
    EXPECT_EQ(durable("HrOfiiceState"), 1);
    EXPECT_EQ(durable("HrOfiiceCostInt"), 0);
}

}  // namespace
