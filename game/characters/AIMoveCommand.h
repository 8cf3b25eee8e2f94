#pragma once
#include <glm/glm.hpp>

#include "game/characters/ICommand.h"
#include "platform/NavMesh.h"
#include "platform/WeakRef.h"

namespace sp {
class GameObject;
class Rigidbody;
}  // namespace sp

namespace sp::game {

/// Walks an AI character's body along one navigation path at a fixed speed. ExecuteIn asks the
/// navigation mesh once for the path; each Execute (one per physics step) steers horizontally
/// toward the current corner and passes it when within 0.1 on x and z, at most one corner a
/// step; ExecuteCon starts a 0.3 s turn toward the look-at target, if any, that runs on by itself.
/// A partial or invalid path is never walked: the body stands still.
class AIMoveCommand : public ICommand {
public:
    AIMoveCommand(WeakRef<Rigidbody> body, glm::vec3 destination, float speed, WeakRef<GameObject> looaAtTarget);

    void ExecuteIn() override;
    void Execute() override;
    void ExecuteCon() override;

    /// The path asked for by ExecuteIn (Invalid, with no corners, before that).
    const NavPath& path() const { return _path; }
    /// Where the last Execute sent `body`: its Rigidbody::nextPosition right after the move.
    /// None when that Execute left the body alone (no body, no complete path, the last corner
    /// passed) or when `body` is not the one it walks.
    const glm::vec3* headedTo(const Rigidbody* body) const {
        return _moved && body && body == _body.get() ? &_headedTo : nullptr;
    }

private:
    glm::vec3 _destination;
    float _speed;
    WeakRef<GameObject> _lookAtTarget;
    WeakRef<Rigidbody> _body;
    NavPath _path;
    int _currentCornerIndex = 0;
    glm::vec3 _headedTo{0.0f};
    bool _moved = false;  ///< the last Execute moved the body (and _headedTo is where to)
};

}  // namespace sp::game
