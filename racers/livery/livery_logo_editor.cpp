/*
 * Shows the right flank's logo area enlarged on screen with one element outlined. LogoEditorMatrix
 * maps area units to the screen, and DrawLogoEditor uses that matrix twice: as the world matrix
 * for the textured triangles, then multiplied into the outline's own matrix, since outline points
 * are transformed on the CPU. Render flags, viewport and projection are device state shared with
 * other drawing, so the order of setting them matters.
 */
#include <cstdlib>
#include <cstring>

#include "core/shell/main_loop.h"
#include "core/tweak/tweak_kinds.h"
#include "graphics/camera.h"
#include "graphics/device.h"
#include "graphics/dynamic_vertices.h"
#include "graphics/material_state.h"
#include "graphics/render_flags.h"
#include "racers/livery/livery.h"
#include "racers/livery/livery_logo.h"
#include "ui/bars.h"
#include "ui/draw_2d.h"

namespace Livery {

extern TweakFloat logoScale, logoX, logoY;

namespace livery_logo_editor {

struct EditorVertex {
    f32 x, y, z;
    u32 colour;
    f32 u, v;
};

}  // namespace livery_logo_editor

using namespace livery_logo_editor;

Matrix44 LogoEditorMatrix(const LogoArea& area, u32 base, f32 slide) {
    // The right flank's turn undone (its mirror kept), scaled so that the
    // area's width and height together span the set size.
    Matrix44 flank = LogoSideMatrix(base, 1);
    // Negating the two off-diagonal terms inverts a pure rotation, which side 1 is, having no
    // mirror.
    flank.m[0][1] = -flank.m[0][1];
    flank.m[1][0] = -flank.m[1][0];
    flank.m[3][0] = flank.m[3][1] = 0.0f;
    const f32 span = (area.uMax - area.uMin) + (area.vMax - area.vMin);
    // An area 0.4 wide and 0.2 high has a span of 0.6, so a set size of 0.6 gives a factor of 1.
    // An empty area shrinks to a point and avoids a division by zero.
    const f32 scale = span > 0.0f ? logoScale.Get() / span : 0.0f;
    Matrix44 m = flank;
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 2; ++c) m.m[r][c] *= scale;
    }
    // At slide 1 the view rests at logoX; at 0 it is a full screen width further right.
    m.m[3][0] = logoX.Get() + 1.0f - slide;
    m.m[3][1] = logoY.Get() - (UiBars::bottomBarYTop.Get() - UiBars::bottomBarDrawYTop.Get()) * 0.75f;
    return m;
}

void DrawLogoEditor(const LogoText* logo, Texture* texture, u32 base, f32 slide, i32 selected) {
    const LogoArea* area = BikeLogoArea(base);
    // Comes before the early return, so 2D drawing is ended even when nothing is shown.
    Ui2D::End();
    if (!area || !Device::device) return;
    const u32 flags = Render::GetRenderFlags();
    Render::SetRenderFlags(0x1102);
    const f32 top = UiBars::topBarYBottom.Get(), bottom = UiBars::bottomBarDrawYTop.Get();
    Device::SetViewport(0.0f, top * 1.336f, 1.0f, (bottom - top) * 1.336f);
    // Uses the same two bar edges as the viewport, so y keeps the screen units in which
    // LogoEditorMatrix places the view.
    Render::SetOrtho(0.0f, 1.0f, top, bottom, -1.0f, 1.0f, false);
    const Matrix44 view = LogoEditorMatrix(*area, base, slide);
    Render::SetWorldMatrix(view, 1.0f);
    const f32 cx = (area->uMin + area->uMax) * 0.5f, cy = (area->vMin + area->vMax) * 0.5f;
    Render::SetPlainState(texture, 0);
    u16* indices = nullptr;
    u32 first = 0;
    const u32 n = area->VertexCount();
    auto* v = static_cast<EditorVertex*>(
        Render::LockDynamicVertices(Render::kTriangles, 1, n, u32(area->triangles.size()), &indices, &first));
    if (v) {
        for (u32 k = 0; k < n; ++k) {
            const f32 u = f32(area->uv[2 * k]) / 65536.0f, w = f32(area->uv[2 * k + 1]) / 65536.0f;
            // Positions are taken about the area's centre so that the view matrix turns and scales
            // around it.
            v[k] = EditorVertex{u - cx, w - cy, 0.0f, 0xFF808080u, u, w};
        }
        for (size_t i = 0; i < area->triangles.size(); ++i) indices[i] = u16(first + area->triangles[i]);
        Render::FlushDynamicVertices(2);
    }
    if (logo && selected >= 0 && selected < i32(kLogoElements)) {
        // The flank's logo square (0..1) over the area's rectangle, about
        // its centre, in the view's units.
        Matrix44 square = LogoSideMatrix(base, 1);
        square.m[3][0] -= 0.5f;
        square.m[3][1] -= 0.5f;
        const f32 sx = area->uMax - area->uMin, sy = area->vMax - area->vMin;
        for (int c = 0; c < 4; ++c) {
            square.m[c][0] *= sx;
            square.m[c][1] *= sy;
        }
        // A triangle wave of 32 steps: step 0 gives 255, step 8 gives 191 and step 16 gives 128.
        const u32 pulse = 128 + u32(std::abs(i32(MainLoop::stepCount & 31) - 16)) * 127 / 16;
        const u32 yellow = 0xFF000000u | pulse << 16 | pulse << 8;
        // DrawLogoElement applies placed itself, so a world matrix left in force would move the
        // outline twice.
        Render::SetWorldMatrix(Matrix44::identity, 1.0f);
        Matrix44 placed;
        Matrix44::Multiply(placed, square, view);
        DrawLogoElement(logo[selected], 1, placed, true, yellow);
    }
    Render::SetWorldMatrix(Matrix44::identity, 1.0f);
    Render::SetRenderFlags(flags);
    Device::SetViewport(0.0f, 0.0f, 1.0f, 1.0f);
}

}  // namespace Livery
