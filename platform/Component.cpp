#include "platform/Component.h"

#include <stdexcept>

#include "platform/Engine.h"

namespace sp {

Engine& Component::engine() const { return object_->engine(); }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (!object_ || !object_->activeInHierarchy()) return;
    if (on) engine().enableComponent(this);
    else engine().disableComponent(this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && awoken_ && object_ && object_->activeInHierarchy();
}

void Component::defineStep(std::string name, std::function<void()> fn) {
    for (auto& s : steps_)
        if (s.name == name) {
            s.fn = std::move(fn);
            return;
        }
    steps_.push_back(Step{std::move(name), std::move(fn)});
}

int Component::stepIndex(std::string_view name) const {
    for (std::size_t i = 0; i < steps_.size(); ++i)
        if (steps_[i].name == name) return static_cast<int>(i);
    return -1;
}

void Component::invoke(std::string_view step, double delaySeconds) {
    const int i = stepIndex(step);
    if (i < 0) throw std::invalid_argument("invoke of undefined step: " + std::string(step));
    auto& e = engine();
    e.scheduler().schedule(*this, i, e.clock().time, delaySeconds, e.clock().frame);
}

void Component::cancelInvoke(std::string_view step) {
    const int i = stepIndex(step);
    if (i >= 0) engine().scheduler().cancel(*this, i);
}

void Component::cancelAllInvokes() { engine().scheduler().cancelAll(*this); }

bool Component::isInvoking(std::string_view step) const {
    const int i = stepIndex(step);
    return i >= 0 && steps_[static_cast<std::size_t>(i)].pending > 0;
}

Routine Component::startRoutine(Routine r) { return engine().routines().start(std::move(r), this); }

}  // namespace sp
