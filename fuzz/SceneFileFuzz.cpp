// Scene files from any bytes: each is refused with a SceneError whose message holds no control
// character, or it loads into a scene whose every object sits within what a level holds and
// that runs a few frames. Nothing may crash, hang, leak or abort in Box2D.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/Game.h"
#include "platform/Engine.h"
#include "platform/SceneFile.h"

namespace {

bool hasControl(const std::string& s) {
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

void checkPlaced(const sp::GameObject* o) {
    const glm::vec3 p = o->position();
    for (int i = 0; i < 3; ++i)
        if (!(std::abs(p[i]) <= sp::SceneFile::kMaxCoordinate)) __builtin_trap();
    for (const sp::GameObject* c : o->children()) checkPlaced(c);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sp::Engine engine;
    engine.log().setSink({});
    sp::game::registerComponents(engine.registry());
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const auto roots = sp::SceneFile::buildFromJson(engine, sp::SceneFile::parse(text, "fuzz.json"), "fuzz.json", "Fuzz");
        for (const sp::GameObject* r : roots) checkPlaced(r);
        engine.goLive(roots);
        for (int i = 0; i < 3; ++i) engine.step();
    } catch (const sp::SceneError& e) {
        if (hasControl(e.what())) __builtin_trap();
    }
    return 0;
}
