#pragma once

namespace sp::game {

class Character;

/// A station a character can walk into. The character calls Interaction when it enters the
/// station's trigger volume and EndInteraction when it leaves; nothing in the characters calls
/// KeepInteracting.
class IInteractable {
public:
    virtual ~IInteractable() = default;
    virtual void Interaction(Character* character) = 0;
    virtual void KeepInteracting(Character* character) = 0;
    virtual void EndInteraction(Character* character) = 0;
};

}  // namespace sp::game
