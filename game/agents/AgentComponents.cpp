/*
 * Describes the customer, employee and cashier to the component registry, on top of the fields
 * characterFields adds for each. The shown entries are small functions that work out a value from
 * the live component when called, such as the state of its walk or the name of what it deals with.
 * Missing things come out as JSON null, so a reader can tell "none" from a name.
 */
#include "game/agents/AgentComponents.h"

#include "game/agents/Casier.h"
#include "game/agents/Customer.h"
#include "game/agents/Employee.h"
#include "game/characters/AIMoveState.h"
#include "game/characters/CharacterComponents.h"
#include "game/characters/ItemPlacer.h"
#include "game/stations/GameTable.h"
#include "platform/GameObject.h"
#include "platform/NavMesh.h"
#include "platform/ComponentRegistry.h"

namespace sp::game {

namespace {

using nlohmann::json;

/// How the current walk's path came out: "Complete", or "Partial" / "Invalid" for a character
/// standing still in its walking state (what a designer looks for); null while not walking.
json walkPath(const Character& c) {
    // The cast gives null both for no state and for a state other than walking, so one test below
    // covers both.
    const auto* walk = dynamic_cast<const AIMoveState*>(c.CurrentState.get());
    const NavPath* path = walk ? walk->path() : nullptr;
    if (!path) return json();
    switch (path->status) {
        case NavPathStatus::Complete: return "Complete";
        case NavPathStatus::Partial: return "Partial";
        case NavPathStatus::Invalid: return "Invalid";
    }
    return json();
}

// An empty reference, or one whose component is gone, gives null instead of being followed.
json nameOf(const WeakRef<Component>& ref) { return ref ? json(ref->gameObject()->name()) : json(); }

}  // namespace

void registerAgentComponents(ComponentRegistry& r) {
    r.defineEnum<EmployeeJob>(enumNames(kEmployeeJobs));
    characterFields(r, r.add<Customer>("Customer"))
        .shown("Path", [](const Customer& c) { return walkPath(c); })
        .shown("Interactable", [](const Customer& c) { return nameOf(c.Interactable); })
        .readOnly("GameTable", &Character::GameTable)
        .readOnly("Placer", &Character::Placer);
    // The Job entry keeps a reference to the registry itself, so the registry has to outlive its
    // entries. The cleaning flag is one value per engine, so every employee shows the same one.
    characterFields(r, r.add<Employee>("Employee"))
        .shown("Path", [](const Employee& c) { return walkPath(c); })
        .shown("Interactable", [](const Employee& c) { return nameOf(c.Interactable); })
        .shown("_isAction", [](const Employee& c) { return c._isAction; })
        .shown("_isDisposeTrash", [](const Employee& c) { return Employee::_isDisposeTrash(c.engine()); })
        .shown("Job", [&r](const Employee& c) { return r.write(c.job()); })
        .shown("JobTarget", [](const Employee& c) {
            const Component* t = c.jobTarget();
            return t ? json(t->gameObject()->name()) : json();
        });
    characterFields(r, r.add<Casier>("Casier")).shown("Path", [](const Casier& c) { return walkPath(c); });
}

}  // namespace sp::game
