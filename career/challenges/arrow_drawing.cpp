// The course's arrows over the track: a textured quad standing on the
// vertical through the anchor, turned to face the camera, alpha-tested at
// half and seen from both sides; and the debug outlines of the boxes.
#include <cmath>
#include <cstring>

#include "career/challenges/box_sequence.h"
#include "career/challenges/challenge_vars.h"
#include "core/files/file_task.h"
#include "core/maths/matrix.h"
#include "graphics/camera.h"
#include "graphics/dynamic_vertices.h"
#include "graphics/material_state.h"
#include "graphics/render_flags.h"
#include "graphics/texture.h"
#include "track/drawing/track_view.h"

namespace arrow_drawing {

constexpr const char* kPaths[3] = {"challenges/arrows/360_arrow.tex", "challenges/arrows/uturn_arrow.tex",
                                   "challenges/arrows/down_arrow.tex"};
Texture* g_textures[3] = {};

constexpr u32 kArrowFlags = 0x80000000u | RenderFlags::kNoCull;
constexpr u32 kLineFlags = RenderFlags::kNoCull | RenderFlags::kNoFog | RenderFlags::DepthMode(1);

// A vertex is six words: position, colour, then u and v. The floats are copied bit for bit, not
// converted, so vertex 2 fills words 12 to 17.
void PutVertex(u32 (&words)[24], i32 k, const Vec3& p, u32 colour, f32 u, f32 v) {
    const f32 f[3] = {p.x, p.y, p.z};
    std::memcpy(&words[6 * k], f, 12);
    words[6 * k + 3] = colour;
    const f32 uv[2] = {u, v};
    std::memcpy(&words[6 * k + 4], uv, 8);
}

}  // namespace arrow_drawing

namespace ChallengeArrows {

// The index into the paths is the kind number TextureOf takes. A file that cannot be opened leaves
// null in its place, and Draw skips an arrow without a texture.
void LoadTextures() {
    for (i32 k = 0; k < 3; ++k) {
        FileReader reader;
        arrow_drawing::g_textures[k] = reader.Open(arrow_drawing::kPaths[k]) && reader.Stream()
                                           ? Texture::Load(reader.Stream(), true)
                                           : nullptr;
    }
}

Texture* TextureOf(i32 kind) { return kind >= 0 && kind < 3 ? arrow_drawing::g_textures[kind] : nullptr; }

void Draw(const Arrow& arrow, const TrackView& view, i32 raceFrame) {
    if (!arrow.texture) return;
    const f32 wobble =
        ChallengeVars::arrowWobbleAmount.Get() * std::sin(ChallengeVars::arrowWobbleSpeed.Get() * f32(raceFrame));
    // The centre of the quad, not its foot: half the height goes below it and half above. The
    // wobble moves it up and down with the race frame.
    const Vec3 base = arrow.anchor + Vec3(0, ChallengeVars::arrowUpFromGround.Get() + wobble, 0);
    // Across the view, about the vertical.
    Vec3 toCamera(view.position.x - base.x, 0.0f, view.position.z - base.z);
    // Height is left out of the direction, so the quad stays upright however high the camera is.
    // With the camera straight above or below, the length is near zero and the x axis stands in,
    // which avoids dividing by zero.
    const f32 length = Vec3::Length(toCamera);
    Vec3 side = length > 1e-4f ? Vec3(toCamera.z / length, 0.0f, -toCamera.x / length) : Vec3(1, 0, 0);
    // The whole arrowWidth goes to either side, while the height is halved: a width of 1 and a
    // height of 2 make a square of 2 by 2.
    side = side * ChallengeVars::arrowWidth.Get();
    const Vec3 up(0, ChallengeVars::arrowHeight.Get(), 0);
    const f32 half = 0.5f;
    u32 words[24];
    const u32 white = 0xFFFFFFFFu;
    arrow_drawing::PutVertex(words, 0, base - side - up * half, white, 0, 1);
    arrow_drawing::PutVertex(words, 1, base + side - up * half, white, 1, 1);
    arrow_drawing::PutVertex(words, 2, base + side + up * half, white, 1, 0);
    arrow_drawing::PutVertex(words, 3, base - side + up * half, white, 0, 0);
    const u32 saved = Render::GetRenderFlags();
    // The corners are already in world space, so the world matrix must be the identity.
    Render::SetWorldMatrix(Matrix44::identity, 1.0f);
    Render::SetRenderFlags(arrow_drawing::kArrowFlags);
    Render::SetPlainState(arrow.texture, 0);
    if (Render::AddQuad(words)) {
        Render::CommitState();
        Render::FlushDynamicVertices(2);
    }
    Render::SetRenderFlags(saved);
}

// For axis (0, 0, 1), half length 4 and half width 2, a is (0, 0, 4) and s is (2, 0, 0). The
// corners run around the box in order, so each pass of the loop can draw one bottom edge, one top
// edge and one upright, twelve lines in all.
void DrawOutline(const TriggerBox& box, u32 colour) {
    const Vec3 a = box.axis * box.halfLength;
    const Vec3 s = Vec3(box.axis.z, 0.0f, -box.axis.x) * box.halfWidth;
    const Vec3 h(0, box.halfHeight, 0);
    const Vec3 corners[4] = {box.centre - a - s, box.centre + a - s, box.centre + a + s, box.centre - a + s};
    const u32 saved = Render::GetRenderFlags();
    Render::SetWorldMatrix(Matrix44::identity, 1.0f);
    Render::SetRenderFlags(arrow_drawing::kLineFlags);
    Render::SetPlainState(nullptr, 0);
    for (i32 i = 0; i < 4; ++i) {
        const Vec3& p = corners[i];
        const Vec3& q = corners[(i + 1) % 4];
        Render::AddLine(p - h, q - h, colour);
        Render::AddLine(p + h, q + h, colour);
        Render::AddLine(p - h, p + h, colour);
    }
    Render::FlushDynamicVertices(2);
    Render::SetRenderFlags(saved);
}

}  // namespace ChallengeArrows
