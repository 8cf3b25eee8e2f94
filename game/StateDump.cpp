/*
 * Turns a running engine into one JSON snapshot without stepping it. StateDump gathers the clock,
 * scene, pending calls, routines, player and prefs, then walks the object tree from the roots,
 * with object recursing into children and component adding each component's fields. Those fields
 * come from the engine's registry, so the dump follows what is registered there.
 */
#include "game/StateDump.h"

#include <functional>

#include "game/frame/GameManager.h"
#include "game/frame/UserData.h"
#include "game/frame/GlobalConsts.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"
#include "platform/SceneManager.h"
#include "platform/Ui.h"

namespace sp::game {

using nlohmann::json;

namespace {

json vec(const glm::vec3& v) { return {v.x, v.y, v.z}; }
// The scalar goes first: no rotation gives [1, 0, 0, 0].
json quat(const glm::quat& q) { return {q.w, q.x, q.y, q.z}; }

// Who a scheduled call or a routine belongs to: the object's path and the component's type.
json owner(const Object* o) {
    // The cast gives null for a null owner as well as for one that is no component, so both come
    // out as JSON null, as does a component without an object.
    const auto* c = dynamic_cast<const Component*>(o);
    if (!c || !c->gameObject()) return nullptr;
    return {{"object", c->gameObject()->path()}, {"component", c->typeName().empty() ? "(unregistered)" : c->typeName()}};
}

const char* waitName(RoutineState::Wait w) {
    switch (w) {
        case RoutineState::Wait::Nothing: return "nothing";
        case RoutineState::Wait::Frame: return "frame";
        case RoutineState::Wait::Time: return "time";
        case RoutineState::Wait::Other: return "routine";
    }
    return "?";
}

json component(Engine& engine, const Component& c) {
    // The registry's fields go in first; the keys set below replace a field of the same name.
    json j = engine.registry().dump(c);
    j["type"] = c.typeName().empty() ? "(unregistered)" : c.typeName();
    j["enabled"] = c.enabled();
    if (auto* ui = dynamic_cast<const UiElement*>(&c)) j["visible"] = ui->visible();
    if (auto* b = dynamic_cast<const UiButton*>(&c)) j["name"] = b->gameObject()->name();
    return j;
}

json object(Engine& engine, const GameObject& o) {
    json j;
    j["name"] = o.name();
    j["path"] = o.path();
    // An untagged object has no "tag" key at all, so readers must allow for its absence.
    if (!o.tag().empty()) j["tag"] = o.tag();
    j["activeSelf"] = o.activeSelf();
    j["activeInHierarchy"] = o.activeInHierarchy();
    j["position"] = vec(o.position());
    j["rotation"] = quat(o.rotation());
    j["yaw"] = o.yawDegrees();
    j["scale"] = vec(o.lossyScale());
    j["localPosition"] = vec(o.localPosition());
    j["localRotation"] = quat(o.localRotation());
    j["localScale"] = vec(o.localScale());
    // Starting from an array makes an object without components give [] and not null; the other
    // lists here do the same.
    json comps = json::array();
    for (auto& c : o.components()) comps.push_back(component(engine, *c));
    j["components"] = comps;
    json children = json::array();
    // Inactive children are not skipped; activeSelf and activeInHierarchy tell them apart.
    for (auto* ch : o.children()) children.push_back(object(engine, *ch));
    j["children"] = children;
    return j;
}

// Depth first, a parent before its children, so the first match in tree order wins; null when the
// subtree has none.
const GameObject* findTagged(const GameObject& o, const std::string& tag) {
    if (o.compareTag(tag)) return &o;
    for (auto* ch : o.children())
        if (auto* f = findTagged(*ch, tag)) return f;
    return nullptr;
}

}  // namespace

json StateDump(Engine& engine) {
    json d;
    d["time"] = engine.clock().time;
    d["frame"] = engine.clock().frame;
    d["scene"] = engine.scenes().activeScene();
    GameManager* gm = GameManager::Instance(engine);
    // Without a game manager the state is written as None, so a dump can be taken before one
    // exists.
    d["gameState"] = engine.registry().write(gm ? gm->CurrentGameState : GameState::None);
    d["currency"] = UserData::GetCurrency(engine);
    d["level"] = UserData::GetLevel(engine);
    d["scenesLoaded"] = engine.scenes().history();  // the most recent ones
    d["sceneLoads"] = engine.scenes().loadCount();

    // The level is whatever the boot and loader scenes lead to; its clock starts with its first frame.
    json levelClock = nullptr;
    const std::string& active = engine.scenes().activeScene();
    const auto started = engine.scenes().activeSceneStartTime();
    // Stays null without a start time or an active scene, and in the main and loader scenes. A
    // level started at frame time 2.0 and dumped at 5.5 gives 3.5.
    if (started && !active.empty() && active != GlobalConsts::MainSceneName && active != GlobalConsts::LoadSceneName)
        levelClock = engine.clock().frameTime - *started;
    d["levelClock"] = levelClock;

    json scheduled = json::array();
    for (const Scheduler::Listed& call : engine.scheduler().list())
        scheduled.push_back({{"owner", owner(call.owner)}, {"step", call.step}, {"due", call.due}});
    d["scheduled"] = scheduled;
    json routines = json::array();
    for (const RoutineRunner::Listed& r : engine.routines().list()) {
        json j = {{"owner", owner(r.owner)}, {"name", r.name}, {"waitingFor", waitName(r.wait)}};
        // The wake keys appear only for the wait they belong to; a routine waiting on another
        // routine has neither.
        if (r.wait == RoutineState::Wait::Time) j["wakeTime"] = r.wakeTime;
        if (r.wait == RoutineState::Wait::Frame) j["wakeFrame"] = r.wakeFrame;
        routines.push_back(j);
    }
    d["routines"] = routines;

    // The player: the object tagged "Player", with its character's fields.
    json player = nullptr;
    // The first root holding a tagged object settles it and later ones are ignored; with no match
    // the player stays null.
    for (GameObject* r : engine.roots()) {
        const GameObject* p = findTagged(*r, "Player");
        if (!p) continue;
        player = json{{"name", p->name()}, {"position", vec(p->position())}, {"yaw", p->yawDegrees()}};
        // Merges the component's registered fields beside name, position and yaw; a field with one
        // of those names replaces the value set above.
        for (auto& c : p->components())
            if (c->typeName() == "Player") player.update(engine.registry().dump(*c));
        break;
    }
    d["player"] = player;

    json prefs = json::object();
    for (auto& [k, v] : engine.prefs().entries()) prefs[k] = v;
    d["prefs"] = prefs;

    json objects = json::array();
    for (GameObject* r : engine.roots()) objects.push_back(object(engine, *r));
    d["objects"] = objects;
    return d;
}

}  // namespace sp::game
