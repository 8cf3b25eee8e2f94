#pragma once
#include <string>
#include <vector>

#include "game/frame/GlobalConsts.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Ui.h"
#include "platform/WeakRef.h"

namespace sp {
class GameObject;
}

namespace sp::game {

/// Guides a new player through the first loop with a text and an arrow: collect the starting
/// money, buy the shelf, buy the machine, take three comics, stock the shelf, go to the register
/// and wait there for the first customer. It sits on the player's own object and follows events
/// of the player, the balance, its shelf, its machine and the register. The step reached is
/// saved under "Tutorial" (without a flush of its own: the next flush of the store takes it);
/// any saved step above 4 counts as finished and shows nothing again.
///
/// | step | text                                         | arrow at       |
/// |------|----------------------------------------------|----------------|
/// | 0    | "GET THE MONEY"                              | Money          |
/// | 1    | "BUY THE SHELF"                              | BookShelf      |
/// | 2    | "BUY THE MACHINE"                            | ComicMachine   |
/// | 3    | "GET THE COMICS"                             | ComicMachine   |
/// | 4    | "GO TO SHELF"                                | BookShelf      |
/// | 5    | "GO TO CASH REGISTER", then "WAIT CUSTOMER"  | CashRegister   |
/// | 6    | finished                                     |                |
///
/// Start-up order. Its handlers are attached from its creation, and its shelf and machine raise
/// their became-active events also when they restore a bought state on their own first frames.
/// So the tutorial's first frame must come before theirs (a finished tutorial then switches
/// itself off before they restore), and the shelf's before the machine's (a resumed tutorial
/// then ends on 2 with the shelf bought, on 3 with both). The engine runs first-frame steps in
/// scene order, so the level puts the player's object before the shelf and the shelf before the
/// machine; a machine switched on by the shelf's purchase starts after it in any case.
class TutorialManager : public Component {
public:
    TutorialManager();

    WeakRef<GameObject> TutorialArrow;  ///< the 3D arrow
    WeakRef<GameObject> Money;          ///< the starting pile of bills, switched on at step 0
    WeakRef<GameObject> BookShelf;      ///< carries the tutorial's Shelf
    WeakRef<GameObject> ComicMachine;   ///< carries the tutorial's Machine
    WeakRef<GameObject> CashRegister;   ///< carries the register
    WeakRef<UiText> TxtTutorial;        ///< the instruction on screen
    WeakRef<GameObject> _target;        ///< what the arrow points at
    std::string _tutorial = GlobalConsts::Keys::Tutorial;
    bool _stacked = false;
    bool _chemicalTutorial = false;

    // ---- handlers ----------------------------------------------------------------------------
    /// A balance of exactly 150: "BUY THE SHELF" at the shelf, step 1 (whatever the step was).
    void OnUpdateCurrency(int amount);
    /// The shelf became active: "BUY THE MACHINE" at the machine, step 2.
    void OnBuyTheShelf();
    /// The player walked into the bought shelf: the arrow goes; at step 4 the register's step
    /// follows 0.3 s later.
    void OnPlayerIsInShelf();
    /// The machine became active: "GET THE COMICS", step 3 (the arrow stays on the machine).
    void OnBuyTheMachine();
    /// The player walked into the machine: the arrow goes.
    void OnPlayepIn();
    /// The player walked into the register: the arrow goes; at step 5 "WAIT CUSTOMER".
    void OnPlayepInMachine();
    /// A customer joined the queue: step 6, all hidden, the tutorial switches itself off.
    void OnCustomer();
    /// The player's stack holds exactly three items (landed or in the air): "GO TO SHELF" at
    /// the shelf, step 4.
    void OnComicsBuy();
    /// "GO TO CASH REGISTER" at the register, step 5 (scheduled by OnPlayerIsInShelf).
    void GoToCashRegister();

    /// The saved step, -1 while there is none.
    int savedStep() const;

    /// Attaches the eight handlers.
    void onEnable() override;
    /// The start-up step (see the class comment and the step table).
    void start() override;
    /// Turns the arrow to its target, level (no tilt).
    void fixedUpdate() override;
    /// Detaches the handlers and calls off a pending register step.
    void onDisable() override;

    /// Seconds from walking into the shelf at step 4 to the register's step.
    static constexpr double kRegisterDelay = 0.3;
    /// The balance the starting pile brings after the reset to 0.
    static constexpr int kStartingMoney = 150;

private:
    void Save(int step);
    void ShowArrow(bool on);
    void ShowText(bool on);
    void SetText(const char* text);

    /// The handlers attached by onEnable, detached by onDisable.
    std::vector<ScopedSubscription> handlers_;
};

}  // namespace sp::game
