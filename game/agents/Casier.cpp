#include "game/agents/Casier.h"

#include "game/frame/GameManager.h"
#include "game/level/LevelManager.h"
#include "game/stations/CashRegister.h"
#include "platform/GameObject.h"

namespace sp::game {

Casier::Casier() { defineStep("Invoketarget", [this] { Invoketarget(); }); }

void Casier::awake() {
    AICharacter::awake();
    // Without a target of its own it would set off for the world's origin on its first frame.
    SetTarget(gameObject()->position(), nullptr);
}

void Casier::onEnable() {
    AICharacter::onEnable();
    invoke("Invoketarget", kWalkDelay);
}

void Casier::onDisable() {
    cancelInvoke("Invoketarget");
    AICharacter::onDisable();
}

void Casier::Invoketarget() {
    GameManager* gm = GameManager::Instance(engine());
    LevelManager* level = gm ? gm->LevelManager.get() : nullptr;
    game::CashRegister* reg = level ? level->CashRegister.get() : nullptr;
    if (!reg || !reg->CasierPlacer) return;
    SetTarget(reg->CasierPlacer->position(), reg->gameObject());
}

}  // namespace sp::game
