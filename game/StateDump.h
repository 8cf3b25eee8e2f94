#pragma once
#include <nlohmann/json.hpp>

namespace sp {
class Engine;
}

namespace sp::game {

/// A JSON picture of the running game, for tests and level designers: game time, state, money
/// and level; the player; every prefs key; and the scene tree with every object's placement and
/// its components' fields (texts with their string and whether they show, images with their
/// sprite and colour, buttons by name). What a player would see can be read from it alone.
nlohmann::json StateDump(Engine& engine);

}  // namespace sp::game
