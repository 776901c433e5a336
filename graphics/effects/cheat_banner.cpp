/*
 * Finds the first render cheat that is on while its effect cannot be shown, and builds a text from
 * its name and the reason. DrawCheatBanner has CheatBannerText fill a stack buffer and hands it to
 * the installed drawer, so the pointer is good only until the drawer returns. Table order decides
 * which cheat is named when several are on.
 */
#include "graphics/effects/cheat_banner.h"

#include <cstring>

#include "core/text/format.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/owned_tweak.h"
#include "graphics/device.h"
#include "graphics/device_vars.h"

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

}  // namespace

bool CheatBannerText(char* out, size_t size) {
    // Without room for the terminator out is left untouched; every later false return leaves an
    // empty string.
    if (size == 0) return false;
    out[0] = '\0';
    const bool pixelShaders = Dx::pixelShader.Get();
    const bool sceneTarget = Device::sceneTarget && Device::sceneTarget->texture;
    // Past this line at least one of the two is missing, so pixelShaders being true below means
    // that the scene target is lacking.
    if (pixelShaders && sceneTarget) return false;
    const bool bothShaders = pixelShaders && Dx::vertexShader.Get();
    for (BannerCheat& entry : g_bannerCheats) {
        if (entry.needsBothShaderKinds && bothShaders) continue;
        if (!entry.cheat.On()) continue;
        const char* name = Text::Lookup(entry.name);
        // An empty name ends the search instead of moving on, so a later cheat that is on gets no
        // banner either.
        if (!name || !name[0]) return false;
        const TextId reason = pixelShaders ? TextIds::kCheatNeedsSceneTarget : TextIds::kCheatNeedsPixelShaders;
        const char* reasonText = Text::Lookup(reason);
        Format::Sprintf(out, size, "%(s)s", name, reasonText ? reasonText : "");
        return true;
    }
    return false;
}

CheatBannerDrawer cheatBannerDrawer = nullptr;

void DrawCheatBanner() {
    if (!cheatBannerDrawer) return;
    char text[512];
    if (CheatBannerText(text, sizeof text)) cheatBannerDrawer(text);
}

}  // namespace Render
