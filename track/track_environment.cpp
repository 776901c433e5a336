/*
 * Defines the variables that hold a circuit's clip planes, fog, light, sky and sun, and fills them
 * from a row of the circuit table. Apply first settles which weather is meant, then copies the
 * row's own columns and that weather's preset, leaving the sun's long list to ApplySun. Values
 * pass through each variable's Set, while on/off bytes go through SetSwitch. The sky colour and
 * the two near-clip limits are defined here but not written by Apply.
 */
#include "track/track_environment.h"

#include "core/tweak/tweak_kinds.h"
#include "race/state/game_settings.h"
#include "track/circuit_table.h"

namespace TrackEnvironment {

// Written from the row.
TweakFloat nearClip("track/clip/nearclip", 0.1f, 0.01f, 20.0f);
// The name is followed by the starting value, the lowest and the highest, here 1000 within 1 to
// 10000; the other numeric variables follow the same order.
TweakFloat farClip("track/clip/farclip", 1000.0f, 1.0f, 10000.0f);
// Like the clip planes this comes from the row rather than a preset, so it is the same in every
// weather.
TweakInt shadow("track/shadow", 128, 0, 255);

namespace track_environment {

// Read by the cameras; no preset writes them.
TweakFloat minNearClip("track/clip/minnearclip", 0.1f, 0.01f, 20.0f);
// Shares its range with minNearClip and nearClip, so the three can be compared directly. Apply
// leaves both limits alone, and a changed value survives a track load.
TweakFloat maxNearClip("track/clip/maxnearclip", 10.0f, 0.01f, 20.0f);
// The presets' variables, in the presets' field order.
TweakFloat fogStart("track/fog/start", 0.0f, -1.0f, 2.0f);
// The range reaches past 0 to 1 at both ends, so a preset may place either end of the fog at a
// negative value; -1.5 would be held at -1.
TweakFloat fogEnd("track/fog/end", 0.0f, -1.0f, 2.0f);
TweakInt fogR("track/fog/r", 0, 0, 255);
TweakInt fogG("track/fog/g", 0, 0, 255);
TweakInt fogB("track/fog/b", 0, 0, 255);
}  // namespace track_environment

// Sits in the outer namespace because the header declares it there. Moved into the nested one it
// would be a different variable, and the declared one would have no definition.
TweakFloat lightHeight("track/light/height", 0.0f, -2.0f, 1.0f);

namespace track_environment {
// Elements are in red, green, blue order because Apply copies the preset's array index by index.
// These are fractions from 0 to 1, unlike the fog and sky colours, which run to 255.
TweakFloat diffuse[3] = {{"track/light/diffuse_r", 0.0f, 0.0f, 1.0f},
                         {"track/light/diffuse_g", 0.0f, 0.0f, 1.0f},
                         {"track/light/diffuse_b", 0.0f, 0.0f, 1.0f}};
TweakFloat ambient[3] = {{"track/light/ambient_r", 0.0f, 0.0f, 1.0f},
                         {"track/light/ambient_g", 0.0f, 0.0f, 1.0f},
                         {"track/light/ambient_b", 0.0f, 0.0f, 1.0f}};
}  // namespace track_environment

// Written from the weather's sky colour file.
TweakInt skyR("track/sky/r", 0, 0, 255);
TweakInt skyG("track/sky/g", 0, 0, 255);
TweakInt skyB("track/sky/b", 0, 0, 255);
// This and the three sky variables after it are written by Apply from the weather's preset, not
// from the sky colour file.
TweakFloat skyHeight("track/sky/height", 0.0f, -25.0f, 25.0f);
// The limits are pi to five decimals, half a turn either way in radians.
TweakFloat skyRotate("track/sky/rotate", 0.0f, -3.14159f, 3.14159f);
TweakFloat skySpeed("track/sky/speed", 0.0f, -0.002f, 0.002f);
TweakBool skyStraight("track/sky/straight", true);

TweakBool sunOn("track/sun/on", true);

namespace track_environment {
// The starting values in the sun group last only until the first Apply, since ApplySun overwrites
// every one of them.
TweakBool sunVisMode("track/sun/vismode", true);
TweakFloat sunHeightMod("track/sun/height_mod", 1.0f, 0.0f, 5.0f);
// Held as a float with a lowest value of 1, so a preset asking for 0 still gets 1; sparkleCount is
// an integer and may really be 0.
TweakFloat flareCount("track/sun/flare/count", 12.0f, 1.0f, 64.0f);
TweakFloat flareWidth("track/sun/flare/width", 0.0758f, 0.0f, 2.0f);
TweakFloat flareAngle("track/sun/flare/angle", 2.8382f, 0.0f, 6.28319f);
TweakFloat flareHScale("track/sun/flare/hscale", 0.6467f, 0.0f, 4.0f);
TweakFloat flareVScale("track/sun/flare/vscale", 0.503f, 0.0f, 4.0f);
TweakFloat flareCutoff("track/sun/flare/cutoff", 2.0f, 0.0f, 4.0f);
TweakInt flareSeed("track/sun/flare/seed", 1308, 0, 65535);
TweakFloat flareSize1("track/sun/flare/sizemodifier1", 0.9256f, 0.0f, 10.0f);
TweakFloat flareSize2("track/sun/flare/sizemodifier2", 10.0f, 0.0f, 10.0f);
// Channel order is red, green, blue, alpha, here and in the other four-element arrays. SetInts
// pairs elements by index alone, so reordering one would silently swap channels.
TweakInt flareCentre[4] = {{"track/sun/flare/center_r", 1, 0, 255},
                           {"track/sun/flare/center_g", 0, 0, 255},
                           {"track/sun/flare/center_b", 15, 0, 255},
                           {"track/sun/flare/center_a", 11, 0, 255}};
TweakInt flareEnd[4] = {{"track/sun/flare/end_r", 193, 0, 255},
                        {"track/sun/flare/end_g", 149, 0, 255},
                        {"track/sun/flare/end_b", 11, 0, 255},
                        {"track/sun/flare/end_a", 0, 0, 255}};
TweakInt glowSegments("track/sun/glow/segments", 10, 1, 360);
TweakFloat glowHScale("track/sun/glow/hscale", 0.6335f, 0.0f, 4.0f);
TweakFloat glowVScale("track/sun/glow/vscale", 0.6244f, 0.0f, 4.0f);
TweakFloat glowCentreMod1("track/sun/glow/centermodifier1", 0.5353f, 0.0f, 10.0f);
TweakFloat glowCentreMod2("track/sun/glow/centermodifier2", 1.4989f, 0.0f, 10.0f);
TweakInt glowCentre[4] = {{"track/sun/glow/center_r", 0, 0, 255},
                          {"track/sun/glow/center_g", 136, 0, 255},
                          {"track/sun/glow/center_b", 102, 0, 255},
                          {"track/sun/glow/center_a", 16, 0, 255}};
TweakInt glowCentreSmall[4] = {{"track/sun/glow/center_small_r", 123, 0, 255},
                               {"track/sun/glow/center_small_g", 140, 0, 255},
                               {"track/sun/glow/center_small_b", 145, 0, 255},
                               {"track/sun/glow/center_small_a", 0, 0, 255}};
TweakInt glowEnd[4] = {{"track/sun/glow/end_r", 0, 0, 255},
                       {"track/sun/glow/end_g", 0, 0, 255},
                       {"track/sun/glow/end_b", 0, 0, 255},
                       {"track/sun/glow/end_a", 0, 0, 255}};
TweakInt glowEndSmall[4] = {{"track/sun/glow/end_small_r", 0, 0, 255},
                            {"track/sun/glow/end_small_g", 0, 0, 255},
                            {"track/sun/glow/end_small_b", 0, 0, 255},
                            {"track/sun/glow/end_small_a", 0, 0, 255}};
TweakInt sparkleCount("track/sun/sparkle/count", 10, 0, 20);
TweakInt sparkleSides("track/sun/sparkle/sides", 7, 2, 32);
TweakInt sparkleSeed("track/sun/sparkle/seed", 19636, 0, 65535);
TweakFloat sparkleWidth("track/sun/sparkle/width", 0.0562f, 0.0f, 5.0f);
TweakFloat sparkleHeight("track/sun/sparkle/height", 0.0562f, 0.0f, 5.0f);
TweakFloat sparkleSpread("track/sun/sparkle/spread", 1.3934f, 0.0f, 10.0f);
TweakFloat sparkleSpreadBias("track/sun/sparkle/spreadbias", 0.6742f, -4.0f, 4.0f);
TweakFloat sparkleMinSize("track/sun/sparkle/minsize", 0.0f, 0.0f, 5.0f);
TweakFloat sparkleMaxSize("track/sun/sparkle/maxsize", 1.0f, 0.0f, 5.0f);
TweakFloat sparkleCutoff("track/sun/sparkle/cutoff", 0.0143f, -5.0f, 5.0f);
TweakFloat sparkleEndCutoff("track/sun/sparkle/endcutoff", 0.0f, -5.0f, 5.0f);
TweakInt sparkleColour[4] = {{"track/sun/sparkle/r", 27, 0, 255},
                             {"track/sun/sparkle/g", 103, 0, 255},
                             {"track/sun/sparkle/b", 118, 0, 255},
                             {"track/sun/sparkle/a", 0, 0, 255}};
// Has no alpha element, so ApplySun must pass 3 for this array rather than 4. The highest value is
// 128, not the 255 of the colours.
TweakInt sparkleRange[3] = {{"track/sun/sparkle/range_r", 32, 0, 128},
                            {"track/sun/sparkle/range_g", 32, 0, 128},
                            {"track/sun/sparkle/range_b", 32, 0, 128}};
TweakFloat visOffRange("track/sun/vis_off_range", 0.02f, 0.0f, 5.0f);

// An on/off byte is an enumeration index: the first allowed value at or
// after it.
void SetSwitch(TweakBool& var, u8 byte) { var.index = var.FirstAllowedFrom(byte); }

// Both arrays must hold at least n elements, as nothing checks it. Each value is clamped on its
// own: 300, -5, 15, 11 into a 0 to 255 range becomes 255, 0, 15, 11.
void SetInts(TweakInt* vars, const i32* values, i32 n) {
    for (i32 i = 0; i < n; ++i) vars[i].Set(values[i]);
}

// Copies the whole preset even when its sun is off, so switching the sun on afterwards shows this
// circuit's settings. A new sun variable needs a line here too, or it would keep the value left by
// the circuit loaded before.
void ApplySun(const SunPreset& s) {
    SetSwitch(sunOn, s.on);
    SetSwitch(sunVisMode, s.visMode);
    sunHeightMod.Set(s.heightMod);
    flareCount.Set(s.flareCount);
    flareWidth.Set(s.flareWidth);
    flareAngle.Set(s.flareAngle);
    flareHScale.Set(s.flareHScale);
    flareVScale.Set(s.flareVScale);
    flareCutoff.Set(s.flareCutoff);
    flareSeed.Set(s.flareSeed);
    flareSize1.Set(s.flareSize1);
    flareSize2.Set(s.flareSize2);
    SetInts(flareCentre, s.flareCentre, 4);
    SetInts(flareEnd, s.flareEnd, 4);
    glowSegments.Set(s.glowSegments);
    glowHScale.Set(s.glowHScale);
    glowVScale.Set(s.glowVScale);
    glowCentreMod1.Set(s.glowCentreMod1);
    glowCentreMod2.Set(s.glowCentreMod2);
    SetInts(glowCentre, s.glowCentre, 4);
    SetInts(glowCentreSmall, s.glowCentreSmall, 4);
    SetInts(glowEnd, s.glowEnd, 4);
    SetInts(glowEndSmall, s.glowEndSmall, 4);
    sparkleCount.Set(s.sparkleCount);
    sparkleSides.Set(s.sparkleSides);
    sparkleSeed.Set(s.sparkleSeed);
    sparkleWidth.Set(s.sparkleWidth);
    sparkleHeight.Set(s.sparkleHeight);
    sparkleSpread.Set(s.sparkleSpread);
    sparkleSpreadBias.Set(s.sparkleSpreadBias);
    sparkleMinSize.Set(s.sparkleMinSize);
    sparkleMaxSize.Set(s.sparkleMaxSize);
    sparkleCutoff.Set(s.sparkleCutoff);
    sparkleEndCutoff.Set(s.sparkleEndCutoff);
    SetInts(sparkleColour, s.sparkleColour, 4);
    SetInts(sparkleRange, s.sparkleRange, 3);
    visOffRange.Set(s.visOffRange);
}

}  // namespace track_environment

i32 Apply(const CircuitRow& row) {
    using namespace track_environment;
    // Resolved before anything is written, because the result is used directly as the index into
    // the row's presets; the raw setting may lie outside them.
    const i32 weather = CircuitTable::ResolveWeather(row, i32(GameSettings::weather.Get()));
    const EnvironmentPreset& p = row.presets[weather];
    // These two and shadow read from row and everything else from p, so a value that should vary
    // with the weather has to live in the preset.
    nearClip.Set(row.nearClip);
    farClip.Set(row.farClip);
    fogStart.Set(p.fogStart);
    fogEnd.Set(p.fogEnd);
    fogR.Set(p.fogR);
    fogG.Set(p.fogG);
    fogB.Set(p.fogB);
    skyHeight.Set(p.skyHeight);
    skyRotate.Set(p.skyRotate);
    skySpeed.Set(p.skySpeed);
    // The preset stores a byte here, which is matched to an allowed index instead of going through
    // Set.
    SetSwitch(skyStraight, p.skyStraight);
    shadow.Set(row.shadow);
    lightHeight.Set(p.lightHeight);
    for (i32 i = 0; i < 3; ++i) diffuse[i].Set(p.diffuse[i]);
    for (i32 i = 0; i < 3; ++i) ambient[i].Set(p.ambient[i]);
    ApplySun(p.sun);
    // Returns the resolved index rather than the setting, so the caller can pick other files for
    // the same weather.
    return weather;
}

}  // namespace TrackEnvironment
