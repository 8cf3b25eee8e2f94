/*
 * Compares the store's error text with the remembered state and returns a line only on a change,
 * so a repeated failure with different text stays silent.
 */
#include "app/common/SaveStatus.h"

#include "platform/Prefs.h"

namespace sp::app {

std::string SaveStatus::observe(const PrefsStore& store) {
    const bool failing = !store.lastError().empty();
    if (failing == failing_) return {};
    failing_ = failing;
    if (failing)
        return "the save could not be written (" + store.lastError() +
               "); progress is kept in memory and the save is retried every second";
    return "the save works again: everything is written";
}

}  // namespace sp::app
