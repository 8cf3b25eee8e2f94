#pragma once
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "game/characters/ItemType.h"
#include "game/frame/ManagerBase.h"
#include "game/level/IPoolable.h"
#include "platform/Ease.h"
#include "platform/Event.h"
#include "platform/Routine.h"
#include "platform/WeakRef.h"

namespace sp {
class Animator;
class GameObject;
class Rigidbody;
}  // namespace sp

namespace sp::game {

class CharacterMainBaseState;
class CharacterUpperBaseState;
class StateBase;
class Customer;
class GameTable;
class Item;
class ItemPlacer;
class UICharacterCanvas;

/// Base of every moving body in the store (the player, customers, employees, the cashier).
///
/// Runs two state machines side by side, main body then upper body, on every physics step, and
/// carries a single-kind stack of items on its back. It is the side that reports contact with
/// stations: entering another object's trigger volume calls Interaction(this) on that object's
/// IInteractable component, leaving calls EndInteraction(this); volumes without one are ignored.
///
/// Lifecycle: awake subscribes to the game-state broadcast and to its own OnItemsChanged; every
/// onEnable puts ItemRefPos back at the stack base; start enters idle and hands free (once per
/// object, so a character reused from a pool keeps its states); the subscriptions end with it.
class Character : public ManagerBase, public IPoolable {
public:
    Character();

    WeakRef<Rigidbody> Body;  ///< moved and turned by the movement commands
    int MoveSpeed = 0;        ///< world units per second; change it with SetMoveSpeed
    /// The machines' current states (none until the first frame). Shared, by the rule of every
    /// state machine (StateBase.h): a state that switches its own machine stays alive until its
    /// code has returned. (The physics step runs them without a copy of the pointer: a state
    /// replaced while they run is kept until the step is over.)
    std::shared_ptr<CharacterMainBaseState> CurrentState;
    std::shared_ptr<CharacterUpperBaseState> CurrentUpperState;
    WeakRef<Animator> AnimController;
    int ItemCapacity = 0;  ///< stations compare it before handing over; nothing here enforces it
    glm::vec3 Target{0.0f};  ///< an AI character's destination; written only by SetTarget
    WeakRef<GameObject> LookAtTarget;  ///< what an AI character faces when it stops
    WeakRef<UICharacterCanvas> CharacterCanvas;

    /// Parent of the carried items; ItemRefPos is the marker of the stack's top, in the same
    /// local frame (scene data places it directly under ItemParent).
    WeakRef<GameObject> ItemParent;
    WeakRef<GameObject> ItemRefPos;
    /// Items that have landed on the stack, in landing order.
    std::vector<WeakRef<Item>> Items;
    /// Every item handed over and not yet taken back or cleared (landed or still in the air), in
    /// hand-over order.
    std::vector<WeakRef<Item>> ItemsCount;
    /// Raised with the new value every time CurrentItem is set, also when it did not change.
    Event<game::ItemType> OnItemsChanged;
    /// Raised at every accepted hand-over.
    Event<> OnItemsCountChanged;
    float TakeItemJumpPower = 1.0f;
    float TakeItemDuration = 1.0f;  ///< seconds of the hand-over jump and turn
    Ease TakeItemEase = Ease::OutFlash;

    /// The station (an IInteractable component) a customer or employee is meant to use.
    WeakRef<Component> Interactable;
    /// The poker table a customer was sent to, and its seat there.
    WeakRef<game::GameTable> GameTable;
    WeakRef<ItemPlacer> Placer;

    // ---- carried kind ------------------------------------------------------------------------
    game::ItemType CurrentItem() const { return _currentItem; }
    /// Stores the kind, then raises OnItemsChanged with it (always, even when unchanged).
    void CurrentItem(game::ItemType value);

    // ---- speed, capacity, animation ----------------------------------------------------------
    /// MoveSpeed = i, then SetAnimSpeed.
    void SetMoveSpeed(int i);
    void SetCapacity(int i);
    /// Animation playback speed (MoveSpeed + 8) / 10: speed 2 plays at normal speed.
    void SetAnimSpeed();
    /// Sets the animation controller's boolean `s` (no controller: nothing).
    void SetAnimState(const std::string& s, bool b);

    // ---- state machines ----------------------------------------------------------------------
    /// Exits the current main state (if any), stores `newState` and enters it with this
    /// character as owner (switchState). No test for an unchanged kind: every call makes a full
    /// transition.
    void SetCharacterState(std::shared_ptr<CharacterMainBaseState> newState);
    /// The same for the upper-body machine.
    void SetCharacterUpperState(std::shared_ptr<CharacterUpperBaseState> newState);
    /// Whether the character wants to move: here, whether the in-game joystick reads non-zero
    /// on either axis (no joystick reachable: false).
    virtual bool CheckInput();
    /// Whether the joystick's values `stick` ask for a walk: either is non-zero (Character's
    /// CheckInput, for values read already).
    static bool stickWantsMove(glm::vec2 stick) { return stick.x != 0.0f || stick.y != 0.0f; }

    // ---- carried stack -----------------------------------------------------------------------
    /// Takes `item` onto the stack: refused (nothing changes) when items have landed and it is of
    /// another kind than CurrentItem. Otherwise it becomes a child of ItemParent (keeping its
    /// world place), joins ItemsCount, jumps to ItemRefPos and turns upright over
    /// TakeItemDuration, and joins Items when the jump lands (GameEvents::OnItemPlaced);
    /// ItemRefPos rises by its Height at once. Without ItemParent or ItemRefPos the character
    /// cannot carry and takes nothing.
    virtual void AddItemList(Item* item);
    /// Gives away the top landed item of kind `itemType`, lowering ItemRefPos; it stays a child
    /// of ItemParent for the caller to move. None when nothing has landed or the kind differs.
    /// Taking the last landed item sets CurrentItem to None. The player's bubble text is hidden
    /// on every removal. A removal raises GameEvents::OnItemTaken.
    virtual Item* RemoveItemList(game::ItemType itemType);
    /// Sends every landed item back to the pools and empties both lists. CurrentItem stays, no
    /// event of the character is raised (GameEvents::OnItemTaken is, once per item returned);
    /// items still in the air are not returned and still land.
    void CleaItems();
    /// Back in the pool: items still flying to it (their jumps already stopped) go back to the
    /// pools too, so the next user starts with an empty back and nothing lands on it later; the
    /// poker table and seat of the last visit are forgotten.
    void ResetForPool() override;

    // ---- targets -----------------------------------------------------------------------------
    /// Nothing for a plain character; AICharacter stores the target and announces it.
    virtual void SetTarget(glm::vec3 target, GameObject* lookTarget);
    /// Runs InvokeTarget once after `f` seconds.
    void ChangeTarget(float f);
    /// Sets the target to the store's spawn and exit point (the pools' AIParent), no look-at.
    void InvokeTarget();

    // ---- kind hooks --------------------------------------------------------------------------
    // What the states and stations ask a character instead of testing its class. Each kind
    // answers for itself in its own class, so a new kind (another member of staff, say) is added
    // without touching the states. A decision that depends on the kind gets a hook here (or on
    // AICharacter when only path followers have it), never a cast in the caller.

    /// The walk the idle state switches to when CheckInput is true. None (here): the character
    /// never leaves idle by itself. The player walks under the joystick, AI characters follow
    /// their path.
    virtual std::shared_ptr<CharacterMainBaseState> walkState() { return nullptr; }
    /// Whether the idle state freezes the body (the player: nothing can push or turn it while it
    /// stands), giving it its own constraint flags back on exit.
    virtual bool freezesWhileIdle() const { return false; }
    /// A choice the idle state starts and waits for before it checks for a walk, or an empty
    /// routine (here) to check at once. An employee picks its next job.
    virtual Routine idleChoice() { return Routine(); }
    /// Whether the character's bubble text is its "FULL" label (the player's): taking an item
    /// off its stack hides it.
    virtual bool showsFullLabel() const { return false; }
    /// Whether walking into the bin empties the character's stack. A customer's items are its
    /// shopping: it walks through and keeps them.
    virtual bool emptiesIntoBin() const { return true; }
    /// Whether standing in an outside zone shows the zone's object (the player's view only).
    virtual bool seesOutside() const { return false; }
    /// Whether the character buys what it stands on: price pads count down for it and spend its
    /// money, and stations announce its arrival (OnPlayerIn). The player.
    virtual bool paysAtPads() const { return false; }
    /// Whether stations other than its Interactable pass it over instead of taking its items
    /// (an employee on a job elsewhere walks through).
    virtual bool keepsToItsStation() const { return false; }
    /// Whether standing at the register's desk serves the queue (the player and the cashier).
    virtual bool servesAtRegister() const { return false; }
    /// Whether, while it works the register, nobody else at the desk counts as a server (the
    /// cashier).
    virtual bool keepsRegisterAlone() const { return false; }
    /// The customer it is, or none: shelves hand their items to customers and queue them, and
    /// tables seat them. Asked for everyone inside a shelf on each of its passes.
    virtual Customer* asCustomer() { return nullptr; }

    /// The joystick's two values (horizontal, vertical) as the control reports them; zero when
    /// no joystick is reachable through the game manager's UI.
    glm::vec2 joystickInput() const;

    void OnGameStateChanged(GameState newState) override;

    void awake() override;
    void onEnable() override;
    void start() override;
    void fixedUpdate() override;
    void onTriggerEnter(GameObject* other) override;
    void onTriggerExit(GameObject* other) override;

private:
    /// Carrying something shows the carrying state, an empty back hands free; each event makes
    /// a fresh state.
    void HandleItemsChanged(game::ItemType type);
    /// Moves ItemRefPos along its own up axis by `dy`.
    void raiseRefPos(float dy);

    /// Keeps `replaced` alive until the running physics step is over, if one is running: the
    /// state may be the one whose update is on the stack.
    void keepWhileUpdating(std::shared_ptr<StateBase> replaced);

    game::ItemType _currentItem = game::ItemType::None;
    ScopedSubscription itemsChangedSub_;
    /// Inside fixedUpdate: the states replaced since it began, dropped when it returns. Running
    /// the states through the machine's own pointers spares two reference counts per character
    /// and step, which is what a copy of each pointer would cost.
    bool updating_ = false;
    std::vector<std::shared_ptr<StateBase>> replacedWhileUpdating_;
};

}  // namespace sp::game
