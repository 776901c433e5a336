// What the program fixes for every sample number: how it is heard (its
// kind), whether it loops, and its volume, a tweak variable
// "sound/vol/<group>/<NAME>" (range 0..1; the "bring" group's defaults of
// 1.5 and 2.0 lie above it and stand until something sets them).
#pragma once

#include "core/types.h"
#include "sound/sample_ids.h"

class TweakFloat;

namespace Sound {

enum SampleKind : i32 {
    kKindCue = 0,         // menus and mini-games, unscaled by the race
    kKindAmbient = 1,     // crowd, thunder, grid, helicopter, rain
    kKindPositional = 2,  // heard through a listener: bikes, impacts
};

// The kind of a sample number; -1 for a number outside the table.
i32 KindOf(u32 id);
// False for a number outside the table.
bool Loops(u32 id);
// The sample's volume variable; null outside the table.
TweakFloat* VolumeVar(u32 id);
// The sample's name as its volume variable ends ("MENU_BIG"); "" outside.
const char* NameOf(u32 id);

}  // namespace Sound
