#include "game/agents/AgentComponents.h"

#include "game/agents/Casier.h"
#include "game/agents/Customer.h"
#include "game/agents/Employee.h"
#include "game/characters/CharacterComponents.h"
#include "platform/ComponentRegistry.h"

namespace sp::game {

void registerAgentComponents(ComponentRegistry& r) {
    characterFields(r, r.add<Customer>("Customer"));
    characterFields(r, r.add<Employee>("Employee"));
    characterFields(r, r.add<Casier>("Casier"));
}

}  // namespace sp::game
