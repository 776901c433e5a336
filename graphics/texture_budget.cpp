// The texture budget after every mode set: the load format of each texture
// type from what the card accepts on the display format, and the down-size
// level from the texture memory.
#include <algorithm>

#include "core/shell/log.h"
#include "graphics/adapters.h"
#include "graphics/device.h"
#include "graphics/device_resources.h"
#include "graphics/device_vars.h"
#include "graphics/texture_settings.h"
#include "graphics/tweak_limits.h"

namespace Device {

namespace {

using namespace TextureSettings;

// Each type's fallbacks, first choice first, ended by kNone.
const u32 kFallbacks[kFormatCount][6] = {
    {kNone},
    {kDxt1, kDxt5, kRgba16, kRgba32, kNone},
    {kDxt5, kRgba4444, kRgba32, kRgba16, kNone},
    {kRgba4444, kRgba32, kRgba16, kNone},
    {kPal, kRgb16, kRgba16, kRgb32, kRgba32, kNone},
    {kRgb16, kRgba16, kRgb24, kRgb32, kRgba32, kNone},
    {kRgb24, kRgb32, kRgba32, kRgb16, kRgba16, kNone},
    {kRgb32, kRgb24, kRgba32, kRgb16, kRgba16, kNone},
    {kRgba4444, kRgba32, kRgba16, kNone},
    {kRgba16, kRgba32, kRgba4444, kNone},
    {kRgba32, kRgba4444, kRgba16, kNone},
    {kYuy2, kRgb16, kRgba16, kRgb32, kRgba32, kNone},
};

}  // namespace

// Works in three passes: note each type's current format, forbid what cannot be used, then pick a
// fallback for the types whose format changed on the way.
void ChooseTextureLoadFormats(D3DFORMAT displayFormat) {
    u32 before[kFormatCount] = {};
    // Must be read before the first Forbid call, because a different index afterwards is how the
    // last loop finds the types to treat.
    for (u32 t = 1; t < kFormatCount; ++t) before[t] = TypeVar(t)->index;

    // Only the paletted type may load paletted.
    for (u32 t = 1; t < kFormatCount; ++t) {
        if (t != kPal) Limits::Forbid(*TypeVar(t), kPal);
    }
    for (u32 format = 1; format < kFormatCount; ++format) {
        const D3DFORMAT d3dFormat = TextureTypeFormat(format);
        // kYuy2 is refused before the card is asked, and without a Direct3D object every format is
        // refused.
        const bool accepted = format != kYuy2 && d3dFormat != 0 && Render::d3d &&
                              SUCCEEDED(Render::d3d->CheckDeviceFormat(u32(Dx::adapter.value), deviceType,
                                                                       displayFormat, 0, D3DRTYPE_TEXTURE, d3dFormat));
        if (accepted) continue;
        // A refused format is closed to all types, not just to the type of the same name.
        for (u32 t = 1; t < kFormatCount; ++t) Limits::Forbid(*TypeVar(t), format);
    }

    for (u32 t = 1; t < kFormatCount; ++t) {
        TweakEnum& var = *TypeVar(t);
        // A type that kept its format stays as it was set.
        if (var.index == before[t] || kFallbacks[t][0] == kNone) continue;
        for (const u32* candidate = kFallbacks[t]; *candidate != kNone; ++candidate) {
            // In the row kDxt1, kDxt5, kRgba16, kRgba32 with both DXT formats refused, the first
            // two candidates fail the test below and kRgba16 ends the search.
            var.index = var.FirstAllowedFrom(*candidate);
            if (var.IsAllowed(*candidate)) {
                Log::Printf("Changing TEX_%s load format from TEX_%s to TEX_%s\n", FormatName(t),
                            FormatName(before[t]), FormatName(var.index));
                break;
            }
        }
    }
}

void ChooseTextureDownsize() {
    D3DDISPLAYMODE mode{};
    if (device) device->GetDisplayMode(0, &mode);
    // Has to run first: the memory estimate below depends on the format chosen for kDxt1.
    ChooseTextureLoadFormats(mode.Format);

    // The shift turns bytes into whole megabytes; no device counts as 0 and so takes the guess of
    // 16.
    i32 megs = device ? i32(device->GetAvailableTextureMem() >> 20) : 0;
    Log::Printf("%d meg of texture memory\n", megs);
    if (megs <= 0) {
        Log::Printf("Card returned bogus video memory amount: taking a wild guess\n");
        megs = 16;
    }
    // Comes after the guess, so the maximum limits that as well.
    if (megs > Dx::maxVmem.value) {
        Log::Printf("Clamping to %d maximum\n", Dx::maxVmem.value);
        megs = Dx::maxVmem.value;
    }
    const u32 dxt1 = TypeVar(kDxt1)->index;
    // Either DXT format counts as compressed. Otherwise 32 megabytes count as 16, which moves the
    // level from 0 to 1.
    if (dxt1 != kDxt1 && dxt1 != kDxt5) {
        Log::Printf("Adjusting for lack of DXTn compressed texture support\n");
        megs /= 2;
    }
    // The level is the number of times each side is halved.
    i32 level = megs < 3 ? 4 : megs < 6 ? 3 : megs < 12 ? 2 : megs < 32 ? 1 : 0;
    // shrink is taken off an already clamped level, and the result is clamped again. If the range
    // allows it, 5 megabytes give level 3, and a shrink of 1 makes that 2, a quarter of the size.
    level = downsize.Clamp(level) - shrink.value;
    downsize.value = downsize.Clamp(level);
    if (downsize.value == 0) {
        Log::Printf("Textures will be displayed at full resolution\n");
    } else {
        Log::Printf("Textures will be scaled to 1/%d size\n", 1 << downsize.value);
    }
}

}  // namespace Device
