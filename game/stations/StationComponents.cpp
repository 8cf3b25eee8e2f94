/*
 * Binds members of the station classes to text names in a component registry, for scene files and
 * state dumps. registerStationComponents is the entry point: it defines the state enum, then adds
 * one builder per class and chains that class's entries on it. Entries made with field and
 * readOnly point at a member, while those made with shown run a small function on a const station
 * to compute a value. The helpers turn references that may have died into names, text or null for
 * those functions.
 */
#include "game/stations/StationComponents.h"

#include <functional>

#include <nlohmann/json.hpp>

#include "game/agents/Casier.h"
#include "game/agents/Customer.h"
#include "game/characters/Player.h"
#include "game/characters/Item.h"
#include "game/characters/ItemPlacer.h"
#include "game/stations/CashRegister.h"
#include "game/stations/Door.h"
#include "game/stations/GameTable.h"
#include "game/stations/HROffice.h"
#include "game/stations/HireCasier.h"
#include "game/stations/InteractableState.h"
#include "game/stations/Machine.h"
#include "game/stations/ManagerOffice.h"
#include "game/stations/Money.h"
#include "game/stations/Outside.h"
#include "game/stations/Shelf.h"
#include "game/stations/TrashBox.h"
#include "game/stations/UpgradeMachine.h"
#include "game/ui/UIShelfCanvas.h"
#include "platform/Animator.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/ParticleEffect.h"
#include "platform/Ui.h"

namespace sp::game {

namespace {

using nlohmann::json;

/// Names of the live objects in a list of references, in list order (state dumps).
template <class T>
json names(const std::vector<WeakRef<T>>& list) {
    // Starting from array() makes an empty list dump as [], where a default json would be null.
    // Dead references are skipped, so three entries with the middle one destroyed give two names,
    // and a position in the result need not match the index in the list.
    json out = json::array();
    for (const WeakRef<T>& ref : list)
        if (ref) out.push_back(ref->gameObject()->name());
    return out;
}

/// What a station's "FULL" sign shows: "FULL" while it is up, "" while it is down.
json sign(const WeakRef<UIShelfCanvas>& canvas) {
    // Null means that there is no sign to read, which keeps that case apart from the "" of a sign
    // that is down. The text comes from the label itself, so a changed wording shows up here too.
    if (!canvas || !canvas->TxtFull) return json();
    const UiText& txt = *canvas->TxtFull;
    return txt.gameObject()->activeInHierarchy() ? json(txt.text) : json("");
}

/// What a label shows; null without one.
json label(const WeakRef<UiText>& txt) { return txt ? json(txt->text) : json(); }

/// The fields the three staff pads share, after `between` (each pad's own fields that come
/// between the saved keys and the price pad in its declaration order).
template <class T>
void staffPadFields(ComponentRegistry::Builder<T>& b, const std::function<void(ComponentRegistry::Builder<T>&)>& between) {
    b.field("CurrentState", &T::CurrentState)
        .field("Cost", &T::Cost)
        .nonNegative()
        .readOnly("_currentstateInt", &T::_currentstateInt)
        .readOnly("_costInt", &T::_costInt);
    // The chain is cut here so that the pad's own entries land in the middle. For HROffice the
    // order becomes NextObject, CurrentState, Cost, _currentstateInt, _costInt, Active, Passive
    // and so on. The call is unconditional, so between must hold a function: an empty
    // std::function would throw std::bad_function_call.
    between(b);
    b.field("Passive", &T::Passive)
        .field("TxtCost", &T::TxtCost)
        .field("MoneyVfx", &T::MoneyVfx)
        .field("AnimController", &T::AnimController)
        .shown("_player", [](const T& pad) { return pad._player ? json(pad._player->gameObject()->name()) : json(); })
        .field("PadFill", &T::PadFill)
        .shown("Label", [](const T& pad) { return label(pad.TxtCost); });
}

}  // namespace

// Scene files go by the strings, while the member pointers are checked by the compiler. Renaming a
// member therefore fails to build until it is changed here, but changing a string still compiles
// and leaves existing scenes with a name that is no longer registered.
void registerStationComponents(ComponentRegistry& r) {
    r.defineEnum<InteractableState>(enumNames(kInteractableStates));

    r.add<Machine>("Machine")
        .field("NextObject", &Machine::NextObject)
        .field("AITarget", &Machine::AITarget)
        .field("AnimController", &Machine::AnimController)
        .field("Cost", &Machine::Cost)
        .field("Passive", &Machine::Passive)
        .field("Active", &Machine::Active)
        .field("TxtCost", &Machine::TxtCost)
        .field("CurrentState", &Machine::CurrentState)
        .field("Type", &Machine::Type)
        .field("ID", &Machine::ID)
        .field("ItemPlacer", &Machine::ItemPlacer)
        .shown("Items", [](const Machine& m) { return m.Items.size(); })
        .field("MoneyVfx", &Machine::MoneyVfx)
        .field("Canvas", &Machine::Canvas)
        .field("PadFill", &Machine::PadFill)
        .field("_removeItemDuration", &Machine::_removeItemDuration)
        .nonNegative()
        .field("_capacity", &Machine::_capacity)
        .nonNegative()
        .field("_produceItemDuration", &Machine::_produceItemDuration)
        .nonNegative()
        .shown("_characters", [](const Machine& m) { return names(m._characters); })
        .shown("FULL", [](const Machine& m) { return sign(m.Canvas); });

    // Items counts the entries of a list of weak references, including one whose item was
    // destroyed, while Customers and _characters pass through names(), which drops dead ones.
    // Capacity is the length of the slot list, so six entries in ItemPlacerList show as 6, and a
    // scene changes the capacity by changing that list.
    r.add<Shelf>("Shelf")
        .field("NextObject", &Shelf::NextObject)
        .field("AnimController", &Shelf::AnimController)
        .field("Cost", &Shelf::Cost)
        .field("Passive", &Shelf::Passive)
        .field("Active", &Shelf::Active)
        .field("ID", &Shelf::ID)
        .field("CurrentItem", &Shelf::CurrentItem)
        .field("ItemPlacerList", &Shelf::ItemPlacerList)
        .shown("Items", [](const Shelf& s) { return s.Items.size(); })
        .shown("Capacity", [](const Shelf& s) { return s.ItemPlacerList.size(); })
        .shown("Customers", [](const Shelf& s) { return names(s.Customers); })
        .field("AITarget", &Shelf::AITarget)
        .field("CustomerCapacity", &Shelf::CustomerCapacity)
        .nonNegative()
        .shown("_characters", [](const Shelf& s) { return names(s._characters); })
        .field("CurrentState", &Shelf::CurrentState)
        .field("TxtCost", &Shelf::TxtCost)
        .field("ShelfCanvas", &Shelf::ShelfCanvas)
        .field("MoneyVfx", &Shelf::MoneyVfx)
        .field("PadFill", &Shelf::PadFill)
        .shown("FULL", [](const Shelf& s) { return sign(s.ShelfCanvas); });

    // The scene's Cost is the base of the later prices: awake copies it to _cost, and PurchaseFrom
    // adds to that copy. With a Cost of 100, buying from levels 1, 2 and 3 sets the next price to
    // 350, 600 and 850 while the top level is not reached. _upgradeCount and _costInt hold key
    // names built from ID in awake, not numbers.
    r.add<UpgradeMachine>("UpgradeMachine")
        .field("Machine", &UpgradeMachine::Machine)
        .field("UpgradeCount", &UpgradeMachine::UpgradeCount)
        .field("Cost", &UpgradeMachine::Cost)
        .nonNegative()
        .field("AnimController", &UpgradeMachine::AnimController)
        .readOnly("_cost", &UpgradeMachine::_cost)
        .field("TxtCost", &UpgradeMachine::TxtCost)
        .field("ID", &UpgradeMachine::ID)
        .readOnly("_upgradeCount", &UpgradeMachine::_upgradeCount)
        .readOnly("_costInt", &UpgradeMachine::_costInt)
        .field("TxtLevel", &UpgradeMachine::TxtLevel)
        .shown("Label", [](const UpgradeMachine& u) { return label(u.TxtCost); });

    {
        auto b = r.add<HireCasier>("HireCasier");
        b.field("NextObject", &HireCasier::NextObject).field("Casier", &HireCasier::Casier);
        // The template argument has to be written out: a lambda is not a std::function, so T could
        // not be deduced from it. The builder has a name because the helper takes it by non-const
        // reference.
        staffPadFields<HireCasier>(b, [](auto&) {});
    }
    {
        auto b = r.add<HROffice>("HROffice");
        b.field("NextObject", &HROffice::NextObject);
        staffPadFields<HROffice>(b, [](auto& x) { x.field("Active", &HROffice::Active); });
    }
    {
        auto b = r.add<ManagerOffice>("ManagerOffice");
        b.field("NextObject", &ManagerOffice::NextObject);
        staffPadFields<ManagerOffice>(b, [](auto& x) { x.field("Active", &ManagerOffice::Active); });
    }

    r.add<CashRegister>("CashRegister")
        .shown("Customers", [](const CashRegister& c) { return names(c.Customers); })
        .shown("Characters", [](const CashRegister& c) { return names(c.Characters); })
        .field("CustomerPlacer", &CashRegister::CustomerPlacer)
        .field("CasierPlacer", &CashRegister::CasierPlacer)
        .shown("Moneys", [](const CashRegister& c) { return c.billsLying(); })
        .field("Canvas", &CashRegister::Canvas)
        .field("_moneyPlacer", &CashRegister::_moneyPlacer)
        .shown("SlotsTaken",
               [](const CashRegister& c) {
                   int n = 0;
                   // && binds tighter than ?:, so a dead slot reference adds 0 and IsItFull is not
                   // read through it. Four slots with one destroyed and two full give 2.
                   for (const WeakRef<ItemPlacer>& slot : c._moneyPlacer) n += slot && slot->IsItFull ? 1 : 0;
                   return n;
               })
        .shown("FULL", [](const CashRegister& c) { return sign(c.Canvas); });
    // _removeItemDuration is tested twice: nonNegative() still lets 0 through, and the check at
    // the end stops it. Written as !(x > 0), that check also refuses NaN, which a test for x <= 0
    // would let pass.
    r.add<GameTable>("GameTable")
        .field("NextObject", &GameTable::NextObject)
        .field("AnimController", &GameTable::AnimController)
        .field("EmployeePlacer", &GameTable::EmployeePlacer)
        .field("Cost", &GameTable::Cost)
        .nonNegative()
        .field("Passive", &GameTable::Passive)
        .field("Active", &GameTable::Active)
        .field("TxtCost", &GameTable::TxtCost)
        .field("CustomerPlacers", &GameTable::CustomerPlacers)
        .shown("SeatsTaken", [](const GameTable& t) { return t.seatsTaken(); })
        .shown("Garbages", [](const GameTable& t) { return t.Garbages.size(); })
        .shown("Customers", [](const GameTable& t) { return names(t.Customers); })
        .shown("_player",
               [](const GameTable& t) {
                   const Character* c = t.rememberedCharacter();
                   return c ? json(c->gameObject()->name()) : json();
               })
        .field("Canvas", &GameTable::Canvas)
        .field("CurrentState", &GameTable::CurrentState)
        .field("MoneyVfx", &GameTable::MoneyVfx)
        .field("_removeItemDuration", &GameTable::_removeItemDuration)
        .nonNegative()
        .field("ID", &GameTable::ID)
        .field("PadFill", &GameTable::PadFill)
        .shown("FULL", [](const GameTable& t) { return sign(t.Canvas); })
        .check([](const GameTable& t) {
            // A beat of no time would hand over a piece every frame.
            if (!(t._removeItemDuration > 0.0f))
                throw FieldError("_removeItemDuration: the table's tick needs a period above 0 seconds");
        });
    // The count is taken from the raw list, so a listed character that was destroyed still counts,
    // while a customer standing inside does not.
    r.add<TrashBox>("TrashBox")
        .shown("_characters", [](const TrashBox& t) { return t._characters.size(); })
        .field("ItemParent", &TrashBox::ItemParent)
        .field("AITarget", &TrashBox::AITarget);
    r.add<Door>("Door")
        .field("Left", &Door::Left)
        .field("Right", &Door::Right)
        .shown("_characters", [](const Door& d) { return d._characters.size(); })
        .readOnly("isDoorOpen", &Door::isDoorOpen);
    r.add<Outside>("Outside").field("OutsideObject", &Outside::OutsideObject);
    r.add<Money>("Money")
        .field("PickupVolume", &Money::PickupVolume)
        .readOnly("CashRegister", &Money::CashRegister)
        .shown("PickingUp", [](const Money& m) { return m.pickingUp(); })
        .readOnly("ItemPlacer", &Money::ItemPlacer);
}

}  // namespace sp::game
