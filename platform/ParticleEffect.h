#pragma once
#include <string>

#include <glm/glm.hpp>

#include "platform/Component.h"

namespace sp {

/// A particle burst that plays once when asked; `kind` and `color` say how the front end draws it.
class ParticleEffect : public Component {
public:
    std::string kind = "burst";
    glm::vec4 color{1.0f};
    float duration = 1.0f;

    /// Starts the burst again from its beginning.
    void play();
    /// Seconds since the last play, or a negative number when it never played.
    double age() const;
    bool isPlaying() const { return playCount_ > 0 && age() < duration; }
    int playCount() const { return playCount_; }

private:
    double playedAt_ = 0;
    int playCount_ = 0;
};

}  // namespace sp
