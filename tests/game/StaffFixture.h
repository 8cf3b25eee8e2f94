// The station fixture's store with the staff side: the play screen's two staff panels built as
// the screen has them (price texts, buttons, bars), the three staff pads, and a cashier.
#pragma once
#include <string>

#include "StationFixture.h"
#include "game/agents/Casier.h"
#include "game/stations/HROffice.h"
#include "game/stations/HireCasier.h"
#include "game/stations/ManagerOffice.h"
#include "game/ui/UIHROfficePanel.h"
#include "game/ui/UIUManagerPanel.h"

namespace sp::game::testing {

class StaffFixture : public StationFixture {
protected:
    UIInGameGroup* playScreen() { return gm->UIManager->InGameGroup.get(); }
    /// Play: the play screen is shown (its panels closed).
    void play() { gm->SetState(GameState::InGame); }

    /// The HR panel with its scene prices, closed (not yet created, as at a start).
    UIHROfficePanel* makeHRPanel(int capacityCost = 200, int moveSpeedCost = 300) {
        auto* p = makePanel<UIHROfficePanel>("HROfficePanel", capacityCost, moveSpeedCost);
        GameObject* obj = p->gameObject();
        p->TxtEmploteeCost = text(obj, "TxtEmploteeCost");
        p->BtnBuyEmployee = button(obj, "BtnBuyEmployee");
        bars(obj, p->employeeBars(), "ImgEmployeeBar");
        playScreen()->HROffice = p;
        return p;
    }

    /// The manager panel with its scene prices, closed.
    UIUManagerPanel* makeManagerPanel(int capacityCost = 200, int moveSpeedCost = 300) {
        auto* p = makePanel<UIUManagerPanel>("ManagerOfficePanel", capacityCost, moveSpeedCost);
        playScreen()->ManagerOffice = p;
        return p;
    }

    /// A staff pad of class T at `at` with its price pad, office (HR and manager office) and
    /// effects; its first frame still to come.
    template <class T>
    T* makeStaffPad(int cost, InteractableState state, glm::vec3 at = {0, 0, 6}) {
        GameObject* obj = engine.createObject(std::string("Pad") + typeid(T).name(), nullptr, false);
        obj->setPosition(at);
        T* pad = obj->addComponent<T>();
        pad->Cost = cost;
        pad->CurrentState = state;
        pad->Passive = engine.createObject("Passive", obj);
        pad->AnimController = pad->Passive->template addComponent<Animator>();
        pad->TxtCost = engine.createObject("TxtCost", pad->Passive.get())->template addComponent<UiText>();
        pad->MoneyVfx = obj->template addComponent<ParticleEffect>();
        if constexpr (!std::is_same_v<T, HireCasier>) pad->Active = engine.createObject("Active", obj);
        obj->setActive(true);
        return pad;
    }

    /// The level's cashier standing by the register, its behaviour as the scene leaves it.
    Casier* makeCasier() { return makeCharacter<Casier>("Casier", {-3, 0, 6}); }

    static int greenBars(const std::array<WeakRef<UiImage>*, 3>& bars) {
        int n = 0;
        for (auto* bar : bars) n += (*bar)->color == glm::vec4(0, 1, 0, 1) ? 1 : 0;
        return n;
    }
    static bool shown(const UIBase* panel) { return panel->gameObject()->activeSelf(); }

private:
    /// A closed panel on the play screen with what both panels have: the capacity and speed
    /// prices, buttons and bars, the close button, and the scene's prices.
    template <class Panel>
    Panel* makePanel(const std::string& name, int capacityCost, int moveSpeedCost) {
        GameObject* obj = engine.createObject(name, playScreen()->gameObject(), false);
        auto* p = obj->addComponent<Panel>();
        p->TxtCapacityCost = text(obj, "TxtCapacityCost");
        p->TxtMovespeedCost = text(obj, "TxtMovespeedCost");
        p->BtnBuyCapacity = button(obj, "BtnBuyCapacity");
        p->BtnBuyMoveSpeed = button(obj, "BtnBuyMoveSpeed");
        p->BtnClose = button(obj, "BtnClose");
        bars(obj, p->capacityBars(), "ImgCapacityBar");
        bars(obj, p->moveSpeedBars(), "ImgMoveSpeedBar");
        p->CapacityCost = capacityCost;
        p->MoveSpeedCost = moveSpeedCost;
        return p;
    }
    void bars(GameObject* parent, const std::array<WeakRef<UiImage>*, 3>& slots, const std::string& name) {
        for (int k = 0; k < 3; ++k) *slots[k] = image(parent, name + std::to_string(k + 1));
    }
    UiText* text(GameObject* parent, const std::string& name) {
        return engine.createObject(name, parent)->addComponent<UiText>();
    }
    UiButton* button(GameObject* parent, const std::string& name) {
        return engine.createObject(name, parent)->addComponent<UiButton>();
    }
    UiImage* image(GameObject* parent, const std::string& name) {
        return engine.createObject(name, parent)->addComponent<UiImage>();
    }
};

}  // namespace sp::game::testing
