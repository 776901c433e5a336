#include "graphics/effects/cheat_banner.h"

#include <cstring>

#include "core/text/format.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/named_switch.h"
#include "graphics/camera.h"
#include "graphics/device.h"
#include "graphics/device_vars.h"
#include "graphics/dynamic_vertices.h"
#include "graphics/material_state.h"
#include "graphics/render_flags.h"
#include "graphics/render_target.h"
#include "ui/colour.h"
#include "ui/draw_2d.h"
#include "ui/text_draw.h"
#include "ui/text_style.h"

namespace Render {

namespace {

struct BannerCheat {
    NamedSwitch cheat;
    TextId name;
    bool needsBothShaderKinds;  // skipped while both shader kinds are on
};

BannerCheat g_bannerCheats[] = {
    {NamedSwitch("cheats/render/sketch"), TextIds::kCheatSketch, false},
    {NamedSwitch("cheats/render/pop_video"), TextIds::kCheatPopVideo, false},
    {NamedSwitch("cheats/render/edged"), TextIds::kCheatEdged, false},
    {NamedSwitch("cheats/render/emboss"), TextIds::kCheatEmboss, false},
    {NamedSwitch("cheats/render/toon"), TextIds::kCheatToon, true},
    {NamedSwitch("cheats/render/grow_color"), TextIds::kCheatGrowColour, false},
    {NamedSwitch("cheats/render/kill_color"), TextIds::kCheatKillColour, false},
    {NamedSwitch("cheats/render/mosaic"), TextIds::kCheatMosaic, false},
    {NamedSwitch("cheats/render/kalidescope"), TextIds::kCheatKaleidoscope, false},
};

struct PlainVertex {
    f32 x, y, z;
    D3DCOLOR colour;
};
static_assert(sizeof(PlainVertex) == 16, "a format-0 dynamic vertex");

// One quad from top to bottom across the 640-unit width, its colour
// changing from top to bottom.
void Band(f32 top, f32 bottom, D3DCOLOR topColour, D3DCOLOR bottomColour) {
    u16* indices = nullptr;
    u32 base = 0;
    auto* v = static_cast<PlainVertex*>(LockDynamicVertices(kTriangles, 0, 4, 6, &indices, &base));
    if (!v) return;
    const PlainVertex quad[4] = {{0.0f, top, 0.0f, topColour},
                                 {640.0f, top, 0.0f, topColour},
                                 {640.0f, bottom, 0.0f, bottomColour},
                                 {0.0f, bottom, 0.0f, bottomColour}};
    std::memcpy(v, quad, sizeof quad);
    const u16 b = u16(base);
    const u16 corners[6] = {b, u16(b + 1), u16(b + 2), b, u16(b + 2), u16(b + 3)};
    std::memcpy(indices, corners, sizeof corners);
}

}  // namespace

bool CheatBannerText(char* out, size_t size) {
    if (size == 0) return false;
    out[0] = '\0';
    const bool pixelShaders = Dx::pixelShader.Get();
    const bool sceneTarget = Device::sceneTarget && Device::sceneTarget->texture;
    if (pixelShaders && sceneTarget) return false;
    const bool bothShaders = pixelShaders && Dx::vertexShader.Get();
    for (BannerCheat& entry : g_bannerCheats) {
        if (entry.needsBothShaderKinds && bothShaders) continue;
        if (!entry.cheat.On()) continue;
        const char* name = Text::Lookup(entry.name);
        if (!name || !name[0]) return false;
        const TextId reason = pixelShaders ? TextIds::kCheatNeedsSceneTarget : TextIds::kCheatNeedsPixelShaders;
        const char* reasonText = Text::Lookup(reason);
        Format::Sprintf(out, size, "%(s)s", name, reasonText ? reasonText : "");
        return true;
    }
    return false;
}

void DrawCheatBanner() {
    char text[512];
    if (!CheatBannerText(text, sizeof text)) return;
    SetOrtho(0.0f, 640.0f, 0.0f, 480.0f, -1.0f, 1.0f, false);
    const u32 saved = GetRenderFlags();
    SetRenderFlags(0x11002);
    FogOff();
    SetPlainState(nullptr, 0);
    Band(0.0f, 64.0f, 0xFF000000, 0xFF000000);
    Band(64.0f, 256.0f, 0xFF000000, 0x00000000);
    FlushDynamicVertices(2);
    Ui2D::SetOrtho43();
    UiText::Draw(Vec2{0.0f, 0.0f}, Vec2{1.0f, 0.75f}, TextStyle::Size(14.0f), text, UiText::kWrap | UiText::kTopCentre);
    Ui2D::End();
    SetRenderFlags(saved);
}

}  // namespace Render
