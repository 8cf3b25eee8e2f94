#pragma once
#include <functional>
#include <vector>

#include "game/frame/UIBase.h"
#include "platform/Event.h"
#include "platform/Ui.h"

namespace sp::game {

/// A screen group or panel whose buttons each run one of its handlers (the title, level-complete
/// and game-over screens, the staff panels). The buttons it lists are wired when it is created; the wiring ends with
/// the group, also for buttons that outlive it. A button the scene leaves unset is skipped.
class UIButtonGroup : public UIBase {
public:
    void awake() override;

protected:
    struct ButtonHandler {
        UiButton* button;
        std::function<void()> handler;
    };
    /// The group's buttons and what each click runs, read once at creation.
    virtual std::vector<ButtonHandler> buttons() = 0;

private:
    std::vector<ScopedSubscription> clicks_;
};

}  // namespace sp::game
