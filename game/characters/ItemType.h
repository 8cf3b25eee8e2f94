#pragma once

namespace sp::game {

/// The kinds of things a character can carry. A carried stack holds one kind at a time.
enum class ItemType : int {
    None = 0,
    ComicBook = 1,
    GameCard = 2,
    Figure = 3,
    Garbage = 4,
};

}  // namespace sp::game
