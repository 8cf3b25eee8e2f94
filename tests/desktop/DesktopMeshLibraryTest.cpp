// The primitive meshes: inside the unit box, closed meshes facing outwards with normals that
// agree with the winding, and capsule proportions picked by the shape's ratio.
#include <gtest/gtest.h>

#include "app/desktop/MeshLibrary.h"

using namespace sp::desktop;

TEST(DesktopMeshLibrary, MeshesFitTheUnitBoxAndFaceOutwards) {
    std::vector<MeshKey> keys = {{MeshKind::Box, 0}, {MeshKind::Quad, 0}};
    for (float width : {0.05f, 0.3f, 1.0f, 3.0f}) {  // every level of detail
        keys.push_back(MeshKey::round(MeshKind::Cylinder, width));
        keys.push_back(MeshKey::round(MeshKind::Sphere, width));
        for (float ratio : {0.5f, 1.0f, 2.0f, 5.0f}) keys.push_back(MeshKey::capsule(ratio * width, width));
    }
    for (const MeshKey& key : keys) {
        const MeshData m = MeshLibrary::build(key);
        SCOPED_TRACE(testing::Message() << "kind " << int(key.kind) << " variant " << key.variant << " detail " << key.detail);
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (const MeshVertex& v : m.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        }
        EXPECT_NEAR(hi.x - lo.x, 1.0f, 1e-4f);
        EXPECT_NEAR(hi.z - lo.z, 1.0f, 1e-4f);
        EXPECT_NEAR(hi.y - lo.y, key.kind == MeshKind::Quad ? 0.0f : 1.0f, 1e-4f);
        // The renderer culls clockwise faces: every triangle's right-hand normal must point
        // against its vertices' normals (inwards, in this left-handed world).
        int wrong = 0, degenerate = 0;
        for (std::size_t i = 0; i < m.indices.size(); i += 3) {
            const MeshVertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &c = m.vertices[m.indices[i + 2]];
            const glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
            if (glm::length(n) < 1e-9f) {
                ++degenerate;
                continue;
            }
            if (glm::dot(n, a.normal + b.normal + c.normal) >= 0) ++wrong;
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(degenerate, 0);
    }
}

TEST(DesktopMeshLibrary, WiderShapesGetFinerMeshes) {
    EXPECT_LT(MeshKey::round(MeshKind::Sphere, 0.05f).segments(), MeshKey::round(MeshKind::Sphere, 0.5f).segments());
    EXPECT_LT(MeshKey::round(MeshKind::Sphere, 0.5f).segments(), MeshKey::round(MeshKind::Sphere, 2.0f).segments());
    const MeshKey finest = MeshKey::round(MeshKind::Cylinder, 5.0f);
    EXPECT_LT(MeshLibrary::build(finest.coarser()).indices.size(), MeshLibrary::build(finest).indices.size());
    EXPECT_EQ(MeshKey::round(MeshKind::Cylinder, 0.01f).coarser(), MeshKey::round(MeshKind::Cylinder, 0.01f));
}

TEST(DesktopMeshLibrary, CapsuleMeshesComeInQuarterSteps) {
    EXPECT_EQ(MeshKey::capsule(2, 1), MeshKey::capsule(2.05f, 1));  // near ratios share a mesh
    EXPECT_NE(MeshKey::capsule(2, 1), MeshKey::capsule(3, 1));
    EXPECT_EQ(MeshKey::capsule(0.3f, 1), MeshKey::capsule(1, 1));   // squat ones are balls
    EXPECT_EQ(MeshKey::capsule(100, 1), MeshKey::capsule(8, 1));    // and there is a longest
    EXPECT_EQ(MeshKey::capsule(1, 0).variant, MeshKey::capsule(1, 1).variant);  // a zero width does not divide by zero
}
