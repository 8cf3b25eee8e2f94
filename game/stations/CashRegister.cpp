#include "game/stations/CashRegister.h"

#include <algorithm>

#include "game/agents/Customer.h"
#include "game/frame/GameManager.h"
#include "game/level/LevelManager.h"

namespace sp::game {

void CashRegister::AddCustomers(Customer* customer) {
    if (!customer) return;
    if (std::find(Customers.begin(), Customers.end(), customer) != Customers.end()) return;
    Customers.emplace_back(customer);
    OnCustomerChanged.raise();
}

void CashRegister::start() {
    GameManager* gm = GameManager::Instance(engine());
    if (gm && gm->LevelManager) gm->LevelManager->CashRegister = this;
}

}  // namespace sp::game
