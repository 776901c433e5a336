// The switches of the track's drawing: which groups and the sky are shown,
// the texture filter of each group, the alpha reference of the masked
// groups, and the one place that reads what other modules own (the render
// cheats, the wet-road reflections' target).
#pragma once

#include "core/types.h"

class Texture;
class TweakBool;
class TweakEnum;
class TweakInt;

namespace TrackSwitches {

extern TweakBool showSky;       // "track/show/sky"
extern TweakBool showRoad;      // "track/show/road"
extern TweakBool showCrowd1;    // "track/show/crowd1"
extern TweakBool showCrowd2;    // "track/show/crowd2"
extern TweakBool showGlass;     // "track/show/glass"
extern TweakBool showOpaque;    // "track/show/opaque"
extern TweakBool showMasked;    // "track/show/masked"
extern TweakBool showOpaque2;   // "track/show/opaque2"
extern TweakBool showMasked2;   // "track/show/masked2"
extern TweakBool showNoFog;     // "track/show/nofog"
extern TweakBool showFaceMes;   // "track/show/facemes"
extern TweakBool showAlpha;     // "track/show/alpha"
extern TweakBool showSeats;     // "track/show/seats" (kept for settings files)

extern TweakEnum anisoRoad, anisoCrowd, anisoGlass, anisoOpaque, anisoMasked, anisoOpaque2, anisoMasked2,
    anisoFaceMes, anisoAlpha;  // "track/aniso/..."
extern TweakBool anisoReflect;  // "track/aniso/reflect"
extern TweakInt alphaRef;       // "display/aref"

// The render-flag bits of a filter variable ("none" 0, "min" 0x200000,
// "mid" 0x400000, "max" 0x600000).
u32 FilterBits(const TweakEnum& filter);

// Borrowed from the render cheats.
bool Wireframe();  // "cheats/render/wireframe"
bool Toon();       // "cheats/render/toon"
// The alpha reference of the masked groups: 1 under the toon cheat.
u32 AlphaReference();

// The wet-road reflections' picture of this frame (its alpha: how strongly
// the road shows it) and whether the reflections are on.
struct ReflectionTarget {
    Texture* texture = nullptr;
    bool exists = false;
};
ReflectionTarget Reflection();
// Installed by the reflections when they load (null: none).
extern ReflectionTarget (*reflectionSource)();

}  // namespace TrackSwitches
