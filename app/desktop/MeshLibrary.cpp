#include "app/desktop/MeshLibrary.h"

#include <algorithm>
#include <cmath>

#include "app/desktop/Gl.h"

namespace sp::desktop {

namespace {

constexpr float kPi = 3.14159265358979f;

// Appends a triangle, wound so that its face normal points along `outward`.
void triangle(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, const glm::vec3& outward) {
    const glm::vec3& pa = m.vertices[a].position;
    const glm::vec3 n = glm::cross(m.vertices[b].position - pa, m.vertices[c].position - pa);
    // Counter-clockwise on screen from outside: in a left-handed world the right-hand normal
    // of such a triangle points inwards.
    if (glm::dot(n, outward) > 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

std::uint32_t vertex(MeshData& m, glm::vec3 p, glm::vec3 n) {
    m.vertices.push_back({p, n});
    return static_cast<std::uint32_t>(m.vertices.size() - 1);
}

void buildBox(MeshData& m) {
    for (int axis = 0; axis < 3; ++axis) {
        for (int sign = -1; sign <= 1; sign += 2) {
            glm::vec3 n(0.0f);
            n[axis] = float(sign);
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            std::uint32_t idx[4];
            for (int k = 0; k < 4; ++k) {
                glm::vec3 p = n * 0.5f;
                p[u] = (k == 1 || k == 2) ? 0.5f : -0.5f;
                p[v] = (k >= 2) ? 0.5f : -0.5f;
                idx[k] = vertex(m, p, n);
            }
            triangle(m, idx[0], idx[1], idx[2], n);
            triangle(m, idx[0], idx[2], idx[3], n);
        }
    }
}

void buildQuad(MeshData& m) {
    const glm::vec3 n(0, 1, 0);
    const std::uint32_t a = vertex(m, {-0.5f, 0, -0.5f}, n), b = vertex(m, {0.5f, 0, -0.5f}, n),
                        c = vertex(m, {0.5f, 0, 0.5f}, n), d = vertex(m, {-0.5f, 0, 0.5f}, n);
    triangle(m, a, b, c, n);
    triangle(m, a, c, d, n);
}

void buildCylinder(MeshData& m, int n) {
    // Side: its own ring of vertices with radial normals, so the rim stays sharp.
    const std::uint32_t side = static_cast<std::uint32_t>(m.vertices.size());
    for (int i = 0; i <= n; ++i) {
        const float a = 2 * kPi * float(i) / float(n);
        const glm::vec3 r(std::cos(a), 0, std::sin(a));
        vertex(m, r * 0.5f + glm::vec3(0, -0.5f, 0), r);
        vertex(m, r * 0.5f + glm::vec3(0, 0.5f, 0), r);
    }
    for (int i = 0; i < n; ++i) {
        const std::uint32_t b0 = side + 2 * i, t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
        const float a = 2 * kPi * (float(i) + 0.5f) / float(n);
        const glm::vec3 out(std::cos(a), 0, std::sin(a));
        triangle(m, b0, b1, t1, out);
        triangle(m, b0, t1, t0, out);
    }
    for (int sign = -1; sign <= 1; sign += 2) {
        const glm::vec3 up(0, float(sign), 0);
        const std::uint32_t centre = vertex(m, up * 0.5f, up);
        const std::uint32_t ring = static_cast<std::uint32_t>(m.vertices.size());
        for (int i = 0; i <= n; ++i) {
            const float a = 2 * kPi * float(i) / float(n);
            vertex(m, {0.5f * std::cos(a), 0.5f * float(sign), 0.5f * std::sin(a)}, up);
        }
        for (int i = 0; i < n; ++i) triangle(m, centre, ring + i, ring + i + 1, up);
    }
}

// A round body of revolution about y with `n` segments round: bands between the rings of
// `profile`, each ring a (radius, height) and a (radial, vertical) normal; poles have radius 0.
void buildLathe(MeshData& m, const std::vector<std::pair<glm::vec2, glm::vec2>>& profile, int n) {
    const std::uint32_t base = static_cast<std::uint32_t>(m.vertices.size());
    for (const auto& [pr, nr] : profile) {  // pr = (radius, height), nr = (radial, vertical) normal
        for (int i = 0; i <= n; ++i) {
            const float a = 2 * kPi * float(i) / float(n);
            const glm::vec3 dir(std::cos(a), 0, std::sin(a));
            vertex(m, dir * pr.x + glm::vec3(0, pr.y, 0), glm::normalize(dir * nr.x + glm::vec3(0, nr.y, 0)));
        }
    }
    const int stride = n + 1;
    for (std::size_t r = 0; r + 1 < profile.size(); ++r) {
        for (int i = 0; i < n; ++i) {
            const std::uint32_t a = base + std::uint32_t(r * stride + i), b = a + 1, c = a + stride, d = c + 1;
            // Outward: the mean normal of the band at this segment.
            const glm::vec3 out = m.vertices[a].normal + m.vertices[b].normal + m.vertices[c].normal + m.vertices[d].normal;
            if (profile[r].first.x > 1e-6f) triangle(m, a, b, d, out);
            if (profile[r + 1].first.x > 1e-6f) triangle(m, a, d, c, out);
        }
    }
}

void buildSphere(MeshData& m, int n) {
    std::vector<std::pair<glm::vec2, glm::vec2>> profile;
    const int rings = 2 * std::max(n / 3, 2);  // even, so the equator is a ring
    for (int j = 0; j <= rings; ++j) {
        const float t = -kPi / 2 + kPi * float(j) / float(rings);
        profile.push_back({{0.5f * std::cos(t), 0.5f * std::sin(t)}, {std::cos(t), std::sin(t)}});
    }
    buildLathe(m, profile, n);
}

// A capsule in the unit box for a shape `ratio` times as tall as it is wide: after scaling by
// (w, ratio * w, w) its ends are half spheres. The ends are squashed ellipsoids here, so their
// normals follow the ellipsoid (and the renderer's normal matrix makes them round again).
void buildCapsule(MeshData& m, float ratio, int n) {
    const float cap = 0.5f / std::max(ratio, 1.0f);  // end height in unit-box units
    const float body = 0.5f - cap;                   // half the straight part
    std::vector<std::pair<glm::vec2, glm::vec2>> profile;
    const int capRings = std::max(n / 3, 2);
    for (int j = 0; j <= capRings; ++j) {  // bottom end, pole to equator
        const float t = -kPi / 2 + (kPi / 2) * float(j) / float(capRings);
        const float r = 0.5f * std::cos(t), y = -body + cap * std::sin(t);
        profile.push_back({{r, y}, {std::cos(t) / 0.5f, std::sin(t) / cap}});
    }
    // With no straight part the two equators coincide: share the ring.
    for (int j = body > 1e-6f ? 0 : 1; j <= capRings; ++j) {  // top end, equator to pole
        const float t = (kPi / 2) * float(j) / float(capRings);
        const float r = 0.5f * std::cos(t), y = body + cap * std::sin(t);
        profile.push_back({{r, y}, {std::cos(t) / 0.5f, std::sin(t) / cap}});
    }
    buildLathe(m, profile, n);
}

}  // namespace

int MeshKey::detailFor(float width) {
    // Segments round a body grow with its girth: a button eye needs few, a table top many.
    if (width < 0.25f) return 0;
    if (width < 0.60f) return 1;
    if (width < 1.50f) return 2;
    return 3;
}

int MeshKey::segments() const {
    static constexpr int kSegments[] = {8, 12, 16, 24};
    return kSegments[std::clamp(detail, 0, 3)];
}

MeshKey MeshKey::round(MeshKind kind, float width) { return {kind, 0, detailFor(width)}; }

MeshKey MeshKey::capsule(float height, float width) {
    const float ratio = width > 1e-6f ? height / width : 1.0f;
    // Quarter steps from 1 (a ball) to 8 keep the number of meshes (and draw calls) small.
    return {MeshKind::Capsule, static_cast<int>(std::lround(std::clamp(ratio, 1.0f, 8.0f) * 4.0f)), detailFor(width)};
}

MeshKey MeshKey::coarser() const {
    MeshKey k = *this;
    if (k.detail > 0) --k.detail;
    return k;
}

MeshData MeshLibrary::build(const MeshKey& key) {
    MeshData m;
    switch (key.kind) {
        case MeshKind::Box: buildBox(m); break;
        case MeshKind::Cylinder: buildCylinder(m, key.segments()); break;
        case MeshKind::Sphere: buildSphere(m, key.segments()); break;
        case MeshKind::Quad: buildQuad(m); break;
        case MeshKind::Capsule: buildCapsule(m, float(std::max(key.variant, 4)) / 4.0f, key.segments()); break;
    }
    return m;
}

void MeshLibrary::upload(const MeshData& data, GpuMesh& out) {
    glGenVertexArrays(1, &out.vao);
    glBindVertexArray(out.vao);
    glGenBuffers(1, &out.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, out.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glGenBuffers(1, &out.ebo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, out.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    out.indexCount = static_cast<int>(data.indices.size());
}

MeshLibrary::~MeshLibrary() {
    for (auto& [key, m] : meshes_) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
        glDeleteVertexArrays(1, &m.vao);
    }
}

}  // namespace sp::desktop
