#pragma once
#include <string>

#include <glm/glm.hpp>

#include "game/frame/UIBase.h"
#include "platform/Ui.h"
#include "platform/WeakRef.h"

namespace sp {
class ComponentRegistry;
}

namespace sp::game {

class Character;

/// The speech bubble over a character: a picture (what a customer wants or feels) and a short
/// text (the player's "FULL"). It keeps the distance to its character that the scene gives it on
/// the first frame and follows only the character's position, never its rotation: the bubble is
/// therefore a separate object in the scene, not a child of its character.
class UICharacterCanvas : public UIBase {
public:
    WeakRef<game::Character> Character;
    WeakRef<UiText> TxtItemAmount;  ///< may be absent
    WeakRef<UiImage> ImgItem;

    /// Measures _offset: bubble world position minus character world position.
    void start() override;
    /// Follows in the late pass, after the frame's movement and tweens have placed the character.
    void lateUpdate() override;

    /// Puts the bubble at the character's world position plus _offset (no character: stays).
    void FollowCharacter();
    /// Writes `s` into TxtItemAmount; without that text object it does nothing.
    void UpdateTxt(std::string s);
    /// Shows `sprite` in ImgItem (no image: nothing).
    void UpdateImg(std::string sprite);

private:
    friend void registerUiComponents(ComponentRegistry& registry);
    glm::vec3 _offset{0.0f};
};

}  // namespace sp::game
