#pragma once

namespace sp::game {

/// Editor field marker: show the field read-only. Carries no data.
struct EditorShowOnlyFieldAttribute {};

}  // namespace sp::game
