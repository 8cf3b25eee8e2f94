#pragma once

namespace sp {
class ComponentRegistry;
}

namespace sp::game {

/// Registers the customer, the employee and the cashier with the scene-file registry.
void registerAgentComponents(ComponentRegistry& registry);

}  // namespace sp::game
