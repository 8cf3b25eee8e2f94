#pragma once
#include <mutex>
#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/WeakRef.h"

namespace sp::game {

/// Gives component class T a per-engine `Instance` that is created on first use: an empty object
/// named "<class name> (AutoCreated)" carrying a T. Destroying it clears the cache, so the next
/// use creates a new one. T provides `static constexpr std::string_view kClassName`.
template <class T>
class AutoCreatedSingletonBehaviour : public Component {
public:
    static T* Instance(Engine& engine) {
        auto& cache = engine.statics<Cache>();
        if (!cache.instance) {
            std::lock_guard<std::mutex> lock(cache.lock);
            if (!cache.instance) {
                GameObject* o = engine.createObject(std::string(T::kClassName) + " (AutoCreated)");
                cache.instance.reset(o->addComponent<T>());
            }
        }
        return cache.instance.get();
    }

    void onDestroy() override {
        auto& cache = engine().statics<Cache>();
        if (cache.instance.get() == static_cast<T*>(this)) cache.instance.reset();
    }

private:
    struct Cache {
        WeakRef<T> instance;
        std::mutex lock;
    };
};

}  // namespace sp::game
