/*
 * Builds a person out of capsules, spheres and boxes, afresh on each call, so equal inputs give an
 * equal pose. State::of copies the animator's flags and speed; build turns them, with the time and
 * phase, into angles and heights, stacks the body up from the feet, and adds the pieces from legs
 * to eyes. Coordinates are centred on the size box, with the feet at -H/2 and the face towards +z.
 */
#include "app/desktop/PersonPose.h"

#include <algorithm>
#include <cmath>

#include "platform/Animator.h"

namespace sp::desktop {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kStepsPerSecond = 1.8f;  // full walk cycles (two steps) at animator speed 1

const glm::vec4 kSkin{0.98f, 0.80f, 0.66f, 1.0f};
const glm::vec4 kEye{0.12f, 0.10f, 0.10f, 1.0f};
const glm::vec4 kCard{0.97f, 0.97f, 0.95f, 1.0f};
const glm::vec4 kTrousers[] = {
    {0.20f, 0.26f, 0.42f, 1.0f}, {0.28f, 0.28f, 0.30f, 1.0f}, {0.45f, 0.36f, 0.26f, 1.0f}, {0.16f, 0.34f, 0.36f, 1.0f}};
const glm::vec4 kHair[] = {
    {0.24f, 0.16f, 0.10f, 1.0f}, {0.10f, 0.08f, 0.07f, 1.0f}, {0.80f, 0.62f, 0.30f, 1.0f}, {0.55f, 0.26f, 0.12f, 1.0f}};

// Hashes the shirt colour, rounded to 8 bits a channel, so a person keeps the same trousers and
// hair from frame to frame with nothing stored. The salt lets the two choices differ. The result
// is 0 to 3 and indexes kTrousers and kHair directly, so both need at least four entries.
unsigned pick(const glm::vec4& c, unsigned salt) {
    const auto q = [](float v) { return unsigned(std::lround(glm::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    unsigned h = (q(c.r) << 16 | q(c.g) << 8 | q(c.b)) ^ (salt * 0x9e3779b9u);
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h % 4u;
}

// A negative angle swings a hanging limb forward: at minus 90 degrees (0, -1, 0) becomes (0, 0,
// 1).
glm::quat pitch(float radians) { return glm::angleAxis(radians, glm::vec3(1, 0, 0)); }

}  // namespace

PersonPose::State PersonPose::State::of(const Animator* a) {
    State s;
    // With no animator the person takes the default State.
    if (!a) return s;
    s.move = a->getBool("Move");
    s.carry = a->getBool("Carry");
    s.sit = a->getBool("Sit");
    s.play = a->getBool("Play");
    s.speed = a->speed;
    return s;
}

std::vector<PersonPose::Piece> PersonPose::build(const glm::vec3& size, const glm::vec4& shirt, const State& st,
                                                 double time, float phase) {
    const float H = size.y, W = size.x, D = size.z;
    const float feet = -H * 0.5f;
    const glm::vec4 trousers = kTrousers[pick(shirt, 1)];
    const glm::vec4 hair = kHair[pick(shirt, 2)];

    // Walk cycle angle; fmod keeps float precision after hours of play.
    const double cycles = std::fmod(time * kStepsPerSecond * double(st.speed) + double(phase), 1000.0);
    // The wrap above falls on a whole number of cycles, so the limbs don't jump when it happens.
    const float a = float(cycles) * 2.0f * kPi;
    const float walk = st.move && !st.sit ? 1.0f : 0.0f;
    const float swing = std::sin(a) * walk;
    // The absolute value gives two rises per cycle, one for each step, highest when the legs are
    // furthest apart.
    const float bob = std::abs(std::sin(a)) * 0.035f * H * walk;
    // Fades out while walking. The sine repeats every 2 units and 1000 is a multiple of that, so
    // this wrap doesn't show either.
    const float breathe = (1.0f - walk) * 0.006f * H * std::sin(float(std::fmod(time * 1.6 + phase, 1000.0)) * kPi);

    const float legLength = 0.40f * H;
    const float legWidth = 0.30f * W;
    // Everything above is stacked on the hips, so sitting and bobbing move the whole upper body.
    // For H = 1.8 the hips are 0.72 above the feet standing and about 0.40 seated.
    const float hipHeight = st.sit ? feet + legLength * 0.55f : feet + legLength + bob;
    const float bodyHeight = 0.36f * H;
    const float bodyWidth = 0.78f * W;
    // Using 0.42 rather than half the height sinks the body a little into the legs, so no gap
    // opens at the hips; the head overlaps the body the same way.
    const float bodyCentre = hipHeight + bodyHeight * 0.42f + breathe;
    const float shoulder = bodyCentre + bodyHeight * 0.30f;
    const float headSize = 0.30f * H;
    const float headCentre = bodyCentre + bodyHeight * 0.5f + headSize * 0.42f;
    const float armLength = 0.31f * H;
    const float armWidth = 0.24f * W;

    std::vector<Piece> out;
    // At most 12 pieces are added, 9 without the cards, so the vector never has to grow.
    out.reserve(16);
    // Pieces are placed by their centre, so the centre is put half a length down the turned limb,
    // which keeps its top end at the pivot.
    auto limb = [&](Part part, glm::vec3 pivot, float angle, float length, float width, float depth, glm::vec4 col) {
        const glm::quat q = pitch(angle);
        const glm::vec3 centre = pivot + q * glm::vec3(0, -length * 0.5f, 0);
        out.push_back({part, Mesh::Capsule, centre, q, {width, length, depth}, col});
    };

    // Legs: swing in opposition when walking; seated, thighs go forward and the shins hang.
    for (int side = -1; side <= 1; side += 2) {
        const Part part = side < 0 ? Part::LegLeft : Part::LegRight;
        const glm::vec3 hip(float(side) * 0.17f * W, hipHeight, 0);
        const float angle = st.sit ? -1.35f : 0.5f * swing * float(side);
        // Scaling by D / W gives limbs the proportions of the whole figure; size.x must not be
        // zero.
        limb(part, hip, angle, legLength, legWidth, legWidth * D / W, trousers);
    }

    out.push_back({Part::Body, Mesh::Capsule, {0, bodyCentre, 0}, glm::quat(1, 0, 0, 0),
                   {bodyWidth, bodyHeight, 0.78f * D}, shirt});

    // Arms: forward for carrying, bent forward with cards for playing, else swinging. Seated at
    // a table the cards are held up level with the shoulders, so they show above the table top.
    const float playAngle = st.sit ? 1.5f : 1.05f;
    for (int side = -1; side <= 1; side += 2) {
        const Part part = side < 0 ? Part::ArmLeft : Part::ArmRight;
        const glm::vec3 pivot(float(side) * (bodyWidth * 0.5f + armWidth * 0.35f), shoulder, 0);
        // The sign is opposite to the legs', so each arm swings against the leg on its own side.
        float angle = -0.45f * swing * float(side);
        if (st.carry) angle = -1.45f;
        // Set last, so playing wins over carrying when both flags are on.
        if (st.play) angle = -playAngle;
        limb(part, pivot, angle, armLength, armWidth, armWidth * D / W, shirt);
    }
    if (st.play) {
        // A small fan of cards held in front, between the hands.
        const glm::vec3 hands(0, shoulder - armLength * std::cos(playAngle) + 0.02f * H, armLength * std::sin(playAngle));
        // The hands follow the end of the arms: seated, cos(1.5) is about 0.07 and they are nearly
        // level with the shoulders; standing, they are about 0.13 H lower.
        const float lift = st.sit ? 0.08f * H : 0.05f * H;
        for (int i = -1; i <= 1; ++i) {
            const glm::quat q = glm::angleAxis(0.35f * float(i), glm::vec3(0, 0, 1)) * pitch(0.45f);
            // The cards overlap, and the small step in z keeps them out of one shared plane, where
            // they would flicker.
            out.push_back({Part::Card, Mesh::Box, hands + glm::vec3(0.09f * W * float(i), lift, 0.004f * float(i)), q,
                           {0.24f * W, 0.13f * H, 0.012f * H}, kCard});
        }
    }

    // A flat figure gets a flatter head, but never one deeper than it is wide: D / W = 0.5 gives
    // 0.675 of headSize.
    const float headDepth = headSize * std::min(1.0f, D / W * 1.35f);
    out.push_back({Part::Head, Mesh::Sphere, {0, headCentre, 0}, glm::quat(1, 0, 0, 0),
                   {headSize, headSize, headDepth}, kSkin});
    // Hair caps the back and top of the head and leaves the face free.
    out.push_back({Part::Hair, Mesh::Sphere, {0, headCentre + headSize * 0.13f, -headDepth * 0.12f},
                   glm::quat(1, 0, 0, 0), {headSize * 1.05f, headSize * 0.80f, headDepth * 0.92f}, hair});
    // The eye centres lie just under the head's surface, so about half of each eye stands out, in
    // front of the hair.
    for (int side = -1; side <= 1; side += 2) {
        const Part part = side < 0 ? Part::EyeLeft : Part::EyeRight;
        out.push_back({part, Mesh::Sphere, {float(side) * headSize * 0.2f, headCentre - headSize * 0.02f, headDepth * 0.45f},
                       glm::quat(1, 0, 0, 0), glm::vec3(headSize * 0.13f, headSize * 0.17f, headSize * 0.08f), kEye});
    }
    return out;
}

}  // namespace sp::desktop
