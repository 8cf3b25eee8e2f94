/*
 * Collects game events as one flag per sound, which take() turns into a list and then clears. The
 * handlers and this object share ownership of the flag array, so a handler that outlives the
 * object still writes to live memory.
 */
#include "app/desktop/SoundCues.h"

#include "game/characters/Player.h"
#include "game/frame/GameEvents.h"
#include "platform/Engine.h"

namespace sp::desktop {

void SoundCues::listen(Engine& engine) {
    // A fresh list: an old engine's handlers, if it still raises, fill the one left behind.
    pending_ = std::make_shared<Pending>();
    const std::shared_ptr<Pending> pending = pending_;
    const auto cue = [pending](Sound s) { (*pending)[std::size_t(s)] = true; };

    game::GameEvents& events = game::GameEvents::Of(engine);
    events.OnMoneyGained.add([cue](int) { cue(Sound::BillPickup); });
    events.OnPurchaseCompleted.add([cue](const std::string&) { cue(Sound::Purchase); });
    events.OnItemPlaced.add([cue](const game::Character& c, game::ItemType) {
        if (dynamic_cast<const game::Player*>(&c)) cue(Sound::ItemLand);
    });
    events.OnButtonPressed.add([cue](const std::string&) { cue(Sound::Button); });
}

std::vector<Sound> SoundCues::take() {
    std::vector<Sound> out;
    for (int i = 0; i < kSoundCount; ++i)
        if ((*pending_)[std::size_t(i)]) out.push_back(static_cast<Sound>(i));
    // Cleared in place, not replaced by a new array: the handlers hold this very one and would go
    // on filling it unheard.
    pending_->fill(false);
    return out;
}

}  // namespace sp::desktop
