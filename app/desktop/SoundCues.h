#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop/Audio.h"

namespace sp {
class Engine;
struct LifeToken;
}

namespace sp::desktop {

/// Decides from what the scene shows which effects to play: the game raises no sound events, so
/// the desktop watches a few counters and plays a sound when one rises.
///
///   what rises                                            sound
///   a ParticleEffect's play count                         Purchase
///   the number in the money text ("TxtCurrency")          BillPickup
///   the shapes carried under the object tagged "Player"   ItemLand
///
/// The first value seen of each counter is only remembered, so loading a scene or a save makes
/// no noise (except a burst started within the last frame, which is heard). Counters are kept per object (by its life token), so a destroyed object's count
/// can never be mistaken for a new object's.
class SoundCues {
public:
    /// The sounds called for since the last call, each at most once.
    std::vector<Sound> observe(const Engine& engine);
    /// Forgets every counter (a new engine).
    void reset() { seen_.clear(); }

    /// Reads a money text ("950", "1.25K", "3.500M") as a number; negative when it is none.
    static double parseMoney(const std::string& text);

private:
    struct Seen {
        std::shared_ptr<LifeToken> token;  // held so the key's address can't be reused
        double value = 0;
        bool touched = false;
    };
    std::map<std::pair<const LifeToken*, int>, Seen> seen_;
};

}  // namespace sp::desktop
