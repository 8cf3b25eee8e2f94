#pragma once
// The store as the game builds its navigation mesh at boot with every station bought: its
// floors, its walls and the stations, as the scene gives them (world boxes, bit for bit).
// Shared by the navigation tests and the navigation benchmark.
#include "platform/NavMesh.h"

namespace sp::testing_levels {

inline NavBuildInput shopLevel()
{
    using V = glm::vec3;
    NavBuildInput in;
    in.walkable = {
        {V(0, -0.1f, 0), V(12, 0.1f, 12), 0},
        {V(0, -0.1f, 15), V(16, 0.1f, 2.5f), 0},
        {V(0, -0.1f, 12.25f), V(1.5f, 0.1f, 0.25f), 0},
    };
    in.obstacles = {
        {V(-7, 0.75f, 12.25f), V(5.5f, 0.75f, 0.25f), 0},
        {V(7, 0.75f, 12.25f), V(5.5f, 0.75f, 0.25f), 0},
        {V(0, 0.3f, -12.25f), V(12.5f, 0.3f, 0.25f), 0},
        {V(12.25f, 0.75f, 0), V(0.25f, 0.75f, 12), 0},
        {V(-12.25f, 0.75f, 0), V(0.25f, 0.75f, 12), 0},
        {V(0, 0.1f, 17.6f), V(16, 0.1f, 0.1f), 0},
        {V(-16.25f, 0.3f, 15), V(0.25f, 0.3f, 2.7f), 0},
        {V(16.25f, 0.3f, 15), V(0.25f, 0.3f, 2.7f), 0},
        {V(-11.2f, 0, 11.2f), V(0.3f, 0.5f, 0.3f), 0},
        {V(11.2f, 0, 11.2f), V(0.3f, 0.5f, 0.3f), 0},
        {V(-11.2f, 0, -11.2f), V(0.3f, 0.5f, 0.3f), 0},
        {V(1.8f, 0, 11.2f), V(0.3f, 0.5f, 0.3f), 0},
        {V(-1.8f, 0, 11.2f), V(0.3f, 0.5f, 0.3f), 0},
        {V(-3.5f, 0.5f, 3.7f), V(1.2f, 0.5f, 0.4f), 0},
        {V(-2.5f, 0.5f, -6.65f), V(0.75f, 0.5f, 0.55f), 0},
        {V(5, 0.5f, 3), V(1.2f, 0.5f, 0.4f), 0},
        {V(11, 0.45f, -3.4f), V(0.4f, 0.45f, 0.4f), 0},
        {V(-3.5f, 0.5f, 8.7f), V(1.2f, 0.5f, 0.4f), 0},
        {V(-8.5f, 0.5f, 8.7f), V(1.2f, 0.5f, 0.4f), 0},
        {V(-8.5f, 0.5f, 3.7f), V(1.2f, 0.5f, 0.4f), 0},
        {V(-8.5f, 0.5f, -1.8f), V(1.2f, 0.5f, 0.4f), 0},
        {V(-3.5f, 0.5f, -1.8f), V(1.2f, 0.5f, 0.4f), 0},
        {V(-8, 0.5f, -6.65f), V(0.75f, 0.5f, 0.55f), 0},
        {V(3.5f, 0.5f, -6.65f), V(0.75f, 0.5f, 0.55f), 0},
        {V(9.5f, 0.74f, 7.6f), V(0.65f, 0.75f, 0.65f), 0},
        {V(9.5f, 0.74f, 1.6f), V(0.65f, 0.75f, 0.65f), 0},
        {V(9.5f, 0.5f, -4.9f), V(0.95f, 0.5f, 0.45f), 0},
        {V(9.5f, 0.5f, -8.900001f), V(0.95f, 0.5f, 0.45f), 0},
    };
    return in;
}

} // namespace sp::testing_levels
