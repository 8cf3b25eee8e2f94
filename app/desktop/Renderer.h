#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/desktop/MeshLibrary.h"

namespace sp::desktop {

class DrawList;
struct SceneCamera;
class Viewport;

/// Draws a DrawList with OpenGL 3.3 core: a shadow-map pass from the sun, then the lit opaque
/// shapes nearest first, the large ones (floors, walls) after them so that only what still shows
/// of those gets shaded, then the see-through ones. Each mesh is one instanced draw call per
/// pass, so a full store costs a couple of dozen calls however many shapes it holds. Shadow edges
/// are filtered over a few texels (three bilinear compares), so they ramp instead of stepping.
///
/// The shader sources differ from GLSL ES 3.0 only in their #version line, so the same code
/// serves a phone build. Every call needs the GL context current; init() first.
class Renderer {
public:
    Renderer() = default;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    ~Renderer();

    /// Compiles the shaders and makes the shadow map. False (with `error`) when GL refuses.
    bool init(std::string& error);

    /// Clears to the camera's background and draws the list. Leaves GL state as ImGui expects it
    /// (no depth test, blending on) for the HUD drawn afterwards.
    void render(const DrawList& list, const SceneCamera& camera, const Viewport& viewport);

    /// Draw calls issued by the last render (shadow pass included).
    int drawCalls() const { return drawCalls_; }

    /// The pixels of the back buffer as RGBA, top row first (screenshots). Call before the swap.
    static std::vector<std::uint8_t> readPixels(int width, int height);

    /// The version line for this build's GL; the rest of every shader is shared with GLSL ES.
    static const char* shaderVersion();

private:
    enum class Pass { Shadow, Near, Backdrop, SeeThrough };
    void upload(const DrawList& list);
    void drawBatches(const DrawList& list, Pass pass);
    void bindInstances(std::size_t firstInstance);
    glm::mat4 fitShadow(const DrawList& list, const SceneCamera& camera) const;

    MeshLibrary meshes_;
    unsigned litProgram_ = 0, shadowProgram_ = 0;
    unsigned instanceBuffer_ = 0;
    unsigned shadowFbo_ = 0, shadowTexture_ = 0;
    int shadowSize_ = 1024;  // fitted to the view, so a texel is a couple of centimetres (512 in software)
    int drawCalls_ = 0;
    glm::vec3 sunDirection_{0.0f};  // towards the sun

    struct LitUniforms {
        int viewProjection = -1, lightViewProjection = -1, sun = -1, cameraPos = -1, shadowMap = -1, fog = -1,
            fogRange = -1, shadowTexel = -1;
    } lit_;
    int shadowViewProjection_ = -1;
    std::vector<unsigned char> staging_;
};

}  // namespace sp::desktop
