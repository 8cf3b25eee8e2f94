/*
 * Schedules its object's removal at start, using the delay set by then.
 */
#include "game/frame/AutoDestroy.h"

#include "platform/Engine.h"

namespace sp::game {

void AutoDestroy::start() { engine().destroy(gameObject(), delay); }

}  // namespace sp::game
