#include "game/stations/TrashBox.h"

#include <algorithm>

#include "game/characters/Character.h"
#include "game/characters/Item.h"
#include "game/frame/GameManager.h"
#include "game/level/ObjectPoolingManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/TweenSystem.h"

namespace sp::game {

void TrashBox::Interaction(Character* character) {
    if (!character) return;
    // Someone who keeps its items (a customer) is not listed, but still sets the bin going for
    // whoever stands in it.
    if (character->emptiesIntoBin() &&
        std::find(_characters.begin(), _characters.end(), character) == _characters.end())
        _characters.emplace_back(character);
    InvokeInteraction();
}

void TrashBox::EndInteraction(Character* character) {
    if (!character) return;
    if (auto it = std::find(_characters.begin(), _characters.end(), character); it != _characters.end())
        _characters.erase(it);
}

bool TrashBox::holds(const Character& c) const {
    return std::find(_characters.begin(), _characters.end(), &c) != _characters.end();
}

void TrashBox::InvokeInteraction() {
    // A copy: taking items raises the characters' events, and their handlers may send anyone
    // in or out of the bin.
    const std::vector<WeakRef<Character>> inside = _characters;
    for (const WeakRef<Character>& ref : inside)
        if (Character* c = ref.get(); c && !c->Items.empty()) dump(*c);
}

void TrashBox::dump(Character& c) {
    GameManager* gm = GameManager::Instance(engine());
    WeakRef<ObjectPoolingManager> pools(gm ? gm->ObjectPoolingManager.get() : nullptr);
    WeakRef<GameObject> bin = ItemParent;
    TweenSystem& tweens = engine().tweens();
    WeakRef<Character> owner(&c);

    while (owner && !owner->Items.empty()) {
        const std::size_t before = owner->Items.size();
        Item* item = owner->RemoveItemList(owner->CurrentItem());
        // Each removal shortens the landed list; anything else would loop for ever.
        if (!owner || owner->Items.size() >= before) break;
        if (!item) continue;  // a landed item destroyed since: nothing to throw

        GameObject* obj = item->gameObject();
        if (!bin) {
            // No bin to aim at: the item goes straight back.
            if (pools) pools->ReturnObjectToPool(obj);
            continue;
        }
        obj->setParent(bin.get(), true);
        const TweenId jump = tweens.jump(*obj, glm::vec3(0.0f), owner->TakeItemJumpPower, 1, owner->TakeItemDuration,
                                         true, owner->TakeItemEase);
        WeakRef<Item> thrown(item);
        tweens.onComplete(jump, [pools, thrown] {
            Item* landed = thrown.get();
            if (!landed || !pools) return;
            // Back under the pools' own parent, so the bin never holds pooled items.
            GameObject* o = landed->gameObject();
            if (pools->ItemParent) o->setParent(pools->ItemParent.get(), true);
            pools->ReturnObjectToPool(o);
        });
    }
}

}  // namespace sp::game
