#pragma once
#include <nlohmann/json.hpp>

#include "game/characters/Character.h"
#include "game/characters/CharacterMainBaseState.h"
#include "game/characters/CharacterUpperBaseState.h"
#include "game/ui/UICharacterCanvas.h"
#include "platform/Animator.h"
#include "platform/ComponentRegistry.h"
#include "platform/Rigidbody.h"

namespace sp::game {

/// Registers the characters, the items and item places, with the names of ItemType and of the
/// character state types.
void registerCharacterComponents(ComponentRegistry& registry);

// Every character kind shows the same fields: what scene data sets, then what the game keeps.
template <class T>
ComponentRegistry::Builder<T> characterFields(ComponentRegistry& r, ComponentRegistry::Builder<T> b) {
    b.field("Body", &Character::Body)
        .field("MoveSpeed", &Character::MoveSpeed)
        .nonNegative()
        .field("AnimController", &Character::AnimController)
        .field("ItemCapacity", &Character::ItemCapacity)
        .nonNegative()
        .field("CharacterCanvas", &Character::CharacterCanvas)
        .field("ItemParent", &Character::ItemParent)
        .field("ItemRefPos", &Character::ItemRefPos)
        .field("TakeItemJumpPower", &Character::TakeItemJumpPower)
        .field("TakeItemDuration", &Character::TakeItemDuration)
        .nonNegative()
        .field("TakeItemEase", &Character::TakeItemEase)
        .shown("CurrentItem", [&r](const T& c) { return r.write(c.CurrentItem()); })
        .shown("Items", [](const T& c) { return c.Items.size(); })
        .shown("ItemsCount", [](const T& c) { return c.ItemsCount.size(); })
        .shown("CurrentState",
               [&r](const T& c) { return c.CurrentState ? r.write(c.CurrentState->Type()) : nlohmann::json(); })
        .shown("CurrentUpperState",
               [&r](const T& c) { return c.CurrentUpperState ? r.write(c.CurrentUpperState->Type()) : nlohmann::json(); })
        .readOnly("Target", &Character::Target)
        .readOnly("LookAtTarget", &Character::LookAtTarget);
    return b;
}

}  // namespace sp::game
