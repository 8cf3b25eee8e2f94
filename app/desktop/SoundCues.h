#pragma once
#include <array>
#include <memory>
#include <vector>

#include "app/desktop/Audio.h"

namespace sp {
class Engine;
}

namespace sp::desktop {

/// Which effects the game's happenings call for. The game announces them (game::GameEvents) and
/// this maps them to sounds; nothing here looks at names, tags or texts of the scene.
///
///   game event                               sound
///   OnMoneyGained                            BillPickup
///   OnPurchaseCompleted                      Purchase
///   OnItemPlaced, on the player's stack      ItemLand
///   OnButtonPressed                          Button
///
/// Spending, items leaving a stack, items landing on other characters and pad count-downs make
/// no sound of their own.
class SoundCues {
public:
    /// Hears `engine`'s events from now on; what an engine heard before is dropped. Safe with
    /// engines that die first: the handlers hold no pointer to this object.
    void listen(Engine& engine);
    /// The sounds called for since the last call, each at most once, in Sound order.
    std::vector<Sound> take();

private:
    using Pending = std::array<bool, kSoundCount>;
    std::shared_ptr<Pending> pending_ = std::make_shared<Pending>();
};

}  // namespace sp::desktop
