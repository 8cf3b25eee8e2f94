/*
 * Turns JSON scene text into game objects and refuses bad input with a SceneError naming the file
 * and the place. After parsing and a depth check, a SceneFileBuilder works in a fixed order: build
 * creates the tree and queues component data, applyFields sets the fields once all objects can be
 * referenced, and checkBuilt tests the result. The objects are still staged during these steps, so
 * a failure is undone by discarding the builder's roots. Templates go into a shared library and
 * get a trial build; instantiate later runs the same steps on one and makes the copy live.
 */
#include "platform/SceneFile.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include <fmt/core.h>
#include <glm/gtc/quaternion.hpp>

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"

namespace sp {

using nlohmann::json;

namespace {

// Names and ids in messages come from the file: a control character in one must not reach the
// terminal raw.
std::string printable(std::string s) {
    std::string out;
    out.reserve(s.size());
    // Unsigned on purpose: as signed chars, UTF-8 bytes from 0x80 up would be negative, count as
    // below 0x20 and be escaped. A newline becomes the four characters \x0a.
    for (unsigned char c : s) {
        if (c < 0x20 || c == 0x7f) out += fmt::format("\\x{:02x}", c);
        else out += static_cast<char>(c);
    }
    return out;
}

}  // namespace

// Only the what() text is escaped; the three members keep the raw strings. The base class is
// initialised first, so its message is built before the moves empty the arguments.
SceneError::SceneError(std::string file, std::string location, std::string reason)
    : std::runtime_error(printable(file) + ": " + printable(location) + ": " + printable(reason)),
      file_(std::move(file)),
      location_(std::move(location)),
      reason_(std::move(reason)) {}

namespace {
// The keys build accepts on an object. A key newly read there must be added here too, or build
// refuses the object before reaching it.
const std::unordered_set<std::string> kObjectKeys = {"id",    "name",       "tag",     "active", "position",
                                                      "rotation", "scale", "components", "children"};

// One reference token of a JSON pointer.
std::string pointerToken(const std::string& key) {
    // Escapes the two characters that have a meaning in a pointer, so the key a/b~c gives a~1b~0c
    // and still reads as one token.
    std::string out;
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

std::string vecText(const glm::vec3& v) { return fmt::format("({:g}, {:g}, {:g})", v.x, v.y, v.z); }

// The limit itself is allowed, and one axis beyond it is enough to fail.
bool withinLevel(const glm::vec3& v, float limit) {
    for (int i = 0; i < 3; ++i)
        if (!(std::abs(v[i]) <= limit)) return false;  // NaN fails too
    return true;
}

// Builds the document while knowing where it is, so that a number too large for a double is
// refused at its JSON location (the plain parser only says which token overflowed).
class LocatingSax {
public:
    explicit LocatingSax(json& root) : dom_(root, false) {}

    // Each value first counts itself in the enclosing array through enter, then goes to dom_.
    // enter and open return true in every case, so the && only sets the order and passes on dom_'s
    // answer.
    bool null() { return enter() && dom_.null(); }
    bool boolean(bool v) { return enter() && dom_.boolean(v); }
    bool number_integer(json::number_integer_t v) { return enter() && dom_.number_integer(v); }
    bool number_unsigned(json::number_unsigned_t v) { return enter() && dom_.number_unsigned(v); }
    bool number_float(json::number_float_t v, const json::string_t& s) { return enter() && dom_.number_float(v, s); }
    bool string(json::string_t& v) { return enter() && dom_.string(v); }
    bool binary(json::binary_t& v) { return enter() && dom_.binary(v); }
    bool start_object(std::size_t n) { return open(false) && dom_.start_object(n); }
    bool key(json::string_t& k) {
        // Kept until the next key of the same object, so path can name the value while it is being
        // read, however deep that value goes.
        frames_.back().key = k;
        return dom_.key(k);
    }
    bool end_object() {
        frames_.pop_back();
        return dom_.end_object();
    }
    bool start_array(std::size_t n) { return open(true) && dom_.start_array(n); }
    bool end_array() {
        frames_.pop_back();
        return dom_.end_array();
    }
    template <class Exception>
    bool parse_error(std::size_t byte, const std::string& token, const Exception& ex) {
        // Only the first error is recorded. Returning false then tells the parser to stop.
        if (!failed) {
            failed = true;
            this->byte = byte;
            overflow = ex.id == 406;  // number overflow
            if (overflow) {
                // The parser reports an overflowing number instead of passing it to number_float,
                // so enter has not counted it yet; hence the pending form of the path.
                location = path(true);
                reason = "number " + token + " is too large";
            } else {
                reason = ex.what();
                // Cuts the library's bracketed exception prefix. That prefix spells parse_error
                // with an underscore, so the search finds the readable text after it.
                if (auto p = reason.find("parse error"); p != std::string::npos) reason = reason.substr(p);
            }
        }
        return false;
    }

    bool failed = false, overflow = false;
    std::size_t byte = 0;
    std::string location, reason;

private:
    // One container that is open at the moment. The frames from bottom to top spell out the path.
    struct Frame {
        bool array;
        std::size_t next = 0;  // arrays: index of the next element
        std::string key;       // objects: the key of the current value
    };
    bool enter() {
        if (!frames_.empty() && frames_.back().array) ++frames_.back().next;
        return true;
    }
    bool open(bool array) {
        // Counts the new container in its parent before pushing its own frame; the other way round
        // it would count itself as its own first element.
        enter();
        frames_.push_back(Frame{array, 0, {}});
        return true;
    }
    // Where the value being read is; `pending`: it has not been entered yet.
    std::string path(bool pending) const {
        std::string p;
        for (std::size_t i = 0; i < frames_.size(); ++i) {
            const Frame& f = frames_[i];
            const bool top = i + 1 == frames_.size();
            p += "/";
            // An array's next is already past the element being read, hence the minus 1, except in
            // the top frame while the value is still pending. For {"a":[1,1e999]} the array has
            // counted only the 1, so next is 1 and the overflow is reported at /a/1.
            p += f.array ? std::to_string(pending && top ? f.next : f.next - 1) : pointerToken(f.key);
        }
        return p;
    }

    nlohmann::detail::json_sax_dom_parser<json> dom_;
    std::vector<Frame> frames_;
};

// Without recursion, so any depth is safe to check: copying a document (templates are copied)
// and building objects recurse, so both need the depth bounded first.
void checkDepth(const json& doc, const std::string& file) {
    // A lone scalar has no depth to check.
    if (!doc.is_structured()) return;
    struct Frame {
        const json* node;
        json::const_iterator it;
        std::size_t index;
    };
    std::vector<Frame> stack{{&doc, doc.cbegin(), 0}};
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.it == f.node->cend()) {
            stack.pop_back();
            continue;
        }
        // Refers into the document, not the stack, so it survives the push_back below. f does not:
        // the push may move the frames, so f must not be used after it.
        const json& child = *f.it;
        ++f.it;
        ++f.index;
        if (!child.is_structured()) continue;
        // The stack holds one frame per open container. With a limit of 3, three nested arrays
        // pass, and a fourth is refused when met inside the third.
        if (static_cast<int>(stack.size()) >= SceneFile::kMaxJsonDepth) {
            std::string loc;
            for (const Frame& g : stack) {
                loc += '/';
                // Each frame has already stepped past the child it is in, so both the index and
                // the iterator go back by one to name it.
                loc += g.node->is_array() ? std::to_string(g.index - 1) : pointerToken(std::prev(g.it).key());
            }
            throw SceneError(file, loc,
                             "nested deeper than " + std::to_string(SceneFile::kMaxJsonDepth) + " levels");
        }
        stack.push_back({&child, child.cbegin(), 0});
    }
}

}  // namespace

/// Builds objects from descriptions, staged, and resolves their references.
class SceneFileBuilder final : public RefResolver {
public:
    // Where object() looks for an id the builder has not created itself: persistent roots only,
    // the ids of the surrounding file and then persistent roots, or every root of the engine.
    enum class Fallback { Persistent, FileThenPersistent, Live };

    SceneFileBuilder(Engine& e, std::string file, std::string scene, std::shared_ptr<const PrefabLibrary> lib)
        : engine_(e), file_(std::move(file)), scene_(std::move(scene)), library_(std::move(lib)) {}

    Fallback fallback = Fallback::Persistent;
    // Read only with FileThenPersistent. Not owned: the map must outlive this builder's
    // applyFields.
    const std::unordered_map<std::string, GameObject*>* fileIds = nullptr;
    // The parentless objects built so far. Callers hand this to discardStaged on failure, so it
    // must be filled even when build throws halfway.
    std::vector<GameObject*> roots;

    // The object the builder is at, when there is one, is named by its path of names too: a
    // designer finds "Store/Shelf 2" faster than "/objects/4/children/1".
    [[noreturn]] void fail(const std::string& loc, const std::string& why) const {
        throw SceneError(file_, loc, current_ ? why + " (object \"" + current_->path() + "\")" : why);
    }

    // Creates one object and, recursively, its children, with everything except component fields.
    // The root counts as depth 1, so exactly kMaxObjectDepth levels are accepted.
    GameObject* build(const json& j, const std::string& loc, GameObject* parent, int depth = 1) {
        if (depth > SceneFile::kMaxObjectDepth)
            fail(loc, "objects nest deeper than " + std::to_string(SceneFile::kMaxObjectDepth) + " levels");
        if (!j.is_object()) fail(loc, std::string("expected an object, got ") + j.type_name());
        for (auto& [k, v] : j.items())
            if (!kObjectKeys.count(k)) fail(loc + "/" + k, "unknown key \"" + k + "\"");
        if (!j.contains("name") || !j["name"].is_string()) fail(loc + "/name", "every object needs a string \"name\"");

        GameObject* o = engine_.createStaged(j["name"].get<std::string>());
        current_ = o;
        // Linked before anything further is read, so that an object whose later keys are refused
        // can already be reached from roots and is discarded with them.
        if (parent) {
            o->parent_ = parent;
            parent->children_.push_back(o);
        } else {
            roots.push_back(o);
        }
        o->sceneName_ = scene_;
        placed_.push_back({o, loc});

        if (j.contains("id")) {
            if (!j["id"].is_string() || j["id"].get<std::string>().empty()) fail(loc + "/id", "an id is a non-empty string");
            const std::string id = j["id"].get<std::string>();
            // A scene object may not share an id with a template. A template's root carries the
            // very id it has in the library, so that half of the test is off while a template is
            // built; ids within one builder must be unique either way.
            if (!ids_.emplace(id, o).second || (library_ && library_->data.count(id) && !inTemplate_))
                fail(loc + "/id", "duplicate id \"" + id + "\"");
            // ids_ has the id in both cases, so references inside a copy still resolve; only the
            // mark on the object itself is left out.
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
        if (j.contains("position")) o->setLocalPosition(vec3(j["position"], loc + "/position"));
        if (j.contains("rotation")) {
            const json& r = j["rotation"];
            glm::vec3 e(0.0f);
            // A single number is a turn about the up axis: 90 means the same as [0, 90, 0].
            if (r.is_number()) e.y = number(r, loc + "/rotation");
            else e = vec3(r, loc + "/rotation");
            o->setLocalRotation(eulerDegrees(e));
        }
        if (j.contains("scale")) {
            const json& s = j["scale"];
            // A single number scales all three axes alike.
            o->setLocalScale(s.is_number() ? glm::vec3(number(s, loc + "/scale")) : vec3(s, loc + "/scale"));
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
                // Queued before the move below empties comp. The entry points into the JSON, so
                // the document must stay alive and unchanged until applyFields is done.
                pending_.push_back({comp.get(), &c, cl});
                o->attach(std::move(comp));
            }
        }
        if (j.contains("children")) {
            const json& ch = j["children"];
            if (!ch.is_array()) fail(loc + "/children", "expected an array");
            for (std::size_t i = 0; i < ch.size(); ++i) build(ch[i], loc + "/children/" + std::to_string(i), o, depth + 1);
        }
        current_ = nullptr;
        return o;
    }

    /// Sets every component field, once all objects exist (so references may point forward).
    void applyFields() {
        for (auto& p : pending_) {
            const auto* type = engine_.registry().find(p.component->typeName());
            current_ = p.component->gameObject();
            for (auto& [key, value] : p.data->items()) {
                // Already used by build to choose the component, so it is not looked up as a
                // field.
                if (key == "type") continue;
                const auto* field = type->field(key);
                if (!field) fail(p.location + "/" + key, "\"" + type->name + "\" has no field \"" + key + "\"");
                try {
                    // The builder passes itself as the resolver: a field that holds a reference
                    // comes back through object() or prefab(). A FieldError knows no place in the
                    // file, so it is rethrown below with the field's location.
                    field->set(*p.component, value, *this);
                } catch (const FieldError& e) {
                    fail(p.location + "/" + key, e.what());
                }
            }
        }
        current_ = nullptr;
    }

    /// Once every field is set: every object within what a level holds, then the types' own
    /// checks (collider sizes, say), which may read world transforms.
    void checkBuilt() {
        // World values depend on all ancestors: two nested offsets that are each within the limit
        // can add up to one beyond it, so this test waits for the whole tree.
        const float limit = SceneFile::kMaxCoordinate;
        for (auto& [o, loc] : placed_) {
            current_ = o;
            if (!withinLevel(o->position(), limit))
                fail(loc + "/position", "world position " + vecText(o->position()) + " is beyond the level's limit of ±" +
                                            fmt::format("{:g}", limit) + " units");
            if (!withinLevel(o->lossyScale(), limit))
                fail(loc + "/scale", "world scale " + vecText(o->lossyScale()) + " is beyond the limit of " +
                                         fmt::format("{:g}", limit));
        }
        for (auto& p : pending_) {
            const auto* type = engine_.registry().find(p.component->typeName());
            current_ = p.component->gameObject();
            for (auto& check : type->checks) {
                try {
                    check(*p.component);
                } catch (const FieldError& e) {
                    fail(p.location, e.what());
                }
            }
        }
        // Only the work lists are dropped. ids_ and roots stay, as buildFromJson still needs them
        // for the templates and the result.
        pending_.clear();
        placed_.clear();
        current_ = nullptr;
    }

    GameObject* object(const std::string& id) override {
        // The builder's own objects come first, so a template that reuses an id from the scene
        // refers to its own part.
        if (auto it = ids_.find(id); it != ids_.end()) return it->second;
        if (fileIds && fallback == Fallback::FileThenPersistent)
            if (auto it = fileIds->find(id); it != fileIds->end()) return it->second;
        for (GameObject* r : engine_.roots()) {
            // Without Live, objects of other scenes that are not persistent are passed over, even
            // when their id matches.
            if (fallback != Fallback::Live && !r->persistent()) continue;
            if (auto* f = findIn(r, id)) return f;
        }
        throw FieldError("no object with id \"" + id + "\" in this file or a persistent scene");
    }

    std::shared_ptr<const Prefab> prefab(const std::string& id) override {
        if (!library_ || !library_->data.count(id)) throw FieldError("no template with id \"" + id + "\" in this file");
        // The Prefab shares ownership of the library, so the template data lives on after the
        // builder and the parsed document are gone.
        return std::make_shared<Prefab>(Prefab{id, library_});
    }

    const std::unordered_map<std::string, GameObject*>& ids() const { return ids_; }
    void setKeepIds(bool keep) { keepIds_ = keep; }
    void setInTemplate(bool t) { inTemplate_ = t; }

private:
    // Depth first, a parent before its children: the first match in that order wins.
    static GameObject* findIn(GameObject* o, const std::string& id) {
        if (o->sceneId() == id) return o;
        for (auto* c : o->children())
            if (auto* f = findIn(c, id)) return f;
        return nullptr;
    }

    // The same number rules as component fields: finite, within float range.
    glm::vec3 vec3(const json& j, const std::string& loc) {
        if (!j.is_array() || j.size() != 3) fail(loc, "expected an array of 3 numbers");
        glm::vec3 v;
        for (std::size_t i = 0; i < 3; ++i) v[static_cast<int>(i)] = number(j[i], loc + "/" + std::to_string(i));
        return v;
    }
    float number(const json& j, const std::string& loc) {
        float f = 0;
        try {
            engine_.registry().read(f, j, *this);
        } catch (const FieldError& e) {
            fail(loc, e.what());
        }
        return f;
    }

    // Yaw about up, then pitch about right, then roll about forward: z, then x, then y applied.
    static glm::quat eulerDegrees(const glm::vec3& e) {
        // With quaternions the rightmost factor acts first. For (0, 90, 0) only the y factor turns
        // anything, and it takes the z axis to the x axis.
        const glm::vec3 r = glm::radians(e);
        return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
               glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    }

    struct PendingFields {
        // Not owned: the component belongs to its object once attached.
        Component* component;
        const json* data;
        std::string location;
    };

    Engine& engine_;
    std::string file_, scene_;
    std::shared_ptr<const PrefabLibrary> library_;
    std::unordered_map<std::string, GameObject*> ids_;
    std::vector<PendingFields> pending_;
    std::vector<std::pair<GameObject*, std::string>> placed_;  // every object built, with its location
    GameObject* current_ = nullptr;  // the object being built or checked, for messages
    bool keepIds_ = true;
    // True for trial builds and for instantiate; it lifts the ban on ids that name a template.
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

json SceneFile::parse(const std::string& text, const std::string& file) {
    json doc;
    LocatingSax sax(doc);
    if (!json::sax_parse(text, &sax) || sax.failed) {
        if (sax.overflow) throw SceneError(file, sax.location, sax.reason);
        // The parser counts the bytes it has read, so the last one read is at byte - 1. The test
        // for 0 keeps the unsigned subtraction from wrapping.
        throw SceneError(file, lineAndColumn(text, sax.byte > 0 ? sax.byte - 1 : 0),
                         sax.reason.empty() ? std::string("parse error") : sax.reason);
    }
    checkDepth(doc, file);
    return doc;
}

std::vector<GameObject*> SceneFile::build(Engine& engine, const std::string& path, const std::string& sceneName) {
    // Binary, so that no line ending is translated and the byte offsets in errors match the file.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SceneError(path, "", "cannot read the file");
    std::stringstream ss;
    ss << in.rdbuf();
    return buildFromJson(engine, parse(ss.str(), path), path, sceneName);
}

std::vector<GameObject*> SceneFile::buildFromJson(Engine& engine, const json& doc, const std::string& file,
                                                  const std::string& sceneName) {
    if (!doc.is_object()) throw SceneError(file, "", "a scene file is a JSON object");
    // Repeated here because a caller can pass a document that did not come from parse, and copying
    // templates below recurses.
    checkDepth(doc, file);
    // A misspelt "objects" would otherwise load as an empty scene without complaint.
    for (auto& [k, v] : doc.items())
        if (k != "objects" && k != "templates") throw SceneError(file, "/" + k, "unknown key \"" + k + "\"");

    // Filled completely before any object is built: build tests ids against it, and a component
    // field may name any template, whatever its position in the file.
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
            // Kept so that errors in the trial build and in instantiate can point at the
            // template's place in the file.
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
        b.checkBuilt();
        // Dry-run every template now, so a broken one is refused with its file rather than
        // failing later when a pool grows.
        for (auto& [id, data] : library->data) {
            // A fresh builder per template keeps its ids apart from those of the scene and of
            // other templates, so they may repeat. It runs after the scene's objects exist, so
            // b.ids() is complete.
            SceneFileBuilder t(engine, file, sceneName, library);
            t.fallback = SceneFileBuilder::Fallback::FileThenPersistent;
            t.fileIds = &b.ids();
            t.setInTemplate(true);
            try {
                t.build(data, library->locations[id], nullptr);
                t.applyFields();
                t.checkBuilt();
            } catch (...) {
                engine.discardStaged(t.roots);
                throw;
            }
            engine.discardStaged(t.roots);
        }
    } catch (...) {
        // Reached for a broken template too: one bad template discards the scene's own objects and
        // fails the whole load.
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
        // Built without the parent, so a failure leaves the parent's child list untouched. It also
        // means checkBuilt measures the copy on its own, before the parent's transform applies.
        root = b.build(prefab.data(), prefab.library->locations.at(prefab.id), nullptr);
        b.applyFields();
        b.checkBuilt();
    } catch (...) {
        engine.discardStaged(b.roots);
        throw;
    }
    if (parent) root->setParent(parent, false);  // staged: no hooks yet
    engine.goLive({root});
    return root;
}

}  // namespace sp
