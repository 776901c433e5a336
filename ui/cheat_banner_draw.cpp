// The render cheats' banner as it is drawn: black bands over the top of the
// screen, fading down into the picture, and the cheat's name and the reason
// it cannot be drawn in the UI text style at the top centre. The frame asks
// for it after the scene's composition (graphics/effects/cheat_banner.h).
#include <cstring>

#include "graphics/camera.h"
#include "graphics/device.h"
#include "graphics/dynamic_vertices.h"
#include "graphics/effects/cheat_banner.h"
#include "graphics/material_state.h"
#include "graphics/render_flags.h"
#include "ui/colour.h"
#include "ui/draw_2d.h"
#include "ui/text_draw.h"
#include "ui/text_style.h"

namespace {

struct BannerVertex {
    f32 x, y, z;
    D3DCOLOR colour;
};
static_assert(sizeof(BannerVertex) == 16, "a format-0 dynamic vertex");

// One quad from top to bottom across the 640-unit width, its colour
// changing from top to bottom.
void BannerBand(f32 top, f32 bottom, D3DCOLOR topColour, D3DCOLOR bottomColour) {
    u16* indices = nullptr;
    u32 base = 0;
    auto* v = static_cast<BannerVertex*>(Render::LockDynamicVertices(Render::kTriangles, 0, 4, 6, &indices, &base));
    if (!v) return;
    const BannerVertex quad[4] = {{0.0f, top, 0.0f, topColour},
                                  {640.0f, top, 0.0f, topColour},
                                  {640.0f, bottom, 0.0f, bottomColour},
                                  {0.0f, bottom, 0.0f, bottomColour}};
    std::memcpy(v, quad, sizeof quad);
    const u16 b = u16(base);
    const u16 corners[6] = {b, u16(b + 1), u16(b + 2), b, u16(b + 2), u16(b + 3)};
    std::memcpy(indices, corners, sizeof corners);
}

void DrawBanner(const char* text) {
    using namespace Render;
    SetOrtho(0.0f, 640.0f, 0.0f, 480.0f, -1.0f, 1.0f, false);
    const u32 saved = GetRenderFlags();
    SetRenderFlags(0x11002);
    FogOff();
    SetPlainState(nullptr, 0);
    BannerBand(0.0f, 64.0f, 0xFF000000, 0xFF000000);
    BannerBand(64.0f, 256.0f, 0xFF000000, 0x00000000);
    FlushDynamicVertices(2);
    Ui2D::SetOrtho43();
    UiText::Draw(Vec2{0.0f, 0.0f}, Vec2{1.0f, 0.75f}, TextStyle::Size(14.0f), text, UiText::kWrap | UiText::kTopCentre);
    Ui2D::End();
    SetRenderFlags(saved);
}

// Installed during static initialisation, like the tweak variables, so the
// banner is there from the first frame.
[[maybe_unused]] const bool g_cheatBannerInstalled = [] {
    Render::cheatBannerDrawer = DrawBanner;
    return true;
}();

}  // namespace
