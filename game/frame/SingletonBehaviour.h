#pragma once
#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/WeakRef.h"

namespace sp::game {

/// Gives component class T a per-engine `Instance`: the first active T found in the loaded
/// scenes, cached until it is destroyed. A second T destroys its own object when it is created.
template <class T>
class SingletonBehaviour : public Component {
public:
    /// The cached instance, searched again when it is missing or destroyed (may be none).
    static T* Instance(Engine& engine) {
        auto& cache = engine.statics<Cache>();
        if (!cache.instance) cache.instance.reset(engine.findObjectOfType<T>());
        return cache.instance.get();
    }

    /// The duplicate check: if Instance is another component, remove this one's whole object at
    /// the end of the frame. Never stores itself: the cache is filled only by the search.
    void awake() override {
        T* found = Instance(engine());
        if (found && found != static_cast<T*>(this)) engine().destroy(gameObject());
    }

private:
    struct Cache {
        WeakRef<T> instance;
    };
};

}  // namespace sp::game
