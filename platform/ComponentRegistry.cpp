/*
 * Turns JSON scene values into component fields and back, and creates components from registered
 * type names. Each read overload checks a value's kind and range before assigning, and throws
 * FieldError on a mismatch, so a refused value leaves the field as it was. Errors inside arrays
 * gain the element's index on their way out. Types are looked up by name or by C++ type, and enum
 * names by the enum's type, so registration has to come before reading or dumping.
 */
#include "platform/ComponentRegistry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sp {

using nlohmann::json;

namespace {
std::string got(const json& j) { return std::string(", got ") + j.type_name(); }

// The number as it is written, for messages.
std::string shown(const json& j) { return j.dump(); }

double readFinite(const json& j) {
    if (!j.is_number()) throw FieldError("expected a number" + got(j));
    const double d = j.get<double>();
    if (!std::isfinite(d)) throw FieldError("expected a finite number, got " + shown(j));
    return d;
}

// Checked before converting: a double beyond float range would become an infinity.
float readNumber(const json& j) {
    const double d = readFinite(j);
    // For example, 1e39 is a finite double but lies above the float maximum of about 3.4e38, so it
    // is refused.
    if (std::abs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        throw FieldError("number out of range: " + shown(j) + " is beyond what a float holds");
    return static_cast<float>(d);
}

// A whole number that fits in an int: unsigned values too large for a long long would
// otherwise wrap (18446744073709551615 would read as -1).
int readWhole(const json& j) {
    // Callers make sure j is an integer first, since the conversion below would cut 2.7 to 2. An
    // unsigned 3000000000 is refused here; a signed -3000000000 passes this test, fits a long long
    // and is refused by the range check that follows.
    if (j.is_number_unsigned() && j.get<unsigned long long>() > static_cast<unsigned long long>(std::numeric_limits<int>::max()))
        throw FieldError("whole number out of range: " + shown(j));
    const auto x = j.get<long long>();
    if (x < std::numeric_limits<int>::min() || x > std::numeric_limits<int>::max())
        throw FieldError("whole number out of range: " + std::to_string(x));
    return static_cast<int>(x);
}

template <class V>
V readVector(const json& j, int n) {
    // n must match the number of components of V, because v[i] is written for every i below n.
    V v{};
    if (!j.is_array() || static_cast<int>(j.size()) != n)
        throw FieldError("expected an array of " + std::to_string(n) + " numbers" + (j.is_array() ? "" : got(j)));
    for (int i = 0; i < n; ++i) {
        try {
            v[i] = readNumber(j[static_cast<std::size_t>(i)]);
        } catch (const FieldError& e) {
            // Puts the position in front: [0, "a", 2] gives "[1]: expected a number, got string".
            // In a vector of such arrays the outer read adds its own index before this one.
            throw FieldError("[" + std::to_string(i) + "]: " + e.what());
        }
    }
    return v;
}
}  // namespace

const ComponentRegistry::Type* ComponentRegistry::find(std::string_view name) const {
    auto it = types_.find(std::string(name));
    // types_ owns the Type, so the pointer survives the map growing but dangles once the same name
    // is registered again.
    return it == types_.end() ? nullptr : it->second.get();
}

const ComponentRegistry::Type* ComponentRegistry::typeOf(std::type_index t) const {
    auto it = byType_.find(t);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::typeNames() const {
    std::vector<std::string> out;
    for (auto& [k, v] : types_) out.push_back(k);
    // The map is unordered, so sorting is what makes the result the same from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

std::unique_ptr<Component> ComponentRegistry::make(std::string_view name) const {
    const Type* t = find(name);
    if (!t) return nullptr;
    auto c = t->make();
    // The factory sets the frame hooks but not the name. dump() finds the type's fields through
    // this name.
    c->typeName_ = t->name;
    return c;
}

bool ComponentRegistry::templateHas(const Prefab& p, bool inChildren,
                                    const std::function<bool(const Component&)>& is) const {
    // A lambda cannot refer to itself by name, so it receives itself as `self` to recurse. The
    // search is depth first and stops at the first match.
    auto has = [&](const json& obj, auto& self) -> bool {
        if (!obj.is_object()) return false;
        // Each entry's component is constructed, tested and dropped at once, without being
        // attached or given its fields. Testing a real instance lets the predicate use
        // dynamic_cast, so derived classes match too. Malformed entries and unknown type names are
        // passed over.
        if (auto comps = obj.find("components"); comps != obj.end() && comps->is_array())
            for (const json& c : *comps)
                if (c.is_object() && c.contains("type") && c["type"].is_string())
                    if (auto made = make(c["type"].get<std::string>()); made && is(*made)) return true;
        if (!inChildren) return false;
        if (auto children = obj.find("children"); children != obj.end() && children->is_array())
            for (const json& ch : *children)
                if (self(ch, self)) return true;
        return false;
    };
    return has(p.data(), has);
}

json ComponentRegistry::dump(const Component& c) const {
    json out = json::object();
    const Type* t = find(c.typeName());
    if (!t) return out;
    // When two fields share a name the later one wins, such as a derived field added after base()
    // copied one of that name.
    for (auto& f : t->fields) out[f.name] = f.get(c);
    return out;
}

void ComponentRegistry::read(bool& v, const json& j, RefResolver&) {
    if (!j.is_boolean()) throw FieldError("expected true or false" + got(j));
    v = j.get<bool>();
}

void ComponentRegistry::read(int& v, const json& j, RefResolver&) {
    // The JSON kind decides, not the value: 3 is accepted, but 3.0 is stored as a floating-point
    // number and refused.
    if (!j.is_number_integer()) throw FieldError("expected a whole number" + got(j));
    v = readWhole(j);
}

void ComponentRegistry::read(float& v, const json& j, RefResolver&) { v = readNumber(j); }

void ComponentRegistry::read(double& v, const json& j, RefResolver&) { v = readFinite(j); }

void ComponentRegistry::read(std::string& v, const json& j, RefResolver&) {
    if (!j.is_string()) throw FieldError("expected a string" + got(j));
    v = j.get<std::string>();
}

void ComponentRegistry::read(glm::vec2& v, const json& j, RefResolver&) { v = readVector<glm::vec2>(j, 2); }
void ComponentRegistry::read(glm::vec3& v, const json& j, RefResolver&) { v = readVector<glm::vec3>(j, 3); }
void ComponentRegistry::read(glm::vec4& v, const json& j, RefResolver&) { v = readVector<glm::vec4>(j, 4); }

GameObject* ComponentRegistry::readRef(const json& j, RefResolver& r) {
    if (j.is_null()) return nullptr;
    // The size test refuses extra keys, so {"ref": "a", "x": 1} is an error instead of having "x"
    // silently ignored.
    if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string() || j.size() != 1)
        throw FieldError("expected a reference {\"ref\": \"id\"} or null" + (j.is_object() ? std::string() : got(j)));
    // Objects without an id have an empty one: an empty reference would bind to any of them.
    if (j["ref"].get_ref<const std::string&>().empty()) throw FieldError("a reference needs a non-empty id");
    return r.object(j["ref"].get<std::string>());
}

void ComponentRegistry::read(WeakRef<GameObject>& v, const json& j, RefResolver& r) { v.reset(readRef(j, r)); }

void ComponentRegistry::read(std::shared_ptr<const Prefab>& v, const json& j, RefResolver& r) {
    if (j.is_null()) {
        v.reset();
        return;
    }
    if (!j.is_object() || !j.contains("template") || !j["template"].is_string() || j.size() != 1)
        throw FieldError("expected a template {\"template\": \"id\"} or null" + (j.is_object() ? std::string() : got(j)));
    v = r.prefab(j["template"].get<std::string>());
}

json ComponentRegistry::write(const WeakRef<GameObject>& v) const {
    if (!v) return nullptr;
    // Gives the object's path, not the {"ref": "id"} form that readRef takes.
    return v->path();
}

json ComponentRegistry::write(const std::shared_ptr<const Prefab>& v) const {
    if (!v) return nullptr;
    return json{{"template", v->id}};
}

int ComponentRegistry::readEnum(std::type_index t, const json& j) const {
    auto it = enums_.find(t);
    if (j.is_number_integer()) {
        const int x = readWhole(j);
        // With registered names a number must be an index into them: three names allow 0 to 2. An
        // enum without names accepts any int.
        if (it != enums_.end() && (x < 0 || x >= static_cast<int>(it->second.size())))
            throw FieldError("no such value: " + std::to_string(x));
        return x;
    }
    if (j.is_string() && it != enums_.end()) {
        const auto& names = it->second;
        auto n = std::find(names.begin(), names.end(), j.get<std::string>());
        if (n == names.end()) {
            std::string all;
            for (auto& s : names) all += (all.empty() ? "" : ", ") + s;
            throw FieldError("unknown value \"" + j.get<std::string>() + "\" (one of: " + all + ")");
        }
        // The position in the list is the enum's value, so "C" in {"A", "B", "C"} gives 2. The
        // names therefore have to follow the values from 0 without gaps.
        return static_cast<int>(n - names.begin());
    }
    throw FieldError(std::string(it != enums_.end() ? "expected a name or a whole number" : "expected a whole number") + got(j));
}

json ComponentRegistry::writeEnum(std::type_index t, int v) const {
    auto it = enums_.find(t);
    // A value outside the names, or of an enum without any, is written as a plain number instead
    // of indexing past the list.
    if (it != enums_.end() && v >= 0 && v < static_cast<int>(it->second.size()))
        return it->second[static_cast<std::size_t>(v)];
    return v;
}

void ComponentRegistry::refuseNegative(const json& j) {
    // Other kinds pass unremarked, because the field's own reader runs afterwards and judges them.
    if (j.is_number() && j.get<double>() < 0) throw FieldError("may not be negative, got " + shown(j));
    if (j.is_array())
        for (std::size_t i = 0; i < j.size(); ++i) {
            try {
                // Recursion reaches nested arrays: [[1, -2]] fails with "[0]: [1]: may not be
                // negative, got -2".
                refuseNegative(j[i]);
            } catch (const FieldError& e) {
                throw FieldError("[" + std::to_string(i) + "]: " + e.what());
            }
        }
}

std::string ComponentRegistry::typeLabel(std::type_index t) const {
    const Type* ty = typeOf(t);
    // The generic wording keeps the error message usable when the wanted class was never
    // registered, as a reference may name any component class.
    return ty ? ty->name : std::string("component of the needed type");
}

}  // namespace sp
