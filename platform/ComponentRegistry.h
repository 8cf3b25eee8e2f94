#pragma once
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "platform/Component.h"
#include "platform/Ease.h"
#include "platform/GameObject.h"
#include "platform/Prefab.h"
#include "platform/WeakRef.h"

namespace sp {

/// A field value in scene data that does not fit its field (wrong type, unknown enum name,
/// missing reference target). The scene loader adds the file and the JSON location.
struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// What a field setter needs besides the JSON value: how to find referenced objects and templates.
class RefResolver {
public:
    virtual ~RefResolver() = default;
    /// The object with scene id `id`; throws FieldError when there is none.
    virtual GameObject* object(const std::string& id) = 0;
    /// The template with id `id`; throws FieldError when there is none.
    virtual std::shared_ptr<const Prefab> prefab(const std::string& id) = 0;
};

/// Maps component type names of scene data to factories and to their fields.
///
/// A game registers each of its component classes once, with the fields scene data may set:
///
///     registry.add<Shelf>("Shelf").field("ID", &Shelf::ID).field("_capacity", &Shelf::_capacity);
///
/// Field kinds: bool, int, float, double, std::string, glm::vec2/3/4, enums (by registered names
/// or number), WeakRef<GameObject>, WeakRef<T> of a component class (the first T on the object),
/// std::shared_ptr<const Prefab> (a template), and std::vector of any of these. References are
/// written {"ref": "id"}, templates {"template": "id"}; null clears a reference.
/// Base-class fields are added with base<Base>() after the base type was registered.
///
/// Numbers are refused when they don't fit the field: whole numbers beyond the field's range,
/// anything beyond float range in a float (or a vector of floats), infinities. A field marked
/// nonNegative() (speeds, capacities, durations, sizes) refuses negative values too. A type may
/// add check()s, run once the whole file is built (world transforms are known by then).
class ComponentRegistry {
public:
    using Setter = std::function<void(Component&, const nlohmann::json&, RefResolver&)>;
    using Getter = std::function<nlohmann::json(const Component&)>;

    struct Field {
        std::string name;
        Setter set;
        Getter get;
    };
    /// A rule over a whole component, run after every field of the file is set; throws FieldError.
    using Check = std::function<void(const Component&)>;

    struct Type {
        std::string name;
        std::function<std::unique_ptr<Component>()> make;
        std::vector<Field> fields;
        std::vector<Check> checks;
        const Field* field(std::string_view n) const {
            for (auto& f : fields)
                if (f.name == n) return &f;
            return nullptr;
        }
    };

    template <class T>
    class Builder {
    public:
        Builder(ComponentRegistry& r, Type& t) : reg_(r), type_(t) {}
        /// A field scene data may set, and that state dumps show.
        template <class M, class C>
        Builder& field(std::string name, M C::*member) {
            static_assert(std::is_base_of_v<C, T>, "field of another class");
            ComponentRegistry* reg = &reg_;
            type_.fields.push_back(Field{
                name,
                [member, reg](Component& c, const nlohmann::json& j, RefResolver& r) {
                    reg->read(static_cast<C&>(c).*member, j, r);
                },
                [member, reg](const Component& c) { return reg->write(static_cast<const C&>(c).*member); }});
            return *this;
        }
        /// The field added last refuses negative numbers (in every element of a vector or array).
        /// For speeds, capacities, durations and sizes, where a negative value only misleads.
        Builder& nonNegative() {
            Field& f = type_.fields.back();
            f.set = [inner = std::move(f.set)](Component& c, const nlohmann::json& j, RefResolver& r) {
                refuseNegative(j);
                inner(c, j, r);
            };
            return *this;
        }
        /// A rule over the whole component, run once the file is built; `rule` throws FieldError
        /// to refuse it (the location is the component's).
        Builder& check(std::function<void(const T&)> rule) {
            type_.checks.push_back([rule = std::move(rule)](const Component& c) { rule(static_cast<const T&>(c)); });
            return *this;
        }
        /// A field that state dumps show but scene data may not set (the game writes it).
        template <class M, class C>
        Builder& readOnly(std::string name, M C::*member) {
            static_assert(std::is_base_of_v<C, T>, "field of another class");
            ComponentRegistry* reg = &reg_;
            type_.fields.push_back(Field{name, refuseSetting(name), [member, reg](const Component& c) {
                                             return reg->write(static_cast<const C&>(c).*member);
                                         }});
            return *this;
        }
        /// A value computed for state dumps only.
        Builder& shown(std::string name, std::function<nlohmann::json(const T&)> get) {
            type_.fields.push_back(
                Field{name, refuseSetting(name), [get](const Component& c) { return get(static_cast<const T&>(c)); }});
            return *this;
        }
        /// Copies the fields of an already registered base class.
        template <class B>
        Builder& base() {
            static_assert(std::is_base_of_v<B, T>);
            const Type* b = reg_.typeOf(std::type_index(typeid(B)));
            if (!b) throw std::logic_error("base registered after derived: " + type_.name);
            for (auto& f : b->fields) type_.fields.push_back(f);
            for (auto& c : b->checks) type_.checks.push_back(c);
            return *this;
        }

    private:
        static Setter refuseSetting(const std::string& name) {
            return [name](Component&, const nlohmann::json&, RefResolver&) {
                throw FieldError("\"" + name + "\" is kept by the game and is not set by scene data");
            };
        }
        ComponentRegistry& reg_;
        Type& type_;
    };

    /// Registers component class T under `name`. Registering a name twice replaces it.
    template <class T>
    Builder<T> add(std::string name) {
        auto t = std::make_unique<Type>();
        t->name = name;
        t->make = [] {
            std::unique_ptr<Component> c(new T());
            c->frameHooks_ = frameHooksOf<T>();
            return c;
        };
        Type& ref = *t;
        types_[name] = std::move(t);
        byType_[std::type_index(typeid(T))] = &ref;
        return Builder<T>(*this, ref);
    }

    /// Names of an enum's values in order (value i has name names[i]). Fields of that enum
    /// accept a name or a number.
    template <class E>
    void defineEnum(std::vector<std::string> names) {
        enums_[std::type_index(typeid(E))] = std::move(names);
    }

    const Type* find(std::string_view name) const;
    const Type* typeOf(std::type_index t) const;
    /// Every registered type name, sorted.
    std::vector<std::string> typeNames() const;

    /// Whether template `p` carries a component of class T: on its top object, or with
    /// `inChildren` on any object of its tree. Reads the template's data only; makes no object.
    template <class T>
    bool templateHas(const Prefab& p, bool inChildren) const {
        return templateHas(p, inChildren, [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; });
    }
    bool templateHas(const Prefab& p, bool inChildren, const std::function<bool(const Component&)>& is) const;

    /// Creates a component of a registered type, with its type name set; nullptr if unknown.
    std::unique_ptr<Component> make(std::string_view name) const;
    /// The registered fields of `c` with their current values (for state dumps).
    nlohmann::json dump(const Component& c) const;

    // ---- field conversions (public for the builder's lambdas) ------------------------------
    void read(bool& v, const nlohmann::json& j, RefResolver&);
    void read(int& v, const nlohmann::json& j, RefResolver&);
    void read(float& v, const nlohmann::json& j, RefResolver&);
    void read(double& v, const nlohmann::json& j, RefResolver&);
    void read(std::string& v, const nlohmann::json& j, RefResolver&);
    void read(glm::vec2& v, const nlohmann::json& j, RefResolver&);
    void read(glm::vec3& v, const nlohmann::json& j, RefResolver&);
    void read(glm::vec4& v, const nlohmann::json& j, RefResolver&);
    void read(WeakRef<GameObject>& v, const nlohmann::json& j, RefResolver&);
    void read(std::shared_ptr<const Prefab>& v, const nlohmann::json& j, RefResolver&);
    template <class C>
    void read(WeakRef<C>& v, const nlohmann::json& j, RefResolver& r) {
        GameObject* o = readRef(j, r);
        if (!o) {
            v.reset();
            return;
        }
        C* c = o->getComponent<C>();
        if (!c) throw FieldError("object '" + o->sceneId() + "' has no " + typeLabel(std::type_index(typeid(C))));
        v.reset(c);
    }
    template <class E>
        requires std::is_enum_v<E>
    void read(E& v, const nlohmann::json& j, RefResolver&) {
        v = static_cast<E>(readEnum(std::type_index(typeid(E)), j));
    }
    template <class X>
    void read(std::vector<X>& v, const nlohmann::json& j, RefResolver& r) {
        if (!j.is_array()) throw FieldError("expected an array, got " + std::string(j.type_name()));
        std::vector<X> out(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            try {
                read(out[i], j[i], r);
            } catch (const FieldError& e) {
                throw FieldError("[" + std::to_string(i) + "]: " + e.what());
            }
        }
        v = std::move(out);
    }

    nlohmann::json write(bool v) const { return v; }
    nlohmann::json write(int v) const { return v; }
    nlohmann::json write(float v) const { return v; }
    nlohmann::json write(double v) const { return v; }
    nlohmann::json write(const std::string& v) const { return v; }
    nlohmann::json write(const glm::vec2& v) const { return {v.x, v.y}; }
    nlohmann::json write(const glm::vec3& v) const { return {v.x, v.y, v.z}; }
    nlohmann::json write(const glm::vec4& v) const { return {v.x, v.y, v.z, v.w}; }
    nlohmann::json write(const WeakRef<GameObject>& v) const;
    nlohmann::json write(const std::shared_ptr<const Prefab>& v) const;
    template <class C>
    nlohmann::json write(const WeakRef<C>& v) const {
        return v ? write(WeakRef<GameObject>(v->gameObject())) : nlohmann::json();
    }
    template <class E>
        requires std::is_enum_v<E>
    nlohmann::json write(E v) const {
        return writeEnum(std::type_index(typeid(E)), static_cast<int>(v));
    }
    template <class X>
    nlohmann::json write(const std::vector<X>& v) const {
        nlohmann::json a = nlohmann::json::array();
        for (const auto& x : v) a.push_back(write(x));
        return a;
    }

    /// Throws FieldError when `j` is, or holds, a negative number.
    static void refuseNegative(const nlohmann::json& j);

private:
    GameObject* readRef(const nlohmann::json& j, RefResolver& r);
    int readEnum(std::type_index t, const nlohmann::json& j) const;
    nlohmann::json writeEnum(std::type_index t, int v) const;
    std::string typeLabel(std::type_index t) const;

    std::unordered_map<std::string, std::unique_ptr<Type>> types_;
    std::unordered_map<std::type_index, Type*> byType_;
    std::unordered_map<std::type_index, std::vector<std::string>> enums_;
};

}  // namespace sp
