/*
 * Holds the tweaks that choose which track groups are drawn and how they are filtered, with small
 * helpers that turn them into render flag values. The helpers read the tweaks at each call, so a
 * change shows in the next pass that asks.
 */
#include "track/drawing/track_switches.h"

#include "core/tweak/tweak_kinds.h"
#include "graphics/render_flags.h"
#include "track/cheats.h"

namespace TrackSwitches {

TweakBool showSky("track/show/sky", true);
TweakBool showRoad("track/show/road", true);
// With both crowd switches off, Track::DrawOpaque draws group 1 instead of groups 2 and 3; the
// game mode can also force them off.
TweakBool showCrowd1("track/show/crowd1", true);
TweakBool showCrowd2("track/show/crowd2", true);
TweakBool showGlass("track/show/glass", true);
TweakBool showOpaque("track/show/opaque", true);
TweakBool showMasked("track/show/masked", true);
TweakBool showOpaque2("track/show/opaque2", true);
TweakBool showMasked2("track/show/masked2", true);
// Works only together with showOpaque for group 9 and showMasked for group 10.
TweakBool showNoFog("track/show/nofog", true);
TweakBool showFaceMes("track/show/facemes", true);
TweakBool showAlpha("track/show/alpha", true);
TweakBool showSeats("track/show/seats", true);

// The road and the near ground look best filtered hardest; "max" for all.
TweakEnum anisoRoad("track/aniso/road", 3, TweakEnum::kFilterNames);
TweakEnum anisoCrowd("track/aniso/crowd", 3, TweakEnum::kFilterNames);
TweakEnum anisoGlass("track/aniso/glass", 3, TweakEnum::kFilterNames);
TweakEnum anisoOpaque("track/aniso/opaque", 3, TweakEnum::kFilterNames);
TweakEnum anisoMasked("track/aniso/masked", 3, TweakEnum::kFilterNames);
TweakEnum anisoOpaque2("track/aniso/opaque2", 3, TweakEnum::kFilterNames);
TweakEnum anisoMasked2("track/aniso/masked2", 3, TweakEnum::kFilterNames);
TweakEnum anisoFaceMes("track/aniso/facemes", 3, TweakEnum::kFilterNames);
TweakEnum anisoAlpha("track/aniso/alpha", 3, TweakEnum::kFilterNames);
TweakBool anisoReflect("track/aniso/reflect", false);
TweakInt alphaRef("display/aref", 128, 0, 255);

// While this is null, Reflection returns a default ReflectionTarget.
ReflectionTarget (*reflectionSource)() = nullptr;

// Two bits of the setting go to bits 21 and 22 of the render flags: 3 becomes 0x600000.
u32 FilterBits(const TweakEnum& filter) { return (filter.Get() & 3u) << 21; }

bool Wireframe() { return Cheats::render[Cheats::kWireframe].Get(); }

bool Toon() { return Cheats::render[Cheats::kToon].Get(); }

u32 AlphaReference() { return Toon() ? 1u : u32(alphaRef.Get()); }

ReflectionTarget Reflection() { return reflectionSource ? reflectionSource() : ReflectionTarget{}; }

}  // namespace TrackSwitches
