#include "game/level/LevelChecker.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include "game/Game.h"
#include "game/agents/Casier.h"
#include "game/agents/Customer.h"
#include "game/characters/ComicBook.h"
#include "game/characters/Figure.h"
#include "game/characters/GameCard.h"
#include "game/characters/Garbage.h"
#include "game/characters/Item.h"
#include "game/characters/ItemPlacer.h"
#include "game/characters/Player.h"
#include "game/frame/GlobalConsts.h"
#include "game/frame/SceneLoader.h"
#include "game/level/LevelManager.h"
#include "game/level/ObjectPoolingManager.h"
#include "game/stations/CashRegister.h"
#include "game/stations/GameTable.h"
#include "game/stations/HROffice.h"
#include "game/stations/HireCasier.h"
#include "game/stations/Machine.h"
#include "game/stations/ManagerOffice.h"
#include "game/stations/Money.h"
#include "game/stations/Shelf.h"
#include "game/stations/TrashBox.h"
#include "game/stations/UpgradeMachine.h"
#include "game/ui/SpriteNames.h"
#include "game/ui/TutorialManager.h"
#include "game/ui/UICharacterCanvas.h"
#include "platform/Collider.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/NavMesh.h"
#include "platform/Navigation.h"
#include "platform/SceneFile.h"
#include "platform/Ui.h"

namespace sp::game {

using nlohmann::json;

std::string LevelProblem::text() const {
    return object.empty() ? file + ": " + message : file + ": " + object + ": " + message;
}

namespace {

// Where in the file the loader stopped, and why.
std::string refusal(const SceneError& e) { return (e.location().empty() ? "" : e.location() + ": ") + e.reason(); }

std::string vecText(const glm::vec3& v) { return fmt::format("({:g}, {:g}, {:g})", v.x, v.y, v.z); }

const char* kindName(ItemType t) {
    const ItemTypeInfo* row = enumRow(kItemTypes, t);
    return row ? row->name : "?";
}

/// Every component of class T on `o` and under it, depth first.
template <class T>
void collect(const GameObject* o, std::vector<T*>& out) {
    for (T* c : o->getComponents<T>()) out.push_back(c);
    for (const GameObject* ch : o->children()) collect<T>(ch, out);
}

// ---- the scene being checked -------------------------------------------------------------------

/// One scene file built as the loader builds it, with a copy of each of its templates beside
/// it, in an engine of its own that never runs a frame.
class Scene {
public:
    explicit Scene(std::string file) : file_(std::move(file)) { registerComponents(engine_.registry()); }
    ~Scene() {
        engine_.discardStaged(roots_);
        engine_.discardStaged(templateRoots_);
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /// Builds `doc`; false (and the loader's refusal as a problem) when the loader refuses it.
    bool load(const json& doc) {
        try {
            roots_ = SceneFile::buildFromJson(engine_, doc, file_, sceneName());
        } catch (const SceneError& e) {
            problems_.push_back({file_, "", "load", "the game refuses this file: " + refusal(e)});
            return false;
        }
        engine_.discardStaged(roots_);
        roots_.clear();
        // Again, with every template as an object of the scene (its ids renamed so they neither
        // clash with the scene's nor with the template's own): references from a template to the
        // scene resolve as the pools' copies would, and the copies can be read like any object.
        json both = doc;
        json& objects = both["objects"];
        if (!objects.is_array()) objects = json::array();
        const std::size_t sceneCount = objects.size();
        std::vector<std::string> ids;
        if (doc.contains("templates"))
            for (const json& t : doc["templates"]) {
                ids.push_back(t["id"].get<std::string>());
                objects.push_back(renamedCopy(t, ids.back()));
            }
        std::vector<GameObject*> built;
        try {
            built = SceneFile::buildFromJson(engine_, both, file_, sceneName());
        } catch (const SceneError& e) {
            problems_.push_back({file_, "", "load", "its templates cannot be built beside the scene: " + refusal(e)});
            return false;
        }
        roots_.assign(built.begin(), built.begin() + static_cast<std::ptrdiff_t>(sceneCount));
        for (std::size_t i = sceneCount; i < built.size(); ++i) {
            templateRoots_.push_back(built[i]);
            templates_[ids[i - sceneCount]] = built[i];
            templateOf_[built[i]] = ids[i - sceneCount];
        }
        return true;
    }

    const std::string& file() const { return file_; }
    Engine& engine() { return engine_; }
    std::vector<LevelProblem>& problems() { return problems_; }

    /// Every component of class T on the scene's objects (not the templates'), in scene order,
    /// switched on or not.
    template <class T>
    std::vector<T*> all() const {
        std::vector<T*> out;
        for (GameObject* r : roots_) collect<T>(r, out);
        return out;
    }
    /// The same over the scene and every template's copy.
    template <class T>
    std::vector<T*> everywhere() const {
        std::vector<T*> out = all<T>();
        for (GameObject* r : templateRoots_) collect<T>(r, out);
        return out;
    }
    /// The copy of template `p` (nullptr for none).
    GameObject* copyOf(const std::shared_ptr<const Prefab>& p) const {
        if (!p) return nullptr;
        auto it = templates_.find(p->id);
        return it == templates_.end() ? nullptr : it->second;
    }
    /// The first of the scene's components of class T, or nullptr.
    template <class T>
    T* first() const {
        auto v = all<T>();
        return v.empty() ? nullptr : v.front();
    }

    /// Where an object is, as a designer reads it: its path of names, and the template it is a
    /// copy of when it is one.
    std::string where(const GameObject* o) const {
        if (!o) return "";
        const GameObject* root = o;
        while (root->parent()) root = root->parent();
        auto it = templateOf_.find(root);
        return it == templateOf_.end() ? o->path() : "template \"" + it->second + "\": " + o->path();
    }
    std::string where(const Component* c) const { return c ? where(c->gameObject()) : ""; }

    /// The check that runs now: what follows is reported under its name.
    void startCheck(const char* name) { check_ = name; }
    void report(const GameObject* o, std::string message) {
        problems_.push_back({file_, where(o), check_, std::move(message)});
    }
    void report(const Component* c, std::string message) { report(c ? c->gameObject() : nullptr, std::move(message)); }

    /// Whether `o` is shown when the scene starts (itself and every parent switched on).
    static bool shownAtStart(const GameObject* o) {
        for (; o; o = o->parent())
            if (!o->activeSelf()) return false;
        return true;
    }
    /// Depth-first scene order of the scene's objects (the order first frames run in).
    int orderOf(const GameObject* o) const {
        int i = 0, found = -1;
        std::function<void(const GameObject*)> walk = [&](const GameObject* g) {
            if (g == o) found = i;
            ++i;
            for (const GameObject* c : g->children()) walk(c);
        };
        for (const GameObject* r : roots_) walk(r);
        return found;
    }

private:
    std::string sceneName() const { return std::filesystem::path(file_).stem().string(); }

    static json renamedCopy(const json& t, const std::string& templateId) {
        std::unordered_set<std::string> own;
        std::function<void(const json&)> gather = [&](const json& o) {
            if (!o.is_object()) return;
            if (auto id = o.find("id"); id != o.end() && id->is_string()) own.insert(id->get<std::string>());
            if (auto ch = o.find("children"); ch != o.end() && ch->is_array())
                for (const json& c : *ch) gather(c);
        };
        gather(t);
        const std::string prefix = "template:" + templateId + ":";
        json copy = t;
        std::function<void(json&, bool)> rename = [&](json& j, bool isObject) {
            if (j.is_object()) {
                if (isObject)
                    if (auto id = j.find("id"); id != j.end() && id->is_string()) *id = prefix + id->get<std::string>();
                if (j.size() == 1 && j.contains("ref") && j["ref"].is_string() &&
                    own.count(j["ref"].get<std::string>()))
                    j["ref"] = prefix + j["ref"].get<std::string>();
                for (auto& [k, v] : j.items()) {
                    if (k == "children" && v.is_array())
                        for (json& c : v) rename(c, true);
                    else if (k != "id")
                        rename(v, false);
                }
            } else if (j.is_array()) {
                for (json& e : j) rename(e, false);
            }
        };
        rename(copy, true);
        return copy;
    }

    std::string file_;
    Engine engine_;
    std::vector<GameObject*> roots_, templateRoots_;
    std::unordered_map<std::string, GameObject*> templates_;
    std::unordered_map<const GameObject*, std::string> templateOf_;
    std::vector<LevelProblem> problems_;
    const char* check_ = "";
};

// ---- shared geometry ---------------------------------------------------------------------------

/// Whether the floor-plane point `p` lies in one of `o`'s trigger volumes; false when it has
/// none (`any` says whether it has one).
bool inTrigger(const GameObject& o, const glm::vec3& p, bool& any) {
    any = false;
    for (const Collider* c : o.getComponents<Collider>()) {
        if (!c->isTrigger) continue;
        any = true;
        if (const auto* box = dynamic_cast<const BoxCollider*>(c)) {
            const glm::vec3 local = o.inverseTransformPoint(p) - box->center;
            if (std::abs(local.x) <= std::abs(box->size.x) * 0.5f && std::abs(local.z) <= std::abs(box->size.z) * 0.5f)
                return true;
        } else if (const auto* circle = dynamic_cast<const CircleCollider*>(c)) {
            const glm::vec3 s = o.lossyScale();
            const glm::vec3 centre = o.transformPoint(circle->center);
            const float r = circle->radius * std::max(std::abs(s.x), std::abs(s.z));
            if (glm::length(glm::vec2(p.x - centre.x, p.z - centre.z)) <= r) return true;
        }
    }
    return false;
}

/// The spot the k-th queued customer is sent to: the queue's end marker moved k units along
/// its parent's +z, as the register moves it.
glm::vec3 queueSpot(const GameObject& marker, int k) {
    const glm::vec3 local = marker.localPosition() + glm::vec3(0.0f, 0.0f, static_cast<float>(k));
    return marker.parent() ? marker.parent()->transformPoint(local) : local;
}

// ---- the checks --------------------------------------------------------------------------------

// Ids make saved keys unique per class; the offices, the register, the pools and the tutorial
// save under fixed keys, so a level holds one of each.
void checkIds(Scene& s) {
    auto unique = [&s](const char* cls, auto list) {
        std::map<int, const Component*> seen;
        for (const auto* c : list) {
            auto [it, fresh] = seen.emplace(c->ID, c);
            if (!fresh)
                s.report(c,
                         fmt::format("{} ID {} is also the ID of {}: their saved progress would share keys", cls, c->ID,
                                     s.where(it->second)));
        }
    };
    unique("Machine", s.all<Machine>());
    unique("Shelf", s.all<Shelf>());
    unique("GameTable", s.all<GameTable>());
    unique("UpgradeMachine", s.all<UpgradeMachine>());

    auto single = [&s](const char* cls, auto list, const char* why) {
        for (std::size_t i = 1; i < list.size(); ++i)
            s.report(list[i], fmt::format("a second {} (the first is {}): {}", cls, s.where(list[0]), why));
    };
    single("CashRegister", s.all<CashRegister>(), "the level has one register, and its bills are saved under one key");
    single("HireCasier", s.all<HireCasier>(), "the cashier pad saves under fixed keys");
    single("HROffice", s.all<HROffice>(), "the HR office saves under fixed keys");
    single("ManagerOffice", s.all<ManagerOffice>(), "the manager office saves under fixed keys");
    single("LevelManager", s.all<LevelManager>(), "the game finds one level manager");
    single("ObjectPoolingManager", s.all<ObjectPoolingManager>(), "the game finds one set of pools");
    single("TutorialManager", s.all<TutorialManager>(), "the tutorial's step is saved under one key");
}

enum class Need {
    Set,      // a reference that must point somewhere
    Filled,   // a list that must hold at least one entry, every entry set
    Entries,  // a list that may be empty, but with no unset entry
};

struct RequiredField {
    const char* type;
    const char* field;
    Need need;
};

// What each class reads during play without a fallback. Decorations the code does without when
// they are missing (the pads' fill, the upgrade pad's level label) are left out.
const std::vector<RequiredField>& requiredFields() {
    static const std::vector<RequiredField> table = [] {
        std::vector<RequiredField> t = {
            {"Machine", "NextObject", Need::Entries},
            {"Machine", "AITarget", Need::Set},
            {"Machine", "AnimController", Need::Set},
            {"Machine", "Passive", Need::Set},
            {"Machine", "Active", Need::Set},
            {"Machine", "TxtCost", Need::Set},
            {"Machine", "ItemPlacer", Need::Set},
            {"Machine", "MoneyVfx", Need::Set},
            {"Machine", "Canvas", Need::Set},
            {"Shelf", "NextObject", Need::Entries},
            {"Shelf", "AnimController", Need::Set},
            {"Shelf", "Passive", Need::Set},
            {"Shelf", "Active", Need::Set},
            {"Shelf", "ItemPlacerList", Need::Filled},
            {"Shelf", "AITarget", Need::Set},
            {"Shelf", "TxtCost", Need::Set},
            {"Shelf", "ShelfCanvas", Need::Set},
            {"Shelf", "MoneyVfx", Need::Set},
            {"GameTable", "NextObject", Need::Entries},
            {"GameTable", "AnimController", Need::Set},
            {"GameTable", "EmployeePlacer", Need::Set},
            {"GameTable", "Passive", Need::Set},
            {"GameTable", "Active", Need::Set},
            {"GameTable", "TxtCost", Need::Set},
            {"GameTable", "CustomerPlacers", Need::Filled},
            {"GameTable", "Canvas", Need::Set},
            {"GameTable", "MoneyVfx", Need::Set},
            {"UpgradeMachine", "Machine", Need::Set},
            {"UpgradeMachine", "AnimController", Need::Set},
            {"UpgradeMachine", "TxtCost", Need::Set},
            {"HireCasier", "NextObject", Need::Entries},
            {"HireCasier", "Casier", Need::Set},
            {"CashRegister", "CustomerPlacer", Need::Set},
            {"CashRegister", "CasierPlacer", Need::Set},
            {"CashRegister", "Canvas", Need::Set},
            {"CashRegister", "_moneyPlacer", Need::Filled},
            {"TrashBox", "ItemParent", Need::Set},
            {"Door", "Left", Need::Set},
            {"Door", "Right", Need::Set},
            {"Outside", "OutsideObject", Need::Set},
            {"LevelManager", "TrashBox", Need::Set},
            {"LevelManager", "Player", Need::Set},
            {"LevelManager", "HRCam", Need::Set},
            {"ObjectPoolingManager", "Items", Need::Filled},
            {"ObjectPoolingManager", "MoneyTemplate", Need::Set},
            {"ObjectPoolingManager", "NonInteractableMoneyTemplate", Need::Set},
            {"ObjectPoolingManager", "ComicBookTemplate", Need::Set},
            {"ObjectPoolingManager", "GameCardTemplate", Need::Set},
            {"ObjectPoolingManager", "FigureTemplate", Need::Set},
            {"ObjectPoolingManager", "GarbageTemplate", Need::Set},
            {"ObjectPoolingManager", "ItemParent", Need::Set},
            {"ObjectPoolingManager", "CustomerTemplates", Need::Filled},
            {"ObjectPoolingManager", "EmployeeTemplate", Need::Set},
            {"ObjectPoolingManager", "AIParent", Need::Set},
            {"Player", "CharacterCanvas", Need::Set},
            {"Customer", "CharacterCanvas", Need::Set},
            {"UICharacterCanvas", "Character", Need::Set},
            {"UIShelfCanvas", "TxtFull", Need::Set},
            {"TutorialManager", "TutorialArrow", Need::Set},
            {"TutorialManager", "Money", Need::Set},
            {"TutorialManager", "BookShelf", Need::Set},
            {"TutorialManager", "ComicMachine", Need::Set},
            {"TutorialManager", "CashRegister", Need::Set},
            {"TutorialManager", "TxtTutorial", Need::Set},
            {"GameManager", "UIManager", Need::Set},
            {"SceneLoader", "allScenes", Need::Filled},
            {"UIMainMenuGroup", "BtnTapToStart", Need::Set},
            {"UILevelComplateGroup", "BtnNextLevel", Need::Set},
            {"UIGameOverMenuGroup", "BtnGameOver", Need::Set},
            {"UIAlwaysOnGroup", "TxtCurrency", Need::Set},
            {"UIInGameGroup", "HROffice", Need::Set},
            {"UIInGameGroup", "ManagerOffice", Need::Set},
            {"UIInGameGroup", "Joystick", Need::Set},
        };
        for (const char* pad : {"HireCasier", "HROffice", "ManagerOffice"})
            for (const char* f : {"Passive", "TxtCost", "MoneyVfx", "AnimController"}) t.push_back({pad, f, Need::Set});
        for (const char* office : {"HROffice", "ManagerOffice"}) t.push_back({office, "Active", Need::Set});
        for (const char* who : {"Player", "Customer", "Employee", "Casier"})
            for (const char* f : {"Body", "AnimController", "ItemParent", "ItemRefPos"})
                t.push_back({who, f, Need::Set});
        for (const char* g : {"MainMenuGroup", "StartupAnimGroup", "InGameGroup", "PauseMenuGroup",
                              "LevelComplateGroup", "GameOverMenuGroup", "AlwaysOnGroup"})
            t.push_back({"UIManager", g, Need::Set});
        for (const char* f :
             {"TxtEmploteeCost", "TxtMovespeedCost", "TxtCapacityCost", "BtnBuyCapacity", "BtnBuyMoveSpeed",
              "BtnBuyEmployee", "BtnClose", "ImgEmployeeBar1", "ImgEmployeeBar2", "ImgEmployeeBar3", "ImgCapacityBar1",
              "ImgCapacityBar2", "ImgCapacityBar3", "ImgMoveSpeedBar1", "ImgMoveSpeedBar2", "ImgMoveSpeedBar3"})
            t.push_back({"UIHROfficePanel", f, Need::Set});
        for (const char* f :
             {"TxtMovespeedCost", "TxtCapacityCost", "BtnBuyCapacity", "BtnBuyMoveSpeed", "BtnClose", "ImgCapacityBar1",
              "ImgCapacityBar2", "ImgCapacityBar3", "ImgMoveSpeedBar1", "ImgMoveSpeedBar2", "ImgMoveSpeedBar3"})
            t.push_back({"UIUManagerPanel", f, Need::Set});
        return t;
    }();
    return table;
}

// Every reference the code reads is set; a level has the stations the level manager and the
// shelves look up at run time.
void checkReferences(Scene& s) {
    const ComponentRegistry& registry = s.engine().registry();
    for (const Component* c : s.everywhere<Component>()) {
        const ComponentRegistry::Type* type = registry.find(c->typeName());
        if (!type) continue;
        // One line per component: the unset references in table order, then each faulty list.
        std::vector<std::string> unset;
        for (const RequiredField& req : requiredFields()) {
            if (c->typeName() != req.type) continue;
            const ComponentRegistry::Field* field = type->field(req.field);
            if (!field) continue;
            const json v = field->get(*c);
            if (req.need == Need::Set) {
                if (v.is_null()) unset.push_back(req.field);
                continue;
            }
            if (!v.is_array()) continue;
            if (req.need == Need::Filled && v.empty())
                s.report(c, fmt::format("{}.{} is empty", req.type, req.field));
            for (std::size_t i = 0; i < v.size(); ++i)
                if (v[i].is_null() || (v[i].is_string() && v[i].get<std::string>().empty()))
                    s.report(c, fmt::format("{}.{}[{}] is not set", req.type, req.field, i));
        }
        if (unset.empty()) continue;
        std::string list;
        for (std::size_t i = 0; i < unset.size(); ++i)
            list += (i == 0 ? "" : i + 1 == unset.size() ? " and " : ", ") + unset[i];
        s.report(c, fmt::format("{}.{} {} not set", c->typeName(), list, unset.size() == 1 ? "is" : "are"));
    }

    // The bubbles: the player's says "FULL" in its text, a customer's shows the wanted item.
    for (const Player* p : s.everywhere<Player>())
        if (const UICharacterCanvas* b = p->CharacterCanvas.get(); b && !b->TxtItemAmount)
            s.report(b, "the player's bubble has no TxtItemAmount: a machine says \"FULL\" there");
    for (const Customer* c : s.everywhere<Customer>())
        if (const UICharacterCanvas* b = c->CharacterCanvas.get(); b && !b->ImgItem)
            s.report(b, "a customer's bubble has no ImgItem: it shows the item the customer wants");

    const LevelManager* level = s.first<LevelManager>();
    if (!level) return;
    if (!s.first<ObjectPoolingManager>())
        s.report(level,
                 "the level has no ObjectPoolingManager: nothing makes its items, bills and people");
    if (!s.first<CashRegister>())
        s.report(level, "the level has no CashRegister: shelves send their customers to it");
    if (!s.first<Player>()) s.report(level, "the level has no Player");
}

// Seats link to a garbage spot and that to the object shown while someone sits, and lie in their
// table's trigger volume, so that a customer sent to one walks in and is seated.
void checkSeats(Scene& s) {
    for (GameTable* t : s.all<GameTable>()) {
        for (std::size_t i = 0; i < t->CustomerPlacers.size(); ++i) {
            const ItemPlacer* seat = t->CustomerPlacers[i].get();
            if (!seat) continue;  // an unset entry is the reference check's
            const std::string which = fmt::format("seat {} ({})", i, s.where(seat));
            const ItemPlacer* spot = seat->Placer.get();
            if (!spot)
                s.report(t, which + " links to no garbage spot (its ItemPlacer.Placer is not set)");
            else if (!spot->Placer)
                s.report(t,
                         fmt::format("{}: its garbage spot {} links to no object to show while someone sits "
                                     "(the spot's ItemPlacer.Placer is not set)",
                                     which, s.where(spot)));
            bool any = false;
            const glm::vec3 p = seat->gameObject()->position();
            if (!inTrigger(*t->gameObject(), p, any)) {
                if (!any) {
                    s.report(t, "the table has no trigger volume (a collider with isTrigger on its object)");
                    break;
                }
                s.report(t,
                         fmt::format("{} at {} lies outside the table's trigger volume: a customer sent there is never "
                                     "seated",
                                     which, vecText(p)));
            }
        }
    }
}

// The cashier stands at CasierPlacer, which must be inside the desk's volume for it to serve.
void checkRegister(Scene& s) {
    for (CashRegister* r : s.all<CashRegister>()) {
        const GameObject* spot = r->CasierPlacer.get();
        if (!spot) continue;
        bool any = false;
        if (inTrigger(*r->gameObject(), spot->position(), any)) continue;
        if (!any)
            s.report(r, "the register has no trigger volume (a collider with isTrigger on its object)");
        else
            s.report(r,
                     fmt::format("CasierPlacer ({}) at {} lies outside the register's trigger volume: the cashier "
                                 "would stand there and never serve",
                                 s.where(spot), vecText(spot->position())));
    }
}

// Everything characters are sent to can be walked to, from where the player starts and from
// where customers and staff appear.
void checkReachable(Scene& s) {
    const LevelManager* level = s.first<LevelManager>();
    const ObjectPoolingManager* pools = s.first<ObjectPoolingManager>();
    if (!level) return;
    const Player* player = level->Player ? level->Player.get() : s.first<Player>();
    const GameObject* aiParent = pools ? pools->AIParent.get() : nullptr;
    if (!player && !aiParent) return;

    NavBuildInput in;
    for (const NavSurface* n : s.all<NavSurface>()) (n->obstacle ? in.obstacles : in.walkable).push_back(n->worldBox());
    if (in.walkable.empty()) {
        s.report(level,
                 "the level has no walkable floor (a NavSurface that is no obstacle): nobody can walk");
        return;
    }
    std::string error;
    std::unique_ptr<NavMesh> mesh = NavMesh::build(in, error);
    if (!mesh) {
        s.report(level, "the navigation mesh cannot be built: " + error);
        return;
    }

    struct Target {
        const GameObject* at;
        std::string what;
        glm::vec3 point;
        int queueSpot = 0;  // k for the k-th place of a register's queue
        bool cashierSpot = false;
    };
    std::vector<Target> targets;
    auto standPoint = [&](const WeakRef<GameObject>& point, const Component& station, const std::string& kind) {
        if (const GameObject* p = point.get())
            targets.push_back({p, kind + "'s AITarget", p->position()});
        else
            targets.push_back({station.gameObject(), kind, station.gameObject()->position()});
    };
    for (const Machine* m : s.all<Machine>()) standPoint(m->AITarget, *m, "the machine");
    for (const Shelf* sh : s.all<Shelf>())
        if (const GameObject* p = sh->AITarget.get()) targets.push_back({p, "the shelf's AITarget", p->position()});
    for (const TrashBox* t : s.all<TrashBox>()) standPoint(t->AITarget, *t, "the trash box");
    for (const GameTable* t : s.all<GameTable>()) {
        for (const WeakRef<ItemPlacer>& seat : t->CustomerPlacers)
            if (seat) targets.push_back({seat->gameObject(), "a seat", seat->gameObject()->position()});
        if (const GameObject* e = t->EmployeePlacer.get())
            targets.push_back({e, "the table's EmployeePlacer", e->position()});
    }
    for (const CashRegister* r : s.all<CashRegister>()) {
        if (const GameObject* c = r->CasierPlacer.get())
            targets.push_back({c, "the CasierPlacer", c->position(), 0, true});
        if (const GameObject* q = r->CustomerPlacer.get())
            for (int k = 1; k <= level->MaxCustomerCapacity; ++k)
                targets.push_back(
                    {q, fmt::format("queue spot {} of {}", k, level->MaxCustomerCapacity), queueSpot(*q, k), k});
    }
    if (aiParent) targets.push_back({aiParent, "the spawn and exit point (AIParent)", aiParent->position()});

    // Arrival is within 0.1 on x and z: a point the mesh doesn't reach that closely is never
    // arrived at, whatever the path.
    auto onMesh = [&](const glm::vec3& p, glm::vec3& snapped) {
        return mesh->nearestPoint(p, snapped) && std::abs(snapped.x - p.x) < 0.1f && std::abs(snapped.z - p.z) < 0.1f;
    };
    auto arrives = [&](const glm::vec3& from, const glm::vec3& to) {
        const NavPath path = mesh->findPath(from, to);
        return path.status == NavPathStatus::Complete && !path.corners.empty() &&
               std::abs(path.corners.back().x - to.x) < 0.1f && std::abs(path.corners.back().z - to.z) < 0.1f;
    };
    std::vector<std::pair<const Target*, std::string>> found;  // reported at the end, queues merged
    std::vector<const Target*> walkable;
    for (const Target& t : targets) {
        glm::vec3 snapped;
        if (onMesh(t.point, snapped)) {
            walkable.push_back(&t);
            continue;
        }
        if (mesh->nearestPoint(t.point, snapped))
            found.emplace_back(&t, fmt::format("{} at {} is off the walkable floor (the nearest walkable point is {}): "
                                               "a character sent there never arrives",
                                               t.what, vecText(t.point), vecText(snapped)));
        else
            found.emplace_back(&t, fmt::format("{} at {} has no walkable floor within reach: a character sent there "
                                               "never arrives",
                                               t.what, vecText(t.point)));
    }

    struct Start {
        const GameObject* at;
        const char* what;
    };
    std::vector<Start> starts;
    if (player) starts.push_back({player->gameObject(), "the player's start"});
    if (aiParent) starts.push_back({aiParent, "AIParent"});
    std::vector<std::string> fails(walkable.size());  // per target, the starts it can't be reached from
    for (const Start& from : starts) {
        const glm::vec3 p = from.at->position();
        glm::vec3 snapped;
        if (!mesh->nearestPoint(p, snapped)) {
            s.report(from.at,
                     fmt::format("{} at {} has no walkable floor within reach: nobody can walk from there", from.what,
                                 vecText(p)));
            continue;
        }
        for (std::size_t i = 0; i < walkable.size(); ++i) {
            const Target& t = *walkable[i];
            if (t.at == from.at) continue;
            if (!arrives(p, t.point))
                fails[i] += fmt::format("{}{} ({} at {})", fails[i].empty() ? "" : " nor from ", from.what,
                                        s.where(from.at), vecText(p));
        }
    }
    // The cashier walks to its spot from where it waits in the scene.
    for (const HireCasier* pad : s.all<HireCasier>()) {
        const Casier* casier = pad->Casier.get();
        if (!casier) continue;
        const glm::vec3 p = casier->gameObject()->position();
        for (std::size_t i = 0; i < walkable.size(); ++i) {
            const Target& t = *walkable[i];
            if (!t.cashierSpot) continue;
            if (!arrives(p, t.point))
                fails[i] += fmt::format("{}the cashier's place ({} at {})", fails[i].empty() ? "" : " nor from ",
                                        s.where(casier), vecText(p));
        }
    }
    for (std::size_t i = 0; i < walkable.size(); ++i)
        if (!fails[i].empty())
            found.emplace_back(walkable[i], fmt::format("{} at {} cannot be reached on the navigation mesh from {}",
                                                        walkable[i]->what, vecText(walkable[i]->point), fails[i]));

    // A queue that runs off the floor fails at many spots: its first is said in full, the others
    // by number.
    std::map<const GameObject*, std::vector<int>> queueFails;
    for (const auto& [t, message] : found)
        if (t->queueSpot) queueFails[t->at].push_back(t->queueSpot);
    for (auto& [marker, spots] : queueFails) std::sort(spots.begin(), spots.end());
    for (const auto& [t, message] : found) {
        if (!t->queueSpot) {
            s.report(t->at, message);
            continue;
        }
        std::vector<int>& spots = queueFails[t->at];
        if (spots.front() != t->queueSpot) continue;  // said with the first
        std::string others;
        for (std::size_t i = 1; i < spots.size(); ++i) {
            std::size_t j = i;
            while (j + 1 < spots.size() && spots[j + 1] == spots[j] + 1) ++j;
            others += (others.empty() ? "" : ", ") + (j == i       ? std::to_string(spots[i])
                                                      : j == i + 1 ? fmt::format("{}, {}", spots[i], spots[j])
                                                                   : fmt::format("{} to {}", spots[i], spots[j]));
            i = j;
        }
        s.report(t->at,
                 others.empty()
                     ? message
                     : message + "; the same goes for queue spot" + (spots.size() > 2 ? "s " : " ") + others);
    }
}

// The pools hand out items by their templates in Items: every kind a machine makes or a shelf
// holds needs one (and garbage, once there is a table), of the class of its kind.
void checkItemTemplates(Scene& s) {
    ObjectPoolingManager* pools = s.first<ObjectPoolingManager>();
    if (!pools) return;
    std::map<ItemType, std::vector<std::string>> users;
    for (const Machine* m : s.all<Machine>()) users[m->Type].push_back("machine " + s.where(m));
    for (const Shelf* sh : s.all<Shelf>()) users[sh->CurrentItem].push_back("shelf " + s.where(sh));
    for (const GameTable* t : s.all<GameTable>()) users[ItemType::Garbage].push_back("table " + s.where(t));

    std::set<ItemType> covered;
    for (std::size_t i = 0; i < pools->Items.size(); ++i) {
        const GameObject* copy = s.copyOf(pools->Items[i]);
        const Item* item = copy ? copy->getComponentInChildren<Item>(true) : nullptr;
        if (!item) continue;  // the loader refuses an Items template without an Item
        covered.insert(item->ItemType);
        const bool classFits = (item->ItemType == ItemType::ComicBook && dynamic_cast<const ComicBook*>(item)) ||
                               (item->ItemType == ItemType::GameCard && dynamic_cast<const GameCard*>(item)) ||
                               (item->ItemType == ItemType::Figure && dynamic_cast<const Figure*>(item)) ||
                               (item->ItemType == ItemType::Garbage && dynamic_cast<const Garbage*>(item));
        if (!classFits)
            s.report(pools,
                     fmt::format("Items[{}] (template \"{}\") says ItemType {} but is a {}: the pools pick by the "
                                 "class, so asking for one kind would hand out another",
                                 i, pools->Items[i]->id, kindName(item->ItemType), item->typeName()));
    }
    for (const auto& [kind, who] : users) {
        if (kind == ItemType::None) {
            for (const std::string& w : who) s.report(pools, w + " uses the kind None");
            continue;
        }
        if (covered.count(kind)) continue;
        std::string list;
        for (const std::string& w : who) list += (list.empty() ? "" : ", ") + w;
        s.report(pools,
                 fmt::format("no template in Items is of kind {}, which {} uses: nothing of that kind is ever made",
                             kindName(kind), list));
    }
}

// The tutorial's steps assume a starting pile worth exactly 150 that the player can pick up, a
// first shelf and machine that 150 buys, and the start-up order its class comment gives.
void checkTutorial(Scene& s) {
    for (const TutorialManager* t : s.all<TutorialManager>()) {
        if (const GameObject* pile = t->Money.get()) {
            std::vector<const Money*> bills;
            collect(pile, bills);
            const int worth = static_cast<int>(bills.size()) * Money::MoneyAmount;
            if (worth != TutorialManager::kStartingMoney)
                s.report(pile,
                         fmt::format("the tutorial's starting pile is worth {} ({} bills of {}); the tutorial moves on "
                                     "at exactly {}",
                                     worth, bills.size(), Money::MoneyAmount, TutorialManager::kStartingMoney));
            for (const Money* m : bills) {
                bool any = false;
                inTrigger(*m->gameObject(), m->gameObject()->position(), any);
                if (!any)
                    s.report(m, "a bill of the starting pile has no trigger volume: it can't be picked up");
                else if (!m->PickupVolume)
                    s.report(m, "a bill of the starting pile has no PickupVolume");
            }
        }
        const GameObject* shelfObj = t->BookShelf.get();
        const GameObject* machineObj = t->ComicMachine.get();
        const Shelf* shelf = shelfObj ? shelfObj->getComponent<Shelf>() : nullptr;
        const Machine* machine = machineObj ? machineObj->getComponent<Machine>() : nullptr;
        if (shelfObj && !shelf) s.report(t, "BookShelf (" + s.where(shelfObj) + ") carries no Shelf");
        if (machineObj && !machine)
            s.report(t, "ComicMachine (" + s.where(machineObj) + ") carries no Machine");
        if (const GameObject* r = t->CashRegister.get(); r && !r->getComponent<CashRegister>())
            s.report(t, "CashRegister (" + s.where(r) + ") carries no CashRegister");
        if (shelf && machine) {
            const int price = (shelf->CurrentState == InteractableState::Passive ? shelf->Cost : 0) +
                              (machine->CurrentState == InteractableState::Passive ? machine->Cost : 0);
            if (price > TutorialManager::kStartingMoney)
                s.report(t,
                         fmt::format("the tutorial's shelf and machine cost {} together, more than the {} it gives",
                                     price, TutorialManager::kStartingMoney));
        }
        // First frames run in scene order; a station shown only later by a purchase starts later.
        const int tutorialAt = s.orderOf(t->gameObject());
        if (shelf && Scene::shownAtStart(shelfObj) && s.orderOf(shelfObj) < tutorialAt)
            s.report(t,
                     "the tutorial's shelf comes before the tutorial's object in the file: its restore would run the "
                     "tutorial's handlers before a finished tutorial switches itself off");
        if (shelf && machine && Scene::shownAtStart(machineObj) && s.orderOf(machineObj) < s.orderOf(shelfObj))
            s.report(t,
                     "the tutorial's machine comes before its shelf in the file: a resumed tutorial would end on the "
                     "wrong step");
    }
}

// Periods the code schedules by: none may be zero or negative, and a machine's production
// interval must outlast the two 2-s cuts of its upgrade pad.
void checkTimings(Scene& s) {
    const auto pads = s.all<UpgradeMachine>();
    for (const Machine* m : s.all<Machine>()) {
        if (!(m->_removeItemDuration > 0.0f))
            s.report(m,
                     fmt::format("Machine._removeItemDuration is {:g} s: its hand-over needs a period above 0",
                                 m->_removeItemDuration));
        if (m->_produceItemDuration < kShortestProduceItem) {
            s.report(m,
                     fmt::format("Machine._produceItemDuration is {} s: production needs an interval of at least {} s",
                                 m->_produceItemDuration, kShortestProduceItem));
            continue;
        }
        for (const UpgradeMachine* pad : pads) {
            if (pad->Machine.get() != m) continue;
            // The levels the pad has still to sell, as it sells them (below level 1 nothing changes).
            int cuts = 0, last = m->_produceItemDuration;
            for (int from = std::max(pad->UpgradeCount, 0); from < UpgradeMachine::kTopLevel; ++from)
                if (const int f = pad->PurchaseFrom(from).ProduceItem; f != 0) {
                    ++cuts;
                    last += f;
                }
            if (last < kShortestProduceItem)
                s.report(m,
                         fmt::format("Machine._produceItemDuration is {} s; its upgrade pad {} takes 2 s off {}, "
                                     "leaving {} s: below {} s the upgrades bought make it no faster",
                                     m->_produceItemDuration, s.where(pad), cuts == 2 ? "twice" : "once", last,
                                     kShortestProduceItem));
        }
    }
    for (const LevelManager* l : s.all<LevelManager>())
        if (!(l->CustomerDelayTime > 0.0f))
            s.report(l,
                     fmt::format("LevelManager.CustomerDelayTime is {:g} s: customers arrive every CustomerDelayTime "
                                 "seconds, which must be above 0",
                                 l->CustomerDelayTime));
}

// ---- the order of purchases --------------------------------------------------------------------

/// A buyable station as the unlock order sees it.
struct Pad {
    const Component* station;
    bool boughtAtStart;  // its scene state is Active: it unlocks its NextObject as soon as it shows
    const std::vector<WeakRef<GameObject>>* next;
    bool isTable;
    bool isCardShelf;
};

std::vector<Pad> padsOf(Scene& s) {
    std::vector<Pad> pads;
    auto add = [&pads](const auto* c, bool isTable, bool isCardShelf) {
        pads.push_back({c, c->CurrentState == InteractableState::Active, &c->NextObject, isTable, isCardShelf});
    };
    for (const Machine* c : s.all<Machine>()) add(c, false, false);
    for (const Shelf* c : s.all<Shelf>()) add(c, false, c->CurrentItem == ItemType::GameCard);
    for (const GameTable* c : s.all<GameTable>()) add(c, true, false);
    for (const HireCasier* c : s.all<HireCasier>()) add(c, false, false);
    for (const HROffice* c : s.all<HROffice>()) add(c, false, false);
    for (const ManagerOffice* c : s.all<ManagerOffice>()) add(c, false, false);
    for (const UpgradeMachine* c : s.all<UpgradeMachine>()) pads.push_back({c, false, nullptr, false, false});
    return pads;
}

/// Plays the purchases in rounds: every pad that shows is bought (`mayBuy` permitting) and
/// switches its NextObject on. `onRound` sees each round's state first and may stop the play.
class UnlockPlay {
public:
    explicit UnlockPlay(std::vector<Pad> pads) : pads_(std::move(pads)), bought_(pads_.size(), false) {}

    bool shows(const GameObject* o) const {
        for (; o; o = o->parent())
            if (!o->activeSelf() && !switchedOn_.count(o)) return false;
        return true;
    }
    const std::vector<Pad>& pads() const { return pads_; }
    /// Whether the pad of `station` is bought by this round: bought before, or bought from the
    /// start and shown (true for a station that is no pad).
    bool owned(const Component* station) const {
        for (std::size_t i = 0; i < pads_.size(); ++i)
            if (pads_[i].station == station)
                return bought_[i] || (pads_[i].boughtAtStart && shows(station->gameObject()));
        return true;
    }

    void play(const std::function<bool(const Pad&)>& mayBuy, const std::function<bool()>& onRound = {}) {
        for (bool changed = true; changed;) {
            if (onRound && !onRound()) return;
            changed = false;
            std::vector<std::size_t> now;
            for (std::size_t i = 0; i < pads_.size(); ++i)
                if (!bought_[i] && shows(pads_[i].station->gameObject()) &&
                    (pads_[i].boughtAtStart || mayBuy(pads_[i])))
                    now.push_back(i);
            for (std::size_t i : now) {
                bought_[i] = true;
                changed = true;
                if (pads_[i].next)
                    for (const WeakRef<GameObject>& o : *pads_[i].next)
                        if (o) switchedOn_.insert(o.get());
            }
        }
    }

private:
    std::vector<Pad> pads_;
    std::vector<bool> bought_;
    std::set<const GameObject*> switchedOn_;
};

// Every pad shows at some point: either from the start or through the NextObject of a pad that
// shows before it. A machine's upgrade pad shows only once its machine is bought (through the
// machine's NextObject, say): before that its levels would go to a machine that makes nothing.
void checkUnlockChain(Scene& s) {
    UnlockPlay play(padsOf(s));
    std::set<const Component*> early;
    play.play([](const Pad&) { return true; },
              [&] {
                  for (const Pad& p : play.pads()) {
                      const auto* pad = dynamic_cast<const UpgradeMachine*>(p.station);
                      if (!pad || !pad->Machine || !play.shows(pad->gameObject()) || play.owned(pad->Machine.get()) ||
                          !early.insert(pad).second)
                          continue;
                      s.report(pad, "this upgrade pad shows before its machine " + s.where(pad->Machine.get()) +
                                        " is bought: show it through the machine's NextObject");
                  }
                  return true;
              });
    for (const Pad& p : play.pads())
        if (!play.shows(p.station->gameObject()))
            s.report(p.station,
                     fmt::format("this {} never shows: it (or a parent) starts switched off and no purchase switches "
                                 "it on through NextObject",
                                 p.station->typeName()));
}

// A card buyer with no active table waits at the head of the queue for good: no card shelf may
// show while no table is active.
void checkCardShelves(Scene& s) {
    UnlockPlay play(padsOf(s));
    bool tableActive = false;
    std::set<const Component*> reported;
    play.play([](const Pad& p) { return !p.isTable; },
              [&] {
                  for (const Pad& p : play.pads())
                      if (p.isTable && p.boughtAtStart && play.shows(p.station->gameObject())) tableActive = true;
                  if (tableActive) return false;
                  for (const Pad& p : play.pads())
                      if (p.isCardShelf && play.shows(p.station->gameObject()) && reported.insert(p.station).second)
                          s.report(p.station,
                                   "this GameCard shelf can be bought while no game table is active: its card buyers "
                                   "would wait at the register's queue for good");
                  return true;
              });
}

// Templates the pools copy: the collectable bill needs its pick-up volume, customers must want
// at least one item. (A template without the component of its kind the loader refuses already.)
void checkPools(Scene& s) {
    for (const ObjectPoolingManager* pools : s.all<ObjectPoolingManager>()) {
        if (const GameObject* money = s.copyOf(pools->MoneyTemplate)) {
            const Money* m = money->getComponentInChildren<Money>(true);
            if (m && !m->PickupVolume) s.report(m, "the collectable bill (MoneyTemplate) has no PickupVolume");
            bool any = false;
            if (m) inTrigger(*m->gameObject(), m->gameObject()->position(), any);
            if (m && !any)
                s.report(m, "the collectable bill (MoneyTemplate) has no trigger volume: no one can pick it up");
        }
        for (const auto& tmpl : pools->CustomerTemplates)
            if (const GameObject* copy = s.copyOf(tmpl))
                if (const Customer* c = copy->getComponentInChildren<Customer>(true); c && c->ItemCapacity < 1)
                    s.report(c, fmt::format("a customer look with ItemCapacity {}: a customer wants 1 to ItemCapacity "
                                            "items",
                                            c->ItemCapacity));
    }
}

// Pictures are named by sprite; a name the game has no picture for shows as a stand-in.
void checkSprites(Scene& s) {
    auto known = [] {
        std::string list;
        for (const ItemTypeInfo& k : kItemTypes)
            if (*k.sprite) list += std::string(list.empty() ? "" : ", ") + k.sprite;
        for (const char* n : kSpriteNames) list += std::string(", ") + n;
        return list;
    }();
    auto bad = [&](const Component* c, const std::string& field, const std::string& name) {
        s.report(c,
                 name.empty()
                     ? fmt::format("{} is empty: it names no picture (the game's are {})", field, known)
                     : fmt::format("{} \"{}\" names no picture of the game (its pictures are {})", field, name, known));
    };
    for (const UiImage* im : s.everywhere<UiImage>())
        if (!im->sprite.empty() && !isSpriteName(im->sprite)) bad(im, "UiImage.sprite", im->sprite);
    for (const Item* it : s.everywhere<Item>())
        if (!isSpriteName(it->ItemSprite)) bad(it, std::string(it->typeName()) + ".ItemSprite", it->ItemSprite);
    for (const LevelManager* l : s.all<LevelManager>()) {
        const std::pair<const char*, const std::string*> bubbles[] = {{"SprCashRegister", &l->SprCashRegister},
                                                                      {"SprGameTable", &l->SprGameTable},
                                                                      {"SprHappy", &l->SprHappy},
                                                                      {"SprSad", &l->SprSad}};
        for (const auto& [field, value] : bubbles)
            if (!isSpriteName(*value)) bad(l, std::string("LevelManager.") + field, *value);
    }
}

struct NamedCheck {
    const char* name;
    void (*run)(Scene&);
};

// In the order they run; what each reports goes under its name.
constexpr NamedCheck kChecks[] = {
    {"ids", checkIds},
    {"references", checkReferences},
    {"seats", checkSeats},
    {"register", checkRegister},
    {"reachable", checkReachable},
    {"item templates", checkItemTemplates},
    {"tutorial", checkTutorial},
    {"timings", checkTimings},
    {"unlock chain", checkUnlockChain},
    {"card shelves", checkCardShelves},
    {"pools", checkPools},
    {"sprites", checkSprites},
};

/// What the folder-wide checks need to know of one file.
struct FileFacts {
    bool loaded = false;                               // it loaded, so what follows is known
    bool isLevel = false;                              // it has a LevelManager
    std::vector<std::vector<std::string>> sceneLists;  // each SceneLoader's allScenes
    std::vector<std::string> loaderAt;                 // where each SceneLoader is
};

std::vector<LevelProblem> checkScene(const json* doc, const std::string& file, FileFacts* facts) {
    json parsed;
    if (!doc) {
        std::ifstream in(file, std::ios::binary);
        if (!in) return {{file, "", "load", "cannot read the file"}};
        std::stringstream text;
        text << in.rdbuf();
        try {
            parsed = SceneFile::parse(text.str(), file);
        } catch (const SceneError& e) {
            return {{file, "", "load", "the game refuses this file: " + refusal(e)}};
        }
        doc = &parsed;
    }
    Scene s(file);
    if (!s.load(*doc)) return std::move(s.problems());
    for (const NamedCheck& c : kChecks) {
        s.startCheck(c.name);
        c.run(s);
    }
    if (facts) {
        facts->loaded = true;
        facts->isLevel = s.first<LevelManager>() != nullptr;
        for (const SceneLoader* l : s.all<SceneLoader>()) {
            facts->sceneLists.push_back(l->allScenes);
            facts->loaderAt.push_back(s.where(l));
        }
    }
    return std::move(s.problems());
}

}  // namespace

std::vector<LevelProblem> LevelChecker::checkDocument(const json& doc, const std::string& file) {
    return checkScene(&doc, file, nullptr);
}

std::vector<LevelProblem> LevelChecker::checkFile(const std::string& path) {
    return checkScene(nullptr, path, nullptr);
}

std::vector<LevelProblem> LevelChecker::checkDirectory(const std::string& dir) {
    namespace fs = std::filesystem;
    if (!fs::is_directory(dir)) throw std::runtime_error(dir + " is no folder");
    std::vector<fs::path> files;
    for (const fs::directory_entry& e : fs::directory_iterator(dir))
        if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());

    std::vector<LevelProblem> out;
    std::map<std::string, FileFacts> facts;  // by scene name
    for (const fs::path& f : files) {
        FileFacts ff;
        auto found = checkScene(nullptr, f.string(), &ff);
        out.insert(out.end(), found.begin(), found.end());
        facts[f.stem().string()] = std::move(ff);
    }

    // The scene loader loads the last name of its list, through the loader scene.
    const auto scenePath = [&](const std::string& name) { return (fs::path(dir) / (name + ".json")).string(); };
    for (const auto& [scene, ff] : facts) {
        for (std::size_t i = 0; i < ff.sceneLists.size(); ++i) {
            const std::vector<std::string>& list = ff.sceneLists[i];
            const std::string file = scenePath(scene);
            for (const std::string& name : list)
                if (!name.empty() && !facts.count(name) && name != GlobalConsts::LoadSceneName)  // said below
                    out.push_back(
                        {file, ff.loaderAt[i], "scenes",
                         "SceneLoader.allScenes names \"" + name + "\", but there is no " + name + ".json here"});
            if (!facts.count(GlobalConsts::LoadSceneName))
                out.push_back({file, ff.loaderAt[i], "scenes",
                               std::string("the scene loader loads every level through \"") +
                                   GlobalConsts::LoadSceneName + "\", but there is no " + GlobalConsts::LoadSceneName +
                                   ".json here"});
            if (!list.empty() && facts.count(list.back()) && facts.at(list.back()).loaded &&
                !facts.at(list.back()).isLevel)
                out.push_back({file, ff.loaderAt[i], "scenes",
                               "the scene loader boots into the last scene of allScenes, \"" + list.back() +
                                   "\", which has no LevelManager"});
        }
    }
    return out;
}

std::vector<std::string> LevelChecker::checkNames() {
    std::vector<std::string> names{"load"};
    for (const NamedCheck& c : kChecks) names.push_back(c.name);
    names.push_back("scenes");
    return names;
}

}  // namespace sp::game
