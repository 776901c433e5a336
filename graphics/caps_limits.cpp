// Narrowing the settings to the chosen adapter: each missing capability logs
// its line and takes its value out of reach of the settings file and the
// console.
#include <algorithm>

#include "core/shell/app.h"
#include "core/shell/log.h"
#include "graphics/adapters.h"
#include "graphics/device.h"
#include "graphics/device_vars.h"
#include "graphics/texture_settings.h"
#include "graphics/tweak_limits.h"

namespace Device {

namespace {

constexpr u32 kTrue = 1;

// Largest refresh rate and the extremes of width and height over every mode
// of the surveyed display formats.
struct ModeRange {
    // The minimums start at the largest u32 and the maximums at 0, so the first mode read replaces
    // both ends.
    u32 maxRefresh = 0;
    u32 minWidth = 0xFFFFFFFFu, maxWidth = 0;
    u32 minHeight = 0xFFFFFFFFu, maxHeight = 0;
};

// Takes the extremes of width and height separately, so the result is a box around the modes, not
// a list of them: 640x480 and 1280x720 give widths 640-1280 and heights 480-720, though 1280x480
// may be no mode at all.
ModeRange SurveyModeRange(u32 adapter) {
    ModeRange r;
    IDirect3D9* d3d = Render::d3d;
    for (D3DFORMAT format : kDisplayFormats) {
        const u32 count = d3d->GetAdapterModeCount(adapter, format);
        for (u32 m = 0; m < count; ++m) {
            D3DDISPLAYMODE mode{};
            // A mode that can't be read is left out, since its zeroed sizes would pull both
            // minimums down to 0.
            if (FAILED(d3d->EnumAdapterModes(adapter, format, m, &mode))) continue;
            r.maxRefresh = std::max(r.maxRefresh, mode.RefreshRate);
            r.minWidth = std::min(r.minWidth, mode.Width);
            r.maxWidth = std::max(r.maxWidth, mode.Width);
            r.minHeight = std::min(r.minHeight, mode.Height);
            r.maxHeight = std::max(r.maxHeight, mode.Height);
        }
    }
    // An adapter without a single mode leaves the sizes as they are.
    if (r.maxWidth == 0) {
        // Without this the minimums would stay at 0xFFFFFFFF above maximums of 0, an empty range.
        // The new bounds pass through ToInt unchanged. The refresh rate stays 0, so its setting is
        // still narrowed to 0.
        r.minWidth = r.minHeight = 0;
        r.maxWidth = r.maxHeight = 0x7FFFFFFF;
    }
    return r;
}

// Capabilities are unsigned, while the limits and the %d of the log take signed numbers. Holding
// the top keeps 0xFFFFFFFF from turning into -1: it becomes 0x7FFFFFFF.
i32 ToInt(u32 v) { return v > 0x7FFFFFFFu ? 0x7FFFFFFF : i32(v); }

// Callers pass a masked capability word or a comparison as `have`; a bit anywhere in the word
// converts to true. With the capability present nothing is logged and the setting keeps its range.
void Missing(bool have, const char* line, TweakBool& var) {
    if (have) return;
    Log::Printf("%s", line);
    Limits::Forbid(var, kTrue);
}

}  // namespace

// The order of the steps matters near the end: the filter checks read the anisotropy setting after
// it was narrowed, and the vertex shader check reads the pixel shader setting after its own test.
void AdjustSettingsForCaps() {
    const u32 adapter = u32(Dx::adapter.value);
    Log::Printf("Adjusting settings for device #%d:\n", Dx::adapter.value);
    D3DCAPS9 c{};
    // A missing Direct3D object is turned into an error code, so it ends in the same fatal error
    // as a failed call.
    const HRESULT hr = Render::d3d ? Render::d3d->GetDeviceCaps(adapter, deviceType, &c) : D3DERR_INVALIDCALL;
    if (FAILED(hr)) App::FatalError("Can't get DirectX device capabilities", u32(hr));

    const ModeRange range = SurveyModeRange(adapter);
    Log::Printf("\tLimiting max refresh rate to %d\n", ToInt(range.maxRefresh));
    Limits::Narrow(Dx::refreshRate, 0, ToInt(range.maxRefresh));
    Log::Printf("\tLimiting screen width to %d-%d\n", ToInt(range.minWidth), ToInt(range.maxWidth));
    Log::Printf("\tLimiting screen height to %d-%d\n", ToInt(range.minHeight), ToInt(range.maxHeight));
    // The mode asked for and the mode in use get the same bounds, so neither can hold a size
    // outside them.
    for (const Vmode::ModeVars* set : {&Vmode::requested, &Vmode::current}) {
        Limits::Narrow(set->width, ToInt(range.minWidth), ToInt(range.maxWidth));
        Limits::Narrow(set->height, ToInt(range.minHeight), ToInt(range.maxHeight));
    }

    if (!(c.Caps2 & D3DCAPS2_CANAUTOGENMIPMAP)) {
        Log::Printf("\tNo auto mipmap generation\n");
        Limits::Forbid("display/detail_blur/on", kTrue);
    }
    if (!(c.Caps3 & D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD)) {
        Log::Printf("\tNo framebuffer alpha\n");
        // A range of 0 to 0 leaves no alpha bits as the one possible value.
        Limits::Narrow(Vmode::requested.alphaBits, 0, 0);
        Limits::Narrow(Vmode::current.alphaBits, 0, 0);
    }
    Missing(c.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT, "\tNo hardware t&l\n", Dx::hardwareTnl);
    Missing(c.DevCaps & D3DDEVCAPS_PUREDEVICE, "\tNo pure device\n", Dx::pureDevice);
    Missing(c.PrimitiveMiscCaps & D3DPMISCCAPS_COLORWRITEENABLE, "\tNo color write enable\n", Dx::colorWriteEnable);
    Missing(c.ShadeCaps & D3DPSHADECAPS_ALPHAGOURAUDBLEND, "\tNo gouraud alpha\n", Dx::gouraudAlpha);
    Missing(c.TextureCaps & D3DPTEXTURECAPS_CUBEMAP, "\tNo cubemaps\n", Dx::cubemap);
    Missing(c.TextureCaps & D3DPTEXTURECAPS_MIPCUBEMAP, "\tNo mipmapped cubemaps\n", Dx::cubeMipmap);
    Missing(c.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL, "\tNo non-pow2-conditional textures\n",
            Dx::nonPow2Conditional);
    // Shader versions are packed with the major number above the minor one, so a plain comparison
    // orders them: 2.0 passes a test for 1.1. The version alone is not enough; the card must also
    // offer 96 constants.
    Missing(c.VertexShaderVersion >= D3DVS_VERSION(1, 1) && c.MaxVertexShaderConst >= 96,
            "\tNo hardware vertex shaders\n", Dx::vertexShader);
    Missing(c.PixelShaderVersion >= D3DPS_VERSION(1, 1) && c.MaxTextureBlendStages >= 8 &&
                c.MaxSimultaneousTextures >= 4,
            "\tNo pixel shaders\n", Dx::pixelShader);

    // Multitexturing needs the basic operations on every stage.
    const u32 basicOps = D3DTEXOPCAPS_DISABLE | D3DTEXOPCAPS_SELECTARG1 | D3DTEXOPCAPS_SELECTARG2 |
                         D3DTEXOPCAPS_MODULATE | D3DTEXOPCAPS_MODULATE2X;
    // Each texture needs a stage and a sampler, so the smaller count decides: 8 blend stages with
    // 4 simultaneous textures give 4.
    u32 stages = std::min(c.MaxTextureBlendStages, c.MaxSimultaneousTextures);
    // The whole mask is compared, because a plain non-zero test would pass with a single operation
    // present.
    if ((c.TextureOpCaps & basicOps) != basicOps) stages = 1;
    Log::Printf("\tLimiting multitexturing to %d\n", ToInt(stages));
    Limits::Narrow(Dx::multitexture, 1, ToInt(stages));
    // MODULATE2X is one of basicOps, so the stage count is already 1 when this branch runs. What
    // it adds is taking away the modulate2x setting.
    if (!(c.TextureOpCaps & D3DTEXOPCAPS_MODULATE2X)) {
        Log::Printf("\tNo modulate 2x mode\n");
        Limits::Forbid(Dx::modulate2x, kTrue);
        Limits::Narrow(Dx::multitexture, 1, 1);
    }

    const u32 s = c.StencilCaps;
    const u32 basicStencil = D3DSTENCILCAPS_KEEP | D3DSTENCILCAPS_ZERO | D3DSTENCILCAPS_REPLACE | D3DSTENCILCAPS_INVERT;
    // Either the wrapping or the saturating form will do here; which of the two exists is settled
    // one by one below.
    const bool anyIncr = s & (D3DSTENCILCAPS_INCR | D3DSTENCILCAPS_INCRSAT);
    const bool anyDecr = s & (D3DSTENCILCAPS_DECR | D3DSTENCILCAPS_DECRSAT);
    // A card with the four basic operations, INCRSAT and DECRSAT keeps its stencil buffer and
    // loses just stencilIncr and stencilDecr. With a basic operation or a whole counting direction
    // absent, stencil bits are held to 0 instead.
    if ((s & basicStencil) == basicStencil && anyIncr && anyDecr) {
        Missing(s & D3DSTENCILCAPS_INCR, "\tNo stencil increment\n", Dx::stencilIncr);
        Missing(s & D3DSTENCILCAPS_DECR, "\tNo stencil decrement\n", Dx::stencilDecr);
        Missing(s & D3DSTENCILCAPS_INCRSAT, "\tNo stencil saturated increment\n", Dx::stencilIncrSat);
        Missing(s & D3DSTENCILCAPS_DECRSAT, "\tNo stencil saturated decrement\n", Dx::stencilDecrSat);
    } else {
        Log::Printf("\tNo stencil buffer\n");
        Limits::Narrow(Vmode::requested.stencilBits, 0, 0);
        Limits::Narrow(Vmode::current.stencilBits, 0, 0);
    }

    // One limit serves both sides, so the smaller one counts: 4096 x 2048 gives 2048.
    const u32 maxTexture = std::min(c.MaxTextureWidth, c.MaxTextureHeight);
    Log::Printf("\tLimiting max texture size to %d\n", ToInt(maxTexture));
    Limits::Narrow(TextureSettings::maxSize, 0, ToInt(maxTexture));
    // The video texture is 1024 x 512.
    if (c.MaxTextureWidth < 1024 || c.MaxTextureHeight < 512) {
        Log::Printf("\tDisabling videos due to limited texture size\n");
        Limits::Forbid(Dx::videos, kTrue);
    }

    // Square-only goes before the reported ratio and fixes the aspect at 1. A card that reports a
    // ratio of 0 gives no limit, and the setting is left alone.
    if (c.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) {
        Log::Printf("\tTextures must be square\n");
        Limits::Narrow(TextureSettings::maxAspect, 1, 1);
    } else if (c.MaxTextureAspectRatio != 0) {
        Log::Printf("\tLimiting max texture aspect ratio to %d\n", ToInt(c.MaxTextureAspectRatio));
        Limits::Narrow(TextureSettings::maxAspect, 1, ToInt(c.MaxTextureAspectRatio));
    }

    Log::Printf("\tLimiting max anisotropy to %d\n", ToInt(c.MaxAnisotropy));
    Limits::Narrow(TextureSettings::anisotropy, 0, ToInt(c.MaxAnisotropy));

    const u32 f = c.TextureFilterCaps;
    // Reads the setting as well as the card: with anisotropy at 1 or less, both anisotropic
    // filters are ruled out even where the hardware has them.
    const bool anisotropic = TextureSettings::anisotropy.value > 1 && (c.RasterCaps & D3DPRASTERCAPS_ANISOTROPY);
    if (!anisotropic || !(f & D3DPTFILTERCAPS_MINFANISOTROPIC)) {
        Log::Printf("\tNo anisotropic minify texture filtering\n");
        // In the minify and magnify settings 3 stands for anisotropic and 2 for bilinear, so the
        // replacement is looked for from 2.
        Limits::Forbid(TextureSettings::minFilter, 3);
        TextureSettings::minFilter.index = TextureSettings::minFilter.FirstAllowedFrom(2);
    }
    if (!anisotropic || !(f & D3DPTFILTERCAPS_MAGFANISOTROPIC)) {
        Log::Printf("\tNo anisotropic magnify texture filtering\n");
        Limits::Forbid(TextureSettings::magFilter, 3);
        TextureSettings::magFilter.index = TextureSettings::magFilter.FirstAllowedFrom(2);
    }
    if (!(f & D3DPTFILTERCAPS_MINFLINEAR)) {
        Log::Printf("\tNo bilinear minify texture filtering\n");
        Limits::Forbid(TextureSettings::minFilter, 2);
    }
    if (!(f & D3DPTFILTERCAPS_MAGFLINEAR)) {
        Log::Printf("\tNo bilinear magnify texture filtering\n");
        Limits::Forbid(TextureSettings::magFilter, 2);
    }
    if (!(f & D3DPTFILTERCAPS_MIPFLINEAR)) {
        Log::Printf("\tNo trilinear mipmap filtering\n");
        // The mipmap setting has its own numbers: 2 is trilinear and 1 is point sampled.
        Limits::Forbid(TextureSettings::mipFilter, 2);
        TextureSettings::mipFilter.index = TextureSettings::mipFilter.FirstAllowedFrom(1);
    }
    if (!(f & D3DPTFILTERCAPS_MIPFPOINT)) {
        Log::Printf("\tNo point sampled mipmaps\n");
        Limits::Forbid(TextureSettings::mipFilter, 1);
    }

    Missing(c.RasterCaps & D3DPRASTERCAPS_DITHER, "\tNo dithering\n", TextureSettings::dither);
    // Tests the setting, not the capability word, so it has to follow the pixel shader check
    // above. Pixel shaders switched off by a setting take the vertex shaders with them too.
    if (!Dx::pixelShader.Get()) {
        Log::Printf("\tDisabling vertex shaders due to lack of pixel shaders\n");
        Limits::Forbid(Dx::vertexShader, kTrue);
    }
    Log::Printf("\n");
}

}  // namespace Device
