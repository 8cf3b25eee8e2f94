/*
 * Runs the tutorial as event handlers that aim the arrow, change the text and save a step number.
 * start() resumes from the saved number, the handlers subscribed in onEnable() move it on, and
 * fixedUpdate() turns the arrow towards whatever _target holds. Progress lives in the preferences,
 * not in a field, so handlers that depend on it read it back through savedStep().
 */
#include "game/ui/TutorialManager.h"

#include <cmath>

#include "game/characters/Player.h"
#include "game/frame/GameEvents.h"
#include "game/frame/UserData.h"
#include "game/stations/CashRegister.h"
#include "game/stations/Machine.h"
#include "game/stations/Shelf.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Prefs.h"

namespace sp::game {

namespace {

// Gives null for an unset reference as well as for an object without the component, so callers
// need one check.
template <class T>
T* componentOn(const WeakRef<GameObject>& obj) {
    return obj ? obj->getComponent<T>() : nullptr;
}

}  // namespace

// The name given here must match the strings passed to invoke and cancelInvoke.
TutorialManager::TutorialManager() { defineStep("GoToCashRegister", [this] { GoToCashRegister(); }); }

// ---- lifecycle ---------------------------------------------------------------------------------

void TutorialManager::onEnable() {
    // Each subscription goes into handlers_, which onDisable() clears. An unset object, or one
    // without the expected component, adds no handler and its steps are not triggered.
    handlers_.push_back(
        UserData::OnCurrencyChanged(engine()).subscribe([this](int amount) { OnUpdateCurrency(amount); }, this));
    if (Shelf* shelf = componentOn<Shelf>(BookShelf)) {
        handlers_.push_back(shelf->OnActiveChanged.subscribe([this] { OnBuyTheShelf(); }, this));
        handlers_.push_back(shelf->OnPlayerIn.subscribe([this] { OnPlayerIsInShelf(); }, this));
    }
    if (Machine* machine = componentOn<Machine>(ComicMachine)) {
        handlers_.push_back(machine->OnActiveChanged.subscribe([this] { OnBuyTheMachine(); }, this));
        handlers_.push_back(machine->OnPlayerIn.subscribe([this] { OnPlayepIn(); }, this));
    }
    if (game::CashRegister* reg = componentOn<game::CashRegister>(CashRegister)) {
        handlers_.push_back(reg->OnPlayerIn.subscribe([this] { OnPlayepInMachine(); }, this));
        handlers_.push_back(reg->OnCustomerChanged.subscribe([this] { OnCustomer(); }, this));
    }
    if (Player* player = gameObject()->getComponent<Player>())
        handlers_.push_back(player->OnItemsCountChanged.subscribe([this] { OnComicsBuy(); }, this));
}

void TutorialManager::onDisable() {
    handlers_.clear();
    // A finished tutorial shows nothing again, also not a step that was still to come.
    cancelInvoke("GoToCashRegister");
}

void TutorialManager::start() {
    const int step = savedStep();
    if (step > 4) {
        ShowArrow(false);
        ShowText(false);
        setEnabled(false);
        return;
    }
    if (step <= 0) {  // no step saved yet, or the first: the key is written by the first step done
        if (Money) Money->setActive(true);
        _target = Money;
        // With the balance reset to 0, the starting pile brings it to exactly kStartingMoney, the
        // total OnUpdateCurrency waits for.
        UserData::UpdateCurrency(engine(), 0, true);
        SetText("GET THE MONEY");
    } else if (step == 1) {
        _target = BookShelf;
        SetText("BUY THE SHELF");
    } else {
        // Saved steps 2, 3 and 4 all resume here; the restore events of the shelf and the machine
        // then set the text and the step again.
        _target = ComicMachine;
        SetText("GET THE COMICS");
    }
    ShowArrow(true);
    ShowText(true);
}

void TutorialManager::fixedUpdate() {
    GameObject* arrow = TutorialArrow.get();
    GameObject* target = _target.get();
    if (!arrow || !target) return;
    // Looking at the target with the world's up has no roll; without its tilt, what is left is
    // the heading.
    const glm::vec3 d = target->position() - arrow->position();
    // This is a squared distance, so the limit is 1e-6 units; closer than that, atan2 would have
    // no meaningful direction.
    if (d.x * d.x + d.z * d.z < 1e-12f) return;  // straight above or below: the heading stays
    // atan2(x, z) measures from +z: a target straight along +x gives 90 degrees about the up axis.
    arrow->setRotation(glm::angleAxis(std::atan2(d.x, d.z), glm::vec3(0.0f, 1.0f, 0.0f)));
}

// ---- handlers ----------------------------------------------------------------------------------

void TutorialManager::OnUpdateCurrency(int /*amount*/) {
    // Compares the stored total, not the change. The reset to 0 in start() also announces a
    // change, and this test turns it away.
    if (UserData::GetCurrency(engine()) != kStartingMoney) return;
    ShowArrow(true);
    _target = BookShelf;
    SetText("BUY THE SHELF");
    Save(1);
}

void TutorialManager::OnBuyTheShelf() {
    ShowArrow(true);
    _target = ComicMachine;
    ShowText(true);
    SetText("BUY THE MACHINE");
    Save(2);
}

void TutorialManager::OnPlayerIsInShelf() {
    // The step runs later by name, so the arrow hidden below stays hidden until GoToCashRegister
    // shows it again.
    if (savedStep() == 4) invoke("GoToCashRegister", kRegisterDelay);
    ShowArrow(false);
}

// Leaves _target alone: OnBuyTheShelf or a resumed start() has already set it to the machine.
void TutorialManager::OnBuyTheMachine() {
    ShowArrow(true);
    ShowText(true);
    SetText("GET THE COMICS");
    Save(3);
}

void TutorialManager::OnPlayepIn() { ShowArrow(false); }

void TutorialManager::OnPlayepInMachine() {
    if (savedStep() == 5) {
        ShowText(true);
        SetText("WAIT CUSTOMER");
    }
    ShowArrow(false);
}

void TutorialManager::OnCustomer() {
    // Saved before the event below is raised, so its listeners find the tutorial finished; 6 is
    // above the limit of 4 that start() tests.
    Save(6);
    ShowArrow(false);
    ShowText(false);
    setEnabled(false);
    GameEvents::Of(engine()).OnTutorialFinished.raise();
}

void TutorialManager::OnComicsBuy() {
    const Player* player = gameObject()->getComponent<Player>();
    // The event reports changes of the count, so 2 or 4 items leave the step as it is.
    if (!player || player->ItemsCount.size() != 3) return;
    _target = BookShelf;
    ShowArrow(true);
    ShowText(true);
    SetText("GO TO SHELF");
    Save(4);
}

void TutorialManager::GoToCashRegister() {
    _target = CashRegister;
    ShowArrow(true);
    ShowText(true);
    SetText("GO TO CASH REGISTER");
    Save(5);
}

// ---- helpers -----------------------------------------------------------------------------------

int TutorialManager::savedStep() const {
    PrefsStore& prefs = engine().prefs();
    // -1 keeps a missing key apart from a saved 0, though start() treats both as the first step.
    return prefs.hasKey(_tutorial) ? prefs.getInt(_tutorial) : -1;
}

void TutorialManager::Save(int step) { engine().prefs().setInt(_tutorial, step); }

void TutorialManager::ShowArrow(bool on) {
    if (TutorialArrow) TutorialArrow->setActive(on);
}

void TutorialManager::ShowText(bool on) {
    if (TxtTutorial) TxtTutorial->gameObject()->setActive(on);
}

void TutorialManager::SetText(const char* text) {
    if (TxtTutorial) TxtTutorial->text = text;
}

}  // namespace sp::game
