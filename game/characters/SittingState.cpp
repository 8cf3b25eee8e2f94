/*
 * Seats a character at a poker table and tidies the seat when it leaves. EnterState keeps the
 * character in a weak reference that ExitState reads again, so leaving does nothing if the cast
 * failed or the character is gone. Both reach the scene objects by following Placer links from the
 * character, and a null link skips only the step that needs it.
 */
#include "game/characters/SittingState.h"

#include "game/characters/AnimationParameters.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterStateFactory.h"
#include "game/characters/Garbage.h"
#include "game/characters/HandsFreeState.h"
#include "game/characters/ItemPlacer.h"
#include "game/characters/PlayPokerState.h"
#include "game/frame/GameManager.h"
#include "game/level/LevelManager.h"
#include "game/level/ObjectPoolingManager.h"
#include "game/stations/GameTable.h"
#include "game/ui/UICharacterCanvas.h"
#include "platform/GameObject.h"

namespace sp::game {

namespace {

// seat → garbage spot → the object shown while the seat is in use.
ItemPlacer* garbageSpot(const Character& c) { return c.Placer ? c.Placer->Placer.get() : nullptr; }
ItemPlacer* inUseObject(const Character& c) {
    ItemPlacer* spot = garbageSpot(c);
    return spot ? spot->Placer.get() : nullptr;
}

}  // namespace

void SittingState::EnterState(ManagerBase* managerBase) {
    _character = dynamic_cast<Character*>(managerBase);
    Character* c = _character.get();
    if (!c) return;
    c->SetCharacterUpperState(CharacterStateFactory::PlayPokerState());
    c->SetAnimState(AnimationParameters::Sit, true);
    if (ItemPlacer* shown = inUseObject(*c)) shown->gameObject()->setActive(true);
    GameManager* gm = GameManager::Instance(c->engine());
    if (gm && gm->LevelManager && c->CharacterCanvas) c->CharacterCanvas->UpdateImg(gm->LevelManager->SprHappy);
    c->ChangeTarget(10.0f);
}

void SittingState::ExitState() {
    Character* c = _character.get();
    if (!c) return;
    c->SetCharacterUpperState(CharacterStateFactory::HandsFreeState());

    // The piece goes to a table that can hand it on: without one it would lie there for good,
    // taken from its pool and never collected.
    GameManager* gm = GameManager::Instance(c->engine());
    // The conditional binds looser than &&, so the pool is looked up only when manager, table and
    // seat are all present.
    ObjectPoolingManager* pools = gm && c->GameTable && c->Placer ? gm->ObjectPoolingManager.get() : nullptr;
    if (auto* garbage = pools ? dynamic_cast<Garbage*>(pools->GetItemFromPool(ItemType::Garbage)) : nullptr) {
        if (ItemPlacer* spot = garbageSpot(*c)) {
            // The parent is set first because the local position is relative to it: zero then
            // means exactly on the spot.
            garbage->gameObject()->setParent(spot->gameObject());
            garbage->gameObject()->setLocalPosition(glm::vec3(0.0f));
        }
        // The piece records the seat, not the spot it lies on, and has that link before the table
        // receives it.
        garbage->Placer = c->Placer;
        c->GameTable->AddGarbages(garbage);
    }

    // Stands outside the garbage block, so the object is hidden even when no piece was available.
    if (ItemPlacer* shown = inUseObject(*c)) shown->gameObject()->setActive(false);
    c->SetAnimState(AnimationParameters::Sit, false);
}

}  // namespace sp::game
