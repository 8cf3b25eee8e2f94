/*
 * Draws a frame in one depth-only pass from the sun and three lit passes from the camera. render()
 * fits the sun's projection, puts all instances into one buffer with upload(), then calls
 * drawBatches() once per pass. Each pass draws one contiguous range per batch, so the order in
 * which upload() lays out a batch's lists and the offsets computed in drawBatches() must change
 * together. init() has to succeed before render(), because it makes the programs, the instance
 * buffer and the shadow map.
 */
#include "app/desktop/Renderer.h"

#include "app/desktop/GlInfo.h"

#include <algorithm>
#include <cstring>

#include "app/desktop/Gl.h"
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "app/desktop/DrawList.h"
#include "app/desktop/SceneCamera.h"
#include "app/desktop/Viewport.h"

namespace sp::desktop {

namespace {

// Attribute slots: 0 position, 1 normal, 2-5 model matrix columns, 6 colour.
constexpr unsigned kModelSlot = 2, kColorSlot = 6;

const char* kLitVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in vec4 aColor;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform vec3 uCameraPos;
uniform vec2 uFogRange;
out vec3 vToEye;
out vec3 vNormal;
out vec4 vColor;
out vec3 vLight;
out float vHaze;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    // A turn times a stretch (how shapes are placed) has this inverse transpose: each axis
    // divided by its squared length. Cheaper than inverse(), and normals stay right on
    // stretched shapes (only a person's limbs on an unevenly scaled object come out slightly off).
    mat3 m = mat3(aModel);
    vNormal = m * (aNormal / vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2])));
    vColor = aColor;
    // Linear in the position, so these interpolate exactly: the eye vector, and the sun's view
    // (an orthographic one, w = 1) already in texture space.
    vToEye = uCameraPos - world.xyz;
    vLight = (uLightViewProjection * world).xyz * 0.5 + 0.5;
    // Haze only ever starts far off: per vertex is plenty.
    vHaze = clamp((length(vToEye) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0) * 0.6;
    gl_Position = uViewProjection * world;
}
)";

// The sun's share is scaled by how far a surface faces it; faces turned away skip the shadow
// lookup, and fully shadowed ones keep 22% of that share. Points outside the map count as lit, so
// the edge of the fitted area shows no dark border. The depth bias grows from 0.0008 for a surface
// facing the sun to 0.0025 at grazing angles, where one texel spans more depth.
const char* kLitFragment = R"(
precision highp float;
precision highp sampler2DShadow;
in vec3 vToEye;
in vec3 vNormal;
in vec4 vColor;
in vec3 vLight;
in float vHaze;
uniform vec3 uSun;
uniform vec3 uFog;
uniform vec2 uShadowTexel;
uniform sampler2DShadow uShadowMap;
layout(location = 0) out vec4 outColor;

float sunlight(float facing) {
    vec3 p = vLight;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float z = p.z - mix(0.0025, 0.0008, facing);
    // Three bilinear compares (twelve depth tests) on a triangle 0.85 texels round: the edge
    // ramps smoothly over a couple of texels instead of stepping along the map's grid. Each
    // compare is a tenth of a software frame; three cost what one did before the draw order
    // and the cheaper lighting around them.
    vec2 t = uShadowTexel;
    return (texture(uShadowMap, vec3(p.x, p.y + 0.85 * t.y, z)) +
            texture(uShadowMap, vec3(p.x - 0.74 * t.x, p.y - 0.43 * t.y, z)) +
            texture(uShadowMap, vec3(p.x + 0.74 * t.x, p.y - 0.43 * t.y, z))) / 3.0;
}

void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;  // quads are seen from both sides
    float facing = max(dot(n, uSun), 0.0);
    float shadow = facing > 0.0 ? sunlight(facing) : 0.0;
    // Sky from above, warm bounce from the floor, then the sun.
    vec3 ambient = mix(vec3(0.36, 0.34, 0.36), vec3(0.52, 0.55, 0.62), n.y * 0.5 + 0.5);
    vec3 light = ambient + vec3(0.56, 0.53, 0.48) * facing * mix(0.22, 1.0, shadow);
    float edge = 1.0 - max(dot(n, normalize(vToEye)), 0.0);
    float rim = edge * edge * edge * 0.12;
    vec3 colour = vColor.rgb * light + rim;
    outColor = vec4(mix(colour, uFog, vHaze), vColor.a);
}
)";

// Uses the same attribute slots for position and model matrix as the lit shader, so one vertex
// array and bindInstances() serve both programs.
const char* kShadowVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 2) in mat4 aModel;
uniform mat4 uViewProjection;
void main() {
    gl_Position = uViewProjection * aModel * vec4(aPosition, 1.0);
}
)";

// Empty because only depth is kept, and the rasterizer writes that without help from the shader.
const char* kShadowFragment = R"(
precision highp float;
void main() {}
)";

// Joins the version line and the body as two source strings, since #version has to come before the
// rest of the shader. Returns 0 with the log in `error` on failure, after deleting the shader.
unsigned compile(unsigned type, const char* body, std::string& error) {
    const char* parts[] = {Renderer::shaderVersion(), body};
    const unsigned s = glCreateShader(type);
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader compile failed: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

unsigned link(const char* vs, const char* fs, std::string& error) {
    const unsigned v = compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    const unsigned f = compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    const unsigned p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // A shader that is still attached is only marked for deletion; GL frees it together with the
    // program, so nothing else has to keep track of these two.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shader link failed: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace

const char* Renderer::shaderVersion() {
#ifdef __EMSCRIPTEN__
    return "#version 300 es\n";  // WebGL 2
#else
    return "#version 330 core\n";
#endif
}

// Needs the GL context still current. Names that are still 0 are skipped, so this body also copes
// with an init() that stopped halfway or never ran.
Renderer::~Renderer() {
    if (litProgram_) glDeleteProgram(litProgram_);
    if (shadowProgram_) glDeleteProgram(shadowProgram_);
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
    if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
}

// On failure, whatever was already made stays in the members for the destructor to free.
bool Renderer::init(std::string& error) {
    litProgram_ = link(kLitVertex, kLitFragment, error);
    if (!litProgram_) return false;
    shadowProgram_ = link(kShadowVertex, kShadowFragment, error);
    if (!shadowProgram_) return false;
    lit_.viewProjection = glGetUniformLocation(litProgram_, "uViewProjection");
    lit_.lightViewProjection = glGetUniformLocation(litProgram_, "uLightViewProjection");
    lit_.sun = glGetUniformLocation(litProgram_, "uSun");
    lit_.cameraPos = glGetUniformLocation(litProgram_, "uCameraPos");
    lit_.shadowMap = glGetUniformLocation(litProgram_, "uShadowMap");
    lit_.fog = glGetUniformLocation(litProgram_, "uFog");
    lit_.fogRange = glGetUniformLocation(litProgram_, "uFogRange");
    lit_.shadowTexel = glGetUniformLocation(litProgram_, "uShadowTexel");
    shadowViewProjection_ = glGetUniformLocation(shadowProgram_, "uViewProjection");

    glGenBuffers(1, &instanceBuffer_);

    // Filling the shadow map is most of a software rasterizer's frame: a quarter of it there.
    if (isSoftwareRasterizer()) shadowSize_ = 512;
    // The size must be settled by now: render() uses the same number for the shadow viewport and
    // for the texel step it gives the shader.
    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Makes a lookup return the result of a depth comparison, which sampler2DShadow requires. With
    // linear filtering, each lookup then blends four such results.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    // The comparison gives 1 (lit) when the point is no farther from the sun than the stored
    // depth.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    // There is no colour attachment, so colour output and reading are switched off; desktop GL 3.3
    // would otherwise call the framebuffer incomplete.
    glDrawBuffers(0, nullptr);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        error = "the shadow-map framebuffer is not complete";
        return false;
    }
    // Late-morning sun from behind the left shoulder of a camera looking along +z.
    sunDirection_ = glm::normalize(glm::vec3(-0.45f, 1.0f, -0.55f));
    return true;
}

// Works in two steps: a world-space box round the visible floor, trimmed to the casters, and then
// the extent of that box as seen from the sun. The result goes to both the shadow pass and the lit
// shader.
glm::mat4 Renderer::fitShadow(const DrawList& list, const SceneCamera& camera) const {
    // Fit the sun's box to what the camera sees of the floor (frustum rays cut at y = 0, or at
    // a sane distance), so the map's texels go where the player looks.
    const glm::mat4 inv = glm::inverse(camera.viewProjection);
    // Starts inside out, so the first point replaces both bounds.
    glm::vec3 lo(1e30f), hi(-1e30f);
    const float reach = std::min(camera.farClip, 60.0f);
    // The bits of i pick the screen corner: 0 is bottom left, 1 bottom right, 2 top left, 3 top
    // right.
    for (int i = 0; i < 4; ++i) {
        const glm::vec2 ndc((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f);
        // The near plane is at -1 and not 0, matching the -1..1 depth range of the camera's
        // projection.
        glm::vec4 nearP = inv * glm::vec4(ndc, -1.0f, 1.0f), farP = inv * glm::vec4(ndc, 1.0f, 1.0f);
        const glm::vec3 a = glm::vec3(nearP) / nearP.w;
        const glm::vec3 dir = glm::normalize(glm::vec3(farP) / farP.w - a);
        // A ray starting at height 10 with dir.y = -0.5 meets the floor at t = 20. Level or rising
        // rays run the full reach, and a camera below the floor would get a negative t, which the
        // clamp turns into 0.
        float t = reach;
        if (dir.y < -1e-4f) t = std::min(t, (0.0f - a.y) / dir.y);
        t = std::max(t, 0.0f);
        for (const glm::vec3& p : {a, a + dir * t}) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    }
    if (list.hasCasters()) {
        // Never reach past what actually casts, which keeps small scenes crisp.
        lo = glm::max(lo, list.casterMin() - glm::vec3(1.0f));
        hi = glm::min(hi, list.casterMax() + glm::vec3(1.0f));
        // The height is widened again after the trim, so the box spans the casters from bottom to
        // top even where the view rays cover less.
        lo.y = std::min(lo.y, list.casterMin().y);
        hi.y = std::max(hi.y, list.casterMax().y);
    }
    const glm::vec3 centre = 0.5f * (lo + hi);
    const glm::mat4 view = glm::lookAtLH(centre + sunDirection_ * 50.0f, centre, glm::vec3(0, 1, 0));
    glm::vec3 llo(1e30f), lhi(-1e30f);
    // Turns the eight corners of the box into the sun's view to find its extent there; the top is
    // raised by 4 for extra room.
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 c((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y + 4.0f : lo.y, (i & 4) ? hi.z : lo.z);
        const glm::vec3 v = glm::vec3(view * glm::vec4(c, 1.0f));
        llo = glm::min(llo, v);
        lhi = glm::max(lhi, v);
    }
    // The depth range gets 20 more units at both ends, so casters between the box and the sun
    // still land in the map. A negative near value is fine for an orthographic projection.
    const glm::mat4 proj = glm::orthoLH_NO(llo.x, lhi.x, llo.y, lhi.y, llo.z - 20.0f, lhi.z + 20.0f);
    return proj * view;
}

// Points the instance attributes at the range that begins at `firstInstance`, because GL 3.3 draw
// calls take no base instance. The mesh's vertex array must be bound first, as it is what records
// these pointers. A mat4 fills four slots of 16 bytes, so column 3 is read 48 bytes into the
// instance, which relies on the matrix being the first member.
void Renderer::bindInstances(std::size_t firstInstance) {
    const std::size_t stride = sizeof(DrawList::Instance);
    const std::size_t base = firstInstance * stride;
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    for (unsigned col = 0; col < 4; ++col)
        glVertexAttribPointer(kModelSlot + col, 4, GL_FLOAT, GL_FALSE, GLsizei(stride),
                              reinterpret_cast<void*>(base + col * sizeof(glm::vec4)));
    glVertexAttribPointer(kColorSlot, 4, GL_FLOAT, GL_FALSE, GLsizei(stride),
                          reinterpret_cast<void*>(base + offsetof(DrawList::Instance, color)));
}

void Renderer::upload(const DrawList& list) {
    // Every batch's instances in one buffer, once a frame; each pass draws ranges of it.
    const std::size_t bytes = list.instanceCount() * sizeof(DrawList::Instance);
    // Only grows, so the staging memory is reused from frame to frame; the upload below sends just
    // the `bytes` in use.
    if (staging_.size() < bytes) staging_.resize(bytes);
    auto* dst = staging_.data();
    // The order of batches and of the six lists within each is the layout that drawBatches()
    // counts on. The lists are arranged so that what each pass needs lies side by side.
    for (const auto& [key, b] : list.batches())
        for (const auto* part : {&b.opaque, &b.casters, &b.shadowOnly, &b.backdropCasters, &b.backdrop, &b.transparent}) {
            if (part->empty()) continue;
            std::memcpy(dst, part->data(), part->size() * sizeof(DrawList::Instance));
            dst += part->size() * sizeof(DrawList::Instance);
        }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // Gives the buffer new storage each frame, so the driver need not wait for draws that still
    // read the old contents.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), staging_.data(), GL_STREAM_DRAW);
}

void Renderer::drawBatches(const DrawList& list, Pass pass) {
    // A divisor of 1 moves slots 2 to 6 on once per instance, while position and normal advance
    // per vertex.
    const auto enableInstances = [] {
        for (unsigned slot = kModelSlot; slot <= kColorSlot; ++slot) {
            glEnableVertexAttribArray(slot);
            glVertexAttribDivisor(slot, 1);
        }
    };
    std::size_t base = 0;  // the batch's first instance in the buffer
    for (const auto& [key, b] : list.batches()) {
        const std::size_t near = b.opaque.size() + b.casters.size();
        std::size_t first = 0, count = 0;
        // Take list sizes of 2 opaque, 3 casters, 1 shadowOnly, 4 backdropCasters, 5 backdrop and
        // 6 transparent, 21 in all. Shadow draws 8 from index 2, Near 5 from 0, Backdrop 9 from 6
        // and SeeThrough 6 from 15. The shadowOnly instance at index 5 is thus left out of every
        // lit pass.
        switch (pass) {
            case Pass::Shadow:
                first = b.opaque.size();
                count = b.casters.size() + b.shadowOnly.size() + b.backdropCasters.size();
                break;
            case Pass::Near: count = near; break;
            case Pass::Backdrop:
                first = near + b.shadowOnly.size();
                count = b.backdropCasters.size() + b.backdrop.size();
                break;
            case Pass::SeeThrough:
                first = b.size() - b.transparent.size();
                count = b.transparent.size();
                break;
        }
        // The running start moves on before the empty check; otherwise a skipped batch would make
        // all later ones read the wrong instances.
        const std::size_t batchBase = base;
        base += b.size();
        if (count == 0) continue;
        // Shadows are soft and small on screen: one level of detail less does for them.
        const MeshLibrary::GpuMesh& mesh = meshes_.get(pass == Pass::Shadow ? key.coarser() : key, enableInstances);
        // Bound before bindInstances(), which would otherwise change the pointers of another mesh.
        glBindVertexArray(mesh.vao);
        bindInstances(batchBase + first);
        // Flat quads show both faces; closed meshes hide their backs.
        if (key.kind == MeshKind::Quad) glDisable(GL_CULL_FACE);
        else glEnable(GL_CULL_FACE);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(count));
        ++drawCalls_;
    }
    glBindVertexArray(0);
}

void Renderer::render(const DrawList& list, const SceneCamera& camera, const Viewport& viewport) {
    drawCalls_ = 0;
    // Computed once for both passes: the lit shader must look up the map with the very matrix it
    // was drawn with.
    const glm::mat4 lightViewProjection = fitShadow(list, camera);

    // Shadow pass: depth only, from the sun.
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glEnable(GL_DEPTH_TEST);
    // glClear obeys the depth mask, so writing has to be on before the clear.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths slightly away from the sun, which together with the shader's bias
    // keeps surfaces from shadowing themselves.
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(shadowProgram_);
    glUniformMatrix4fv(shadowViewProjection_, 1, GL_FALSE, glm::value_ptr(lightViewProjection));
    // Must come before the first drawBatches(); the later passes reuse the same buffer.
    upload(list);
    drawBatches(list, Pass::Shadow);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // Lit pass.
    const glm::ivec2 px = viewport.drawableSize();
    glViewport(0, 0, px.x, px.y);
    const glm::vec4 bg = camera.background;
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(litProgram_);
    glUniformMatrix4fv(lit_.viewProjection, 1, GL_FALSE, glm::value_ptr(camera.viewProjection));
    glUniformMatrix4fv(lit_.lightViewProjection, 1, GL_FALSE, glm::value_ptr(lightViewProjection));
    glUniform3fv(lit_.sun, 1, glm::value_ptr(sunDirection_));
    glUniform3fv(lit_.cameraPos, 1, glm::value_ptr(camera.position));
    // The haze has the background's colour, so distant shapes fade towards what is behind them.
    glUniform3f(lit_.fog, bg.r, bg.g, bg.b);
    // With a far clip of 200 the haze starts at 70, reaches 0.3 at 135 and peaks at 0.6 at 200.
    glUniform2f(lit_.fogRange, camera.farClip * 0.35f, camera.farClip);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glUniform1i(lit_.shadowMap, 0);
    glUniform2f(lit_.shadowTexel, 1.0f / float(shadowSize_), 1.0f / float(shadowSize_));
    // Drawn before the backdrop, so the depth test can reject the hidden parts of floors and walls
    // before they are shaded.
    drawBatches(list, Pass::Near);
    drawBatches(list, Pass::Backdrop);  // what is left of the floor and walls after the rest

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // See-through shapes are still tested against the opaque ones but write no depth, so one does
    // not cut out another drawn after it.
    glDepthMask(GL_FALSE);
    drawBatches(list, Pass::SeeThrough);
    glDepthMask(GL_TRUE);

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glUseProgram(0);
}

// Reads from whichever framebuffer is bound, so the window's own must be bound, as render() leaves
// it. Waits for GL to finish drawing.
std::vector<std::uint8_t> Renderer::readPixels(int width, int height) {
    std::vector<std::uint8_t> rows(std::size_t(width) * std::size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL's rows start at the bottom; images start at the top.
    std::vector<std::uint8_t> out(rows.size());
    const std::size_t stride = std::size_t(width) * 4;
    // Copies the rows in reverse: with a height of 3, output row 0 comes from GL row 2.
    for (int y = 0; y < height; ++y)
        std::memcpy(out.data() + std::size_t(y) * stride, rows.data() + std::size_t(height - 1 - y) * stride, stride);
    for (std::size_t i = 3; i < out.size(); i += 4) out[i] = 255;  // the window is opaque
    return out;
}

}  // namespace sp::desktop
