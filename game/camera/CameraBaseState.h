#pragma once
#include <utility>

#include <glm/glm.hpp>

#include "game/frame/StateBase.h"
#include "platform/GameObject.h"
#include "platform/WeakRef.h"

namespace sp::game {

/// A camera state: what to follow, what to move and at which offset, fixed at construction.
/// Either object may be gone later; the states then do nothing.
class CameraBaseState : public StateBase {
public:
    CameraBaseState(WeakRef<GameObject> target, WeakRef<GameObject> camera, glm::vec3 offset)
        : _target(std::move(target)), _offset(offset), _camera(std::move(camera)) {}

    const WeakRef<GameObject>& target() const { return _target; }
    const WeakRef<GameObject>& camera() const { return _camera; }
    const glm::vec3& offset() const { return _offset; }
    /// The state's class name, as the state dump shows it.
    virtual const char* name() const { return "CameraBaseState"; }

protected:
    WeakRef<GameObject> _target;
    glm::vec3 _offset;
    WeakRef<GameObject> _camera;
};

}  // namespace sp::game
