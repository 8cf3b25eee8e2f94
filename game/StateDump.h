#pragma once
#include <nlohmann/json.hpp>

namespace sp {
class Engine;
}

namespace sp::game {

/// A JSON picture of the running game, for tests and level designers. What a player would see
/// can be read from it alone; black-box tests read it instead of the code.
///
///   time, frame        the game clock (seconds) and the frames run
///   scene              the scene loaded last; scenesLoaded: the most recent scenes loaded (up to
///                      SceneManager::kHistoryKept), in order; sceneLoads: how many loads in all
///   levelClock         game seconds since the first frame of the level scene (the active
///                      scene, unless it is the boot or the loader scene); null before that
///                      frame and while no level is up
///   gameState, currency, level
///   player             the object tagged "Player": name, position, yaw, its Player fields
///   prefs              every saved key
///   scheduled          pending scheduled calls in the order they will run:
///                      {owner: {object: path, component: type}, step, due}
///   routines           running routines in start order: {owner, name (the coroutine function),
///                      waitingFor: frame | time | routine | nothing, wakeTime / wakeFrame}
///   objects            the scene tree: per object its name, path, tag, activity, world position,
///                      rotation ([w, x, y, z]), yaw and scale, local position, rotation and
///                      scale, and its components' fields (texts with their string and whether
///                      they show, images with their sprite and colour, buttons by name)
nlohmann::json StateDump(Engine& engine);

}  // namespace sp::game
