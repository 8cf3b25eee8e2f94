/*
 * Hands messages to a sink; the default prints by length, since views may lack a terminator.
 */
#include "platform/Log.h"

#include <cstdio>

namespace sp {

Log::Log()
    : sink_([](std::string_view m) { std::fprintf(stderr, "%.*s\n", static_cast<int>(m.size()), m.data()); }) {}

void Log::write(std::string_view message) const {
    if (enabled_ && sink_) sink_(message);
}

}  // namespace sp
