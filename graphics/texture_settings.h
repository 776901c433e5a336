// The texture settings: the load format of each texture type, the size
// limits and the filters. The adapter survey narrows them to what the card
// can do; every successful mode set chooses the load formats and the
// down-size level again.
#pragma once

#include "core/tweak/tweak_kinds.h"
#include "core/types.h"

namespace TextureSettings {

// Texture formats, in the order of the format names ("NONE", "DXT1", ...).
enum Format : u32 {
    kNone = 0,
    kDxt1,
    kDxt5,
    kAlpha,
    kPal,
    kRgb16,
    kRgb24,
    kRgb32,
    kRgba4444,
    kRgba16,
    kRgba32,
    kYuy2,
    kFormatCount
};

// "NONE", "DXT1", ... "YUY2"; "?" out of range.
const char* FormatName(u32 format);

// The load-format variable of each texture type (types DXT1 .. YUY2 are 1..11,
// the same numbers as the formats); null for 0 and out of range.
TweakEnum* TypeVar(u32 type);
// The type variables' names without their path ("dxt1", "dxt5", "alpha", ...).
const char* TypeVarName(u32 type);

// "display/texture/maxsize": the largest texture width or height.
i32 MaxSize();

extern TweakInt maxSize;
extern TweakInt maxAspect;
extern TweakInt shrink;
extern TweakInt downsize;
extern TweakInt layers;
extern TweakInt minSize;
extern TweakInt minMipmap;
// Filters: none, point, linear, anisotropic.
extern TweakEnum minFilter;
extern TweakEnum magFilter;
extern TweakEnum mipFilter;
extern TweakFloat mipBias;
extern TweakInt anisotropy;
extern TweakEnum forceAniso;
extern TweakBool dither;

}  // namespace TextureSettings
