#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Ease.h"
#include "platform/Object.h"

namespace sp {

class GameObject;

/// Identifies a running tween; 0 is none. Ids are never reused.
using TweenId = std::uint64_t;

/// The animation service: tweens of a scene object's transform and integer counters, advanced
/// at step 6 of the frame (docs/architecture.md) by the frame's delta time.
///
/// - A tween starts from the values its target has when it is created.
/// - At each update its eased progress is applied, then its onUpdate callback runs. When its time
///   reaches the duration it lands exactly on its end value, onUpdate runs once more, then
///   onComplete, and it is removed. A tween of duration 0 or less completes at its first update.
/// - Tweens created during an update (in a callback) are first advanced at the next update.
/// - kill(id) stops a tween where it is, without completing it and without callbacks.
/// - A tween whose target or owner is destroyed stops quietly: no more changes, no callbacks.
///   A pending destroy request (Engine::destroy, on the object or any parent) already counts, so
///   nothing animates an object during the frame it is leaving in.
/// - Tweens advance in creation order, so when two drive the same value the newer one wins.
/// - Time counts as reached within 1e-9 s, so sums of frame times land on the frame they should.
class TweenSystem {
public:
    TweenSystem();
    ~TweenSystem();

    /// Jumps `target` to `end` (world, or local when `local`): x/z (and the base height) follow the
    /// eased progress; on top of that, `numJumps` arcs of height `power` (each a parabola).
    /// Fewer than one jump counts as one.
    TweenId jump(GameObject& target, const glm::vec3& end, float power, int numJumps, float duration,
                 bool local, Ease ease = Ease::Default);
    /// Moves `target` to `end` (world, or local when `local`).
    TweenId move(GameObject& target, const glm::vec3& end, float duration, bool local, Ease ease = Ease::Default);
    /// Scales `target` to `end` (local scale).
    TweenId scale(GameObject& target, const glm::vec3& end, float duration, Ease ease = Ease::Default);
    /// Rotates `target` to `end` (world, or local when `local`) the shortest way.
    TweenId rotate(GameObject& target, const glm::quat& end, float duration, bool local, Ease ease = Ease::Default);
    /// Shakes the local rotation, fading out, and ends exactly on the rotation it started from.
    /// It swings out and back `vibrato` times a second each way (a vibrato below 1 counts as 1),
    /// up to `strengthDegrees` per axis. The first swing leans along all three axes at once; each
    /// later one goes the opposite way to the one before, turned aside by a random angle of up
    /// to `randomness` degrees (0: straight back and forth along one line; 180: any way at all;
    /// clamped to 0..180). `ease` shapes the progress through the shake and its fade. The
    /// randomness is the tween system's own, seeded by the tween's id, so it draws nothing from
    /// the game's random numbers and a run repeats exactly.
    TweenId shakeRotation(GameObject& target, float duration, const glm::vec3& strengthDegrees, int vibrato = 10,
                          float randomness = 90.0f, Ease ease = Ease::Linear);
    /// Counts an integer from `from` to `to`: `onUpdate(value)` after every update with the eased
    /// value rounded to the nearest integer, also when it did not change (the last one is exactly
    /// `to`); it runs before the tween's onUpdate() callback. `owner` (optional) ties it to a
    /// component or object: the counter stops quietly when that is destroyed.
    /// The owner is not kept alive; the system only watches its liveness.
    TweenId counter(int from, int to, float duration, std::function<void(int)> onUpdate,
                    const Object* owner = nullptr, Ease ease = Ease::Default);

    /// Callbacks of a running tween, replacing any set before (ignored for ids that are not
    /// running). Safe to call from inside callbacks, also for the tween whose callback is running.
    void onUpdate(TweenId id, std::function<void()> fn);
    void onComplete(TweenId id, std::function<void()> fn);

    /// Stops a tween without completing it. Unknown or finished ids do nothing.
    void kill(TweenId id);
    /// Stops every tween of `target` (and every counter whose owner is `target`), without callbacks.
    void killTarget(const GameObject& target);
    /// Stops every counter whose owner is `owner` (a component, say), without callbacks.
    void killOwner(const Object& owner);
    /// Started and not yet completed, killed or stopped by its target's destruction.
    bool isRunning(TweenId id) const;
    /// How many tweens are running; those of destroyed targets leave the count at the next update.
    std::size_t running() const;

    /// Called by the engine whenever an object is destroyed or asked to be: only then does an
    /// update look for tweens whose target or owner is leaving.
    void noteLeaving();

    /// Advances every tween by `dt` seconds (negative counts as 0). Callbacks run inside this call;
    /// they may create, kill and set callbacks freely. A call from inside a callback does nothing.
    void update(double dt);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sp
