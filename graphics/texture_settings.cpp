/*
 * Defines the texture settings and links a texture type number to its name and to the setting that
 * chooses its load format. The name and variable tables share one order, so the same number
 * indexes them all. The lookup functions check the number first and give a fallback when it is out
 * of range.
 */
#include "graphics/texture_settings.h"

namespace {

// Indexed by format number, so a new format needs the same position here, in kTypeVars and in
// kTypeVarNames. The null marks the end, as no length is passed along.
const char* const kFormatNames[] = {"NONE",  "DXT1",  "DXT5",     "ALPHA",  "PAL",    "RGB16",
                                    "RGB24", "RGB32", "RGBA4444", "RGBA16", "RGBA32", "YUY2", nullptr};
const char* const kFilterNames[] = {"none", "point", "linear", "anisotropic", nullptr};

// The path names the type found in the file; the value is the format it is loaded as. By default a
// type loads as itself, apart from alpha.
TweakEnum g_typeDxt1("display/texture/type/dxt1", TextureSettings::kDxt1, kFormatNames);
TweakEnum g_typeDxt5("display/texture/type/dxt5", TextureSettings::kDxt5, kFormatNames);
// The default differs from the source type, so these textures go through conversion when loaded.
TweakEnum g_typeAlpha("display/texture/type/alpha", TextureSettings::kRgba4444, kFormatNames);
TweakEnum g_typePal("display/texture/type/pal", TextureSettings::kPal, kFormatNames);
TweakEnum g_typeRgb16("display/texture/type/rgb16", TextureSettings::kRgb16, kFormatNames);
TweakEnum g_typeRgb24("display/texture/type/rgb24", TextureSettings::kRgb24, kFormatNames);
TweakEnum g_typeRgb32("display/texture/type/rgb32", TextureSettings::kRgb32, kFormatNames);
TweakEnum g_typeRgba4444("display/texture/type/rgba4444", TextureSettings::kRgba4444, kFormatNames);
TweakEnum g_typeRgba16("display/texture/type/rgba16", TextureSettings::kRgba16, kFormatNames);
TweakEnum g_typeRgba32("display/texture/type/rgba32", TextureSettings::kRgba32, kFormatNames);
TweakEnum g_typeYuv("display/texture/type/yuv", TextureSettings::kYuy2, kFormatNames);

// Entry 0 is null, so TypeVar returns null for type 0 as well as for a number out of range. Check
// the type before using the result.
TweakEnum* const kTypeVars[] = {nullptr,        &g_typeDxt1,   &g_typeDxt5,     &g_typeAlpha,
                                &g_typePal,     &g_typeRgb16,  &g_typeRgb24,    &g_typeRgb32,
                                &g_typeRgba4444, &g_typeRgba16, &g_typeRgba32, &g_typeYuv};
const char* const kTypeVarNames[] = {"",      "dxt1",  "dxt5",     "alpha",  "pal",    "rgb16",
                                     "rgb24", "rgb32", "rgba4444", "rgba16", "rgba32", "yuv"};

}  // namespace

namespace TextureSettings {

TweakInt layers("display/texture/layers", 4, 1, 4);
TweakInt shrink("display/texture/shrink", 0, -4, 4);
// A shift count, not a divisor: 1 halves both edges, 3 turns 1024 into 128.
TweakInt downsize("display/texture/downsize", 0, 0, 8);
TweakInt maxSize("display/texture/maxsize", 4096, 4, 4096);
TweakInt minSize("display/texture/minsize", 4, 1, 256);
// At 1 a full mip chain keeps all its levels; larger values cut the small end.
TweakInt minMipmap("display/texture/minmipmap", 1, 1, 256);
// ChooseSize divides by this, so the lower limit must not fall to 0.
TweakInt maxAspect("display/texture/maxaspect", 4096, 1, 4096);
TweakEnum minFilter("display/texture/minfilter", 3, kFilterNames, 0xE);
TweakEnum magFilter("display/texture/magfilter", 3, kFilterNames, 0xE);
TweakEnum mipFilter("display/texture/mipfilter", 2, kFilterNames, 0x7);
TweakFloat mipBias("display/texture/mipbias", 0.0f, -12.0f, 12.0f);
TweakInt anisotropy("display/texture/anisotropy", 16, 0, 16);
TweakEnum forceAniso("display/texture/force_aniso", 0, TweakEnum::kFilterNames);
TweakBool dither("display/dither", true);

// Gives text even for an unknown number, so the result can go straight into a log line.
const char* FormatName(u32 format) { return format < kFormatCount ? kFormatNames[format] : "?"; }

TweakEnum* TypeVar(u32 type) { return type < kFormatCount ? kTypeVars[type] : nullptr; }

const char* TypeVarName(u32 type) { return type < kFormatCount ? kTypeVarNames[type] : ""; }

i32 MaxSize() { return maxSize.value; }

}  // namespace TextureSettings
