/*
 * Derives a burst's age from a stored clock reading.
 */
#include "platform/ParticleEffect.h"

#include "platform/Engine.h"

namespace sp {

void ParticleEffect::play() {
    playedAt_ = engine().clock().time;
    ++playCount_;
}

// The count decides, since playedAt_ also starts at 0.
double ParticleEffect::age() const { return playCount_ > 0 ? engine().clock().time - playedAt_ : -1.0; }

}  // namespace sp
