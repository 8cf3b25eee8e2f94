#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include <glm/glm.hpp>

namespace sp::desktop {

/// The primitive meshes every shape is drawn with. Each fits the unit box (-0.5..0.5 on every
/// axis) so a shape's size is its scale:
///  - Box: the unit cube;
///  - Cylinder: round in x/z, diameter 1, height 1;
///  - Sphere: diameter 1;
///  - Quad: a flat square in the x/z plane facing +y (floor markings; rotate it to stand it up);
///  - Capsule: a cylinder with round ends, made for one length-to-diameter ratio (`variant` is
///    that ratio in quarters), so the ends stay round once scaled to a shape of that ratio.
/// Round meshes come in four levels of detail (8 to 24 segments round), picked by the shape's
/// width: software GL is bound by vertices, and a small part needs few.
enum class MeshKind : std::uint8_t { Box, Cylinder, Sphere, Quad, Capsule };

struct MeshKey {
    MeshKind kind = MeshKind::Box;
    int variant = 0;
    int detail = 0;  ///< 0..3, round meshes only
    friend auto operator<=>(const MeshKey&, const MeshKey&) = default;

    /// A cylinder or sphere for a shape this wide (metres, in the world).
    static MeshKey round(MeshKind kind, float width);
    /// The capsule mesh for a shape of this height and mean width.
    static MeshKey capsule(float height, float width);
    /// The level of detail for a round shape this wide.
    static int detailFor(float width);
    /// Segments round the mesh at this key's detail.
    int segments() const;
    /// The same mesh one level coarser (the shadow pass needs less).
    MeshKey coarser() const;
};

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
};

/// Triangles are counter-clockwise on screen when seen from outside (GL's default front face).
/// The world is left-handed, so their right-hand cross product points inwards.
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
};

/// Builds meshes on the CPU, and owns their GL buffers once uploaded. GL calls need a current
/// context; the library must be destroyed while that context is still current.
class MeshLibrary {
public:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ebo = 0;
        int indexCount = 0;
    };

    MeshLibrary() = default;
    MeshLibrary(const MeshLibrary&) = delete;
    MeshLibrary& operator=(const MeshLibrary&) = delete;
    ~MeshLibrary();

    /// The vertices and triangles of a mesh (no GL needed).
    static MeshData build(const MeshKey& key);

    /// The uploaded mesh, built and uploaded on first use. `setupInstances` is called with the
    /// new VAO bound so the caller can add its per-instance attributes.
    template <class F>
    const GpuMesh& get(const MeshKey& key, F&& setupInstances) {
        auto it = meshes_.find(key);
        if (it != meshes_.end()) return it->second;
        GpuMesh& m = meshes_[key];
        upload(build(key), m);
        setupInstances();
        return m;
    }

private:
    static void upload(const MeshData& data, GpuMesh& out);
    std::map<MeshKey, GpuMesh> meshes_;
};

}  // namespace sp::desktop
