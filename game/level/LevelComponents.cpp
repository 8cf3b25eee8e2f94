/*
 * Tells the scene-file registry which members of the object pools and the level manager a scene
 * may set, which the state dump merely shows, and which values are refused. Each chain opens with
 * add for one type and then names its members; a modifier such as nonNegative belongs to the field
 * just before it. While a scene loads, the check on the pools runs requireKind over their template
 * fields, so that addCopy later finds the component it looks for. Pools reach the dump through
 * poolState as two numbers, not as their members.
 */
#include "game/level/LevelComponents.h"

#include <string>

#include <nlohmann/json.hpp>

#include "game/agents/Customer.h"
#include "game/agents/Employee.h"
#include "game/characters/ComicBook.h"
#include "game/characters/Figure.h"
#include "game/characters/GameCard.h"
#include "game/characters/Garbage.h"
#include "game/level/LevelManager.h"
#include "game/level/ObjectPoolingManager.h"
#include "game/stations/CashRegister.h"
#include "game/stations/Money.h"
#include "game/stations/TrashBox.h"
#include "game/characters/Player.h"
#include "platform/ComponentRegistry.h"

namespace sp::game {

namespace {

using PrefabRef = std::shared_ptr<const Prefab>;

// A pool template must carry the component of its kind, or its copies would stay in the scene
// as stray objects that no pool ever takes back: such a scene is refused while it loads, naming
// the field and the template.
template <class T>
void requireKind(const ComponentRegistry& r, const std::string& field, const PrefabRef& p, const std::string& kind) {
    // An unset template passes: the field is optional here, and makeCopy later turns it into no
    // copy at all. Only a template that exists but lacks the component is refused.
    if (p && !r.templateHas<T>(*p, true))
        throw FieldError(field + ": template \"" + p->id + "\" has no " + kind + " component on itself or a child");
}

// List form of the check: each entry is tested under its own index, counted from 0, so a bad third
// entry of Items is reported as "Items[2]". An empty list passes.
template <class T>
void requireKind(const ComponentRegistry& r, const std::string& field, const std::vector<PrefabRef>& list,
                 const std::string& kind) {
    for (std::size_t i = 0; i < list.size(); ++i) requireKind<T>(r, field + "[" + std::to_string(i) + "]", list[i], kind);
}

// A pool in the state dump: its size and how many of it are out in play.
template <class T>
nlohmann::json poolState(const std::vector<WeakRef<T>>& pool) {
    // The two numbers can differ for two reasons: a member may be switched off, or its object may
    // be gone. An expired reference still counts in the size but not as active, so the ref is
    // tested before it is followed. Ten entries with three in play give count 10 and active 3.
    int active = 0;
    for (const WeakRef<T>& ref : pool)
        if (ref && ref->gameObject()->activeInHierarchy()) ++active;
    return {{"count", pool.size()}, {"active", active}};
}

}  // namespace

void registerLevelComponents(ComponentRegistry& r) {
    using P = ObjectPoolingManager;
    // The pools themselves are filled at run time, so they are shown but cannot be set from a
    // scene. The value listed as _employeeCount is the preferences key the staff count is saved
    // under, not the count.
    r.add<P>("ObjectPoolingManager")
        .field("Items", &P::Items)
        .field("MoneyTemplate", &P::MoneyTemplate)
        .field("NonInteractableMoneyTemplate", &P::NonInteractableMoneyTemplate)
        .field("ComicBookTemplate", &P::ComicBookTemplate)
        .field("GameCardTemplate", &P::GameCardTemplate)
        .field("FigureTemplate", &P::FigureTemplate)
        .field("GarbageTemplate", &P::GarbageTemplate)
        .field("Casier", &P::Casier)
        .field("ItemParent", &P::ItemParent)
        .field("ItemCount", &P::ItemCount)
        .nonNegative()
        .field("CustomerTemplates", &P::CustomerTemplates)
        .field("EmployeeTemplate", &P::EmployeeTemplate)
        .field("AIParent", &P::AIParent)
        .shown("MoneyPool", [](const P& p) { return poolState(p.MoneyPool); })
        .shown("NonInteractableMoneyPool", [](const P& p) { return poolState(p.NonInteractableMoneyPool); })
        .shown("FigurePool", [](const P& p) { return poolState(p.FigurePool); })
        .shown("ComicBookPool", [](const P& p) { return poolState(p.ComicBookPool); })
        .shown("GameCardPool", [](const P& p) { return poolState(p.GameCardPool); })
        .shown("CustomerPool", [](const P& p) { return poolState(p.CustomerPool); })
        .shown("GarbagePool", [](const P& p) { return poolState(p.GarbagePool); })
        .shown("EmployeePool", [](const P& p) { return poolState(p.EmployeePool); })
        .readOnly("_employeeCount", &P::_employeeCount)
        .check([&r](const P& p) {
            // The base class is enough here, because these templates are only looked at;
            // GetItemFromPool finds the exact kind by casting. The templates that feed a pool are
            // held to the exact component below, since addCopy searches for that one. The lambda
            // holds the registry by reference, so the registry must outlive the check.
            requireKind<Item>(r, "Items", p.Items, "Item");
            requireKind<Money>(r, "MoneyTemplate", p.MoneyTemplate, "Money");
            requireKind<Money>(r, "NonInteractableMoneyTemplate", p.NonInteractableMoneyTemplate, "Money");
            requireKind<ComicBook>(r, "ComicBookTemplate", p.ComicBookTemplate, "ComicBook");
            requireKind<GameCard>(r, "GameCardTemplate", p.GameCardTemplate, "GameCard");
            requireKind<Figure>(r, "FigureTemplate", p.FigureTemplate, "Figure");
            requireKind<Garbage>(r, "GarbageTemplate", p.GarbageTemplate, "Garbage");
            requireKind<Customer>(r, "CustomerTemplates", p.CustomerTemplates, "Customer");
            // Employee and not its base AICharacter, although EmployeePool lists AICharacter:
            // addCopy is called with Employee for this pool.
            requireKind<Employee>(r, "EmployeeTemplate", p.EmployeeTemplate, "Employee");
        });
    // Station lists appear as sizes only. Control is read-only because OnGameStateChanged sets it
    // during play.
    r.add<LevelManager>("LevelManager")
        .field("SprCashRegister", &LevelManager::SprCashRegister)
        .field("SprGameTable", &LevelManager::SprGameTable)
        .field("SprHappy", &LevelManager::SprHappy)
        .field("SprSad", &LevelManager::SprSad)
        .field("TrashBox", &LevelManager::TrashBox)
        .shown("Shelves", [](const LevelManager& m) { return m.Shelves.size(); })
        .shown("Machines", [](const LevelManager& m) { return m.Machines.size(); })
        .shown("GameTables", [](const LevelManager& m) { return m.GameTables.size(); })
        .readOnly("CashRegister", &LevelManager::CashRegister)
        .field("Player", &LevelManager::Player)
        .field("MaxCustomerCapacity", &LevelManager::MaxCustomerCapacity)
        .nonNegative()
        .field("CustomerDelayTime", &LevelManager::CustomerDelayTime)
        .nonNegative()
        .field("HRCam", &LevelManager::HRCam)
        .readOnly("Control", &LevelManager::Control)
        .field("EmployeeCost", &LevelManager::EmployeeCost);
}

}  // namespace sp::game
