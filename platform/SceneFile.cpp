#include "platform/SceneFile.h"

#include <fstream>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include <glm/gtc/quaternion.hpp>

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"

namespace sp {

using nlohmann::json;

SceneError::SceneError(std::string file, std::string location, std::string reason)
    : std::runtime_error(file + ": " + location + ": " + reason),
      file_(std::move(file)),
      location_(std::move(location)),
      reason_(std::move(reason)) {}

namespace {
const std::unordered_set<std::string> kObjectKeys = {"id",    "name",       "tag",     "active", "position",
                                                      "rotation", "scale", "components", "children"};

}  // namespace

/// Builds objects from descriptions, staged, and resolves their references.
class SceneFileBuilder final : public RefResolver {
public:
    enum class Fallback { Persistent, FileThenPersistent, Live };

    SceneFileBuilder(Engine& e, std::string file, std::string scene, std::shared_ptr<const PrefabLibrary> lib)
        : engine_(e), file_(std::move(file)), scene_(std::move(scene)), library_(std::move(lib)) {}

    Fallback fallback = Fallback::Persistent;
    const std::unordered_map<std::string, GameObject*>* fileIds = nullptr;
    std::vector<GameObject*> roots;

    [[noreturn]] void fail(const std::string& loc, const std::string& why) const { throw SceneError(file_, loc, why); }

    GameObject* build(const json& j, const std::string& loc, GameObject* parent) {
        if (!j.is_object()) fail(loc, std::string("expected an object, got ") + j.type_name());
        for (auto& [k, v] : j.items())
            if (!kObjectKeys.count(k)) fail(loc + "/" + k, "unknown key \"" + k + "\"");
        if (!j.contains("name") || !j["name"].is_string()) fail(loc + "/name", "every object needs a string \"name\"");

        GameObject* o = engine_.createStaged(j["name"].get<std::string>());
        if (parent) {
            o->parent_ = parent;
            parent->children_.push_back(o);
        } else {
            roots.push_back(o);
        }
        o->sceneName_ = scene_;

        if (j.contains("id")) {
            if (!j["id"].is_string() || j["id"].get<std::string>().empty()) fail(loc + "/id", "an id is a non-empty string");
            const std::string id = j["id"].get<std::string>();
            if (!ids_.emplace(id, o).second || (library_ && library_->data.count(id) && !inTemplate_))
                fail(loc + "/id", "duplicate id \"" + id + "\"");
            if (keepIds_) o->sceneId_ = id;
        }
        if (j.contains("tag")) {
            if (!j["tag"].is_string()) fail(loc + "/tag", "expected a string");
            o->tag_ = j["tag"].get<std::string>();
        }
        if (j.contains("active")) {
            if (!j["active"].is_boolean()) fail(loc + "/active", "expected true or false");
            o->activeSelf_ = j["active"].get<bool>();
        }
        if (j.contains("position")) o->localPosition_ = vec3(j["position"], loc + "/position");
        if (j.contains("rotation")) {
            const json& r = j["rotation"];
            glm::vec3 e(0.0f);
            if (r.is_number()) e.y = r.get<float>();
            else e = vec3(r, loc + "/rotation");
            o->localRotation_ = eulerDegrees(e);
        }
        if (j.contains("scale")) {
            const json& s = j["scale"];
            o->localScale_ = s.is_number() ? glm::vec3(s.get<float>()) : vec3(s, loc + "/scale");
        }
        if (j.contains("components")) {
            const json& cs = j["components"];
            if (!cs.is_array()) fail(loc + "/components", "expected an array");
            for (std::size_t i = 0; i < cs.size(); ++i) {
                const std::string cl = loc + "/components/" + std::to_string(i);
                const json& c = cs[i];
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                    fail(cl, "a component is an object with a string \"type\"");
                const std::string type = c["type"].get<std::string>();
                auto comp = engine_.registry().make(type);
                if (!comp) fail(cl + "/type", "unknown component type \"" + type + "\"");
                pending_.push_back({comp.get(), &c, cl});
                o->attach(std::move(comp));
            }
        }
        if (j.contains("children")) {
            const json& ch = j["children"];
            if (!ch.is_array()) fail(loc + "/children", "expected an array");
            for (std::size_t i = 0; i < ch.size(); ++i) build(ch[i], loc + "/children/" + std::to_string(i), o);
        }
        return o;
    }

    /// Sets every component field, once all objects exist (so references may point forward).
    void applyFields() {
        for (auto& p : pending_) {
            const auto* type = engine_.registry().find(p.component->typeName());
            for (auto& [key, value] : p.data->items()) {
                if (key == "type") continue;
                const auto* field = type->field(key);
                if (!field) fail(p.location + "/" + key, "\"" + type->name + "\" has no field \"" + key + "\"");
                try {
                    field->set(*p.component, value, *this);
                } catch (const FieldError& e) {
                    fail(p.location + "/" + key, e.what());
                }
            }
        }
        pending_.clear();
    }

    GameObject* object(const std::string& id) override {
        if (auto it = ids_.find(id); it != ids_.end()) return it->second;
        if (fileIds && fallback == Fallback::FileThenPersistent)
            if (auto it = fileIds->find(id); it != fileIds->end()) return it->second;
        for (GameObject* r : engine_.roots()) {
            if (fallback != Fallback::Live && !r->persistent()) continue;
            if (auto* f = findIn(r, id)) return f;
        }
        throw FieldError("no object with id \"" + id + "\" in this file or a persistent scene");
    }

    std::shared_ptr<const Prefab> prefab(const std::string& id) override {
        if (!library_ || !library_->data.count(id)) throw FieldError("no template with id \"" + id + "\" in this file");
        return std::make_shared<Prefab>(Prefab{id, library_});
    }

    const std::unordered_map<std::string, GameObject*>& ids() const { return ids_; }
    void setKeepIds(bool keep) { keepIds_ = keep; }
    void setInTemplate(bool t) { inTemplate_ = t; }

private:
    static GameObject* findIn(GameObject* o, const std::string& id) {
        if (o->sceneId() == id) return o;
        for (auto* c : o->children())
            if (auto* f = findIn(c, id)) return f;
        return nullptr;
    }

    glm::vec3 vec3(const json& j, const std::string& loc) const {
        if (!j.is_array() || j.size() != 3) fail(loc, "expected an array of 3 numbers");
        glm::vec3 v;
        for (int i = 0; i < 3; ++i) {
            if (!j[static_cast<std::size_t>(i)].is_number()) fail(loc + "/" + std::to_string(i), "expected a number");
            v[i] = j[static_cast<std::size_t>(i)].get<float>();
        }
        return v;
    }

    // Yaw about up, then pitch about right, then roll about forward: z, then x, then y applied.
    static glm::quat eulerDegrees(const glm::vec3& e) {
        const glm::vec3 r = glm::radians(e);
        return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
               glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    }

    struct PendingFields {
        Component* component;
        const json* data;
        std::string location;
    };

    Engine& engine_;
    std::string file_, scene_;
    std::shared_ptr<const PrefabLibrary> library_;
    std::unordered_map<std::string, GameObject*> ids_;
    std::vector<PendingFields> pending_;
    bool keepIds_ = true;
    bool inTemplate_ = false;
};

namespace {
std::string lineAndColumn(const std::string& text, std::size_t byte) {
    std::size_t line = 1, col = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

}  // namespace

std::vector<GameObject*> SceneFile::build(Engine& engine, const std::string& path, const std::string& sceneName) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SceneError(path, "", "cannot read the file");
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        std::string why = e.what();
        if (auto p = why.find("parse error"); p != std::string::npos) why = why.substr(p);
        throw SceneError(path, lineAndColumn(text, e.byte > 0 ? e.byte - 1 : 0), why);
    }
    return buildFromJson(engine, doc, path, sceneName);
}

std::vector<GameObject*> SceneFile::buildFromJson(Engine& engine, const json& doc, const std::string& file,
                                                  const std::string& sceneName) {
    if (!doc.is_object()) throw SceneError(file, "", "a scene file is a JSON object");
    for (auto& [k, v] : doc.items())
        if (k != "objects" && k != "templates") throw SceneError(file, "/" + k, "unknown key \"" + k + "\"");

    auto library = std::make_shared<PrefabLibrary>();
    library->file = file;
    if (doc.contains("templates")) {
        const json& ts = doc["templates"];
        if (!ts.is_array()) throw SceneError(file, "/templates", "expected an array");
        for (std::size_t i = 0; i < ts.size(); ++i) {
            const std::string loc = "/templates/" + std::to_string(i);
            if (!ts[i].is_object() || !ts[i].contains("id") || !ts[i]["id"].is_string())
                throw SceneError(file, loc, "a template needs a string \"id\"");
            const std::string id = ts[i]["id"].get<std::string>();
            if (!library->data.emplace(id, ts[i]).second) throw SceneError(file, loc + "/id", "duplicate id \"" + id + "\"");
            library->locations[id] = loc;
        }
    }

    SceneFileBuilder b(engine, file, sceneName, library);
    try {
        if (doc.contains("objects")) {
            const json& os = doc["objects"];
            if (!os.is_array()) throw SceneError(file, "/objects", "expected an array");
            for (std::size_t i = 0; i < os.size(); ++i) b.build(os[i], "/objects/" + std::to_string(i), nullptr);
        }
        b.applyFields();
        // Dry-run every template now, so a broken one is refused with its file rather than
        // failing later when a pool grows.
        for (auto& [id, data] : library->data) {
            SceneFileBuilder t(engine, file, sceneName, library);
            t.fallback = SceneFileBuilder::Fallback::FileThenPersistent;
            t.fileIds = &b.ids();
            t.setInTemplate(true);
            try {
                t.build(data, library->locations[id], nullptr);
                t.applyFields();
            } catch (...) {
                engine.discardStaged(t.roots);
                throw;
            }
            engine.discardStaged(t.roots);
        }
    } catch (...) {
        engine.discardStaged(b.roots);
        throw;
    }
    return b.roots;
}

GameObject* SceneFile::instantiate(Engine& engine, const Prefab& prefab, GameObject* parent) {
    SceneFileBuilder b(engine, prefab.file(), parent ? parent->sceneName() : std::string(), prefab.library);
    b.fallback = SceneFileBuilder::Fallback::Live;
    b.setKeepIds(false);  // copies carry no scene id: ids name the scene's own objects
    b.setInTemplate(true);
    GameObject* root = nullptr;
    try {
        root = b.build(prefab.data(), prefab.library->locations.at(prefab.id), nullptr);
        b.applyFields();
    } catch (...) {
        engine.discardStaged(b.roots);
        throw;
    }
    if (parent) root->setParent(parent, false);  // staged: no hooks yet
    engine.goLive({root});
    return root;
}

}  // namespace sp
