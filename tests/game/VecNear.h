// Comparing positions in game tests: EXPECT_TRUE(vecNear(got, want)) reports the caller's line
// and both vectors.
#pragma once
#include <gtest/gtest.h>

#include <cmath>

#include <glm/glm.hpp>

namespace sp::game::testing {

inline ::testing::AssertionResult vecNear(glm::vec3 got, glm::vec3 want, float tolerance = 1e-5f) {
    const glm::vec3 d = glm::abs(got - want);
    if (d.x <= tolerance && d.y <= tolerance && d.z <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << got.x << ", " << got.y << ", " << got.z << ") is not within "
                                         << tolerance << " of (" << want.x << ", " << want.y << ", " << want.z << ")";
}

}  // namespace sp::game::testing
