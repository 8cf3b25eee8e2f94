/*
 * Connects a component to its engine: switching it on and off, running its named steps later and
 * starting routines. A step's id is its position in steps_, so a name costs a linear search, and
 * the scheduler is handed only the index. The engine is reached through object_, so scheduling a
 * step or starting a routine needs a component already attached to an object, while defining steps
 * and asking about pending ones do not.
 */
#include "platform/Component.h"

#include <stdexcept>

#include "platform/Engine.h"

namespace sp {

Engine& Component::engine() const { return object_->engine(); }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // A component not yet attached only keeps the flag; going on would dereference a null object_.
    if (!object_) return;
    object_->restamp();  // what its object shows changed
    if (!object_->activeInHierarchy()) return;
    if (on) engine().enableComponent(this);
    else engine().disableComponent(this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && awoken_ && object_ && object_->activeInHierarchy();
}

StepId Component::defineStep(std::string name, std::function<void()> fn) {
    if (const int i = stepIndex(name); i >= 0) {
        // Only the function changes. The index, pending count and generation stay, so a StepId
        // handed out earlier remains valid.
        steps_[static_cast<std::size_t>(i)].fn = std::move(fn);
        return StepId{i};
    }
    steps_.push_back(Step{std::move(name), std::move(fn)});
    return StepId{static_cast<int>(steps_.size()) - 1};
}

int Component::stepIndex(std::string_view name) const {
    for (std::size_t i = 0; i < steps_.size(); ++i)
        if (std::string_view(steps_[i].name) == name) return static_cast<int>(i);
    return -1;
}

void Component::throwUndefinedStep(StepId step) const {
    throw std::invalid_argument("invoke of undefined step id " + std::to_string(step.index) + " (" +
                                std::to_string(steps_.size()) + " steps defined on " +
                                (typeName_.empty() ? std::string("this component") : typeName_) + ")");
}

void Component::invoke(std::string_view step, double delaySeconds) {
    const int i = stepIndex(step);
    if (i < 0) throw std::invalid_argument("invoke of undefined step: " + std::string(step));
    invoke(StepId{i}, delaySeconds);
}

void Component::invoke(StepId step, double delaySeconds) {
    const int i = checkedStep(step);
    auto& e = engine();
    e.scheduler().schedule(*this, i, e.clock().time, delaySeconds, e.clock().frame);
}

void Component::cancelInvoke(std::string_view step) {
    const int i = stepIndex(step);
    // An unknown name is ignored here, whereas invoke() by name and the StepId overload throw.
    if (i >= 0) engine().scheduler().cancel(*this, i);
}

void Component::cancelInvoke(StepId step) { engine().scheduler().cancel(*this, checkedStep(step)); }

void Component::cancelAllInvokes() { engine().scheduler().cancelAll(*this); }

bool Component::isInvoking(std::string_view step) const {
    const int i = stepIndex(step);
    return i >= 0 && steps_[static_cast<std::size_t>(i)].pending > 0;
}

bool Component::isInvoking(StepId step) const { return steps_[static_cast<std::size_t>(checkedStep(step))].pending > 0; }

Routine Component::startRoutine(Routine r) { return engine().routines().start(std::move(r), this); }

}  // namespace sp
