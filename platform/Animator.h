#pragma once
#include <map>
#include <string>

#include "platform/Component.h"

namespace sp {

/// Animation state of a character or object, as data: boolean parameters by name, the last
/// state asked for by name, and the playback speed. The renderer reads it to pose the object.
class Animator : public Component {
public:
    float speed = 1.0f;

    void setBool(const std::string& name, bool value) { bools_[name] = value; }
    /// False for a parameter never set.
    bool getBool(const std::string& name) const {
        auto it = bools_.find(name);
        return it != bools_.end() && it->second;
    }
    const std::map<std::string, bool>& bools() const { return bools_; }

    /// Plays the state named `state` from its start.
    void play(const std::string& state) {
        state_ = state;
        ++playCount_;
    }
    const std::string& currentState() const { return state_; }
    int playCount() const { return playCount_; }

private:
    std::map<std::string, bool> bools_;
    std::string state_;
    int playCount_ = 0;
};

}  // namespace sp
