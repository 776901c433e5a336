/*
 * Answers what the game needs to know about a sample number from two tables that run side by side.
 * A row's position is the sample number, so both tables must keep the same order, and a new sample
 * needs its row at the same place in each. Kinds and loop flags are constants, while the volumes
 * are objects that can change as the program runs. Names are not stored apart: they are cut from
 * the end of the volume paths, so renaming a path's last part renames the sample. Each lookup
 * checks the number first and has its own answer for one outside the table.
 */
#include "sound/sample_table.h"

#include <cstring>

#include "core/tweak/tweak_kinds.h"

namespace Sound {

namespace {

// One row of the constant table. The array is sized by kSampleCount, not by its rows: a surplus
// row fails to compile, but one missing at the end is filled with zeros and quietly reads as a cue
// that does not loop.
struct SampleRow {
    // Holds a SampleKind value as a plain i32, so KindOf can return it unconverted beside its own
    // -1. UpdateVoices stops kinds 1 and 2 once the effects have faded out; kind 0 plays on.
    i32 kind;
    // Read as zero or not zero, and independent of the kind: samples 17 and 18 are both ambient
    // but only 17 loops, and sample 80 is a cue that loops.
    u8 loops;
};

// Kind and loop flag by sample number.
constexpr SampleRow kRows[kSampleCount] = {
    {2, 1},  // 0 ENGINE_01_ACCEL
    {2, 1},  // 1 ENGINE_01_DECEL
    {2, 1},  // 2 ENGINE_02_ACCEL
    {2, 1},  // 3 ENGINE_02_DECEL
    {2, 1},  // 4 ENGINE_03_ACCEL
    {2, 1},  // 5 ENGINE_03_DECEL
    {2, 1},  // 6 RUMBLE_GRAVEL
    {2, 1},  // 7 RUMBLE_TARMAC01
    {2, 1},  // 8 RUMBLE_TARMAC02
    {2, 1},  // 9 SCRAPE_CONCRETE
    {1, 0},  // 10 THUNDER1
    {1, 0},  // 11 THUNDER2
    {1, 0},  // 12 THUNDER3
    {1, 1},  // 13 CROWD_TANNOY
    {0, 0},  // 14 MENU_BIG
    {0, 0},  // 15 MENU_SMALL
    {0, 0},  // 16 MENU_TRANSITION
    {1, 1},  // 17 STARTGRID1
    {1, 0},  // 18 STARTGRID2
    {2, 0},  // 19 BACKFIRE01
    {2, 0},  // 20 BACKFIRE02
    {2, 0},  // 21 BRRING_ACCEL
    {2, 0},  // 22 BRRING_DECEL
    {2, 1},  // 23 BRRING_FLAT
    {1, 1},  // 24 BRRING_REVS
    {2, 0},  // 25 BRRING_BEEP
    {1, 1},  // 26 CROWD_BACKGROUND
    {1, 1},  // 27 CROWD_CHEER
    {1, 0},  // 28 CROWD_HORN_01
    {1, 0},  // 29 CROWD_HORN_02
    {1, 0},  // 30 CROWD_HORN_03
    {1, 0},  // 31 CROWD_GASP
    {1, 1},  // 32 HELICOPTER
    {1, 1},  // 33 RAIN
    {2, 1},  // 34 WIND_NOISE
    {2, 1},  // 35 RUMBLE_KERB
    {2, 1},  // 36 RUMBLE_GRASS
    {2, 1},  // 37 RUMBLE_WET_TARMAC01
    {2, 1},  // 38 RUMBLE_WET_TARMAC02
    {2, 1},  // 39 SKID_TARMAC
    {2, 1},  // 40 SKID_GRAVEL
    {2, 1},  // 41 SKID_GRASS
    {0, 0},  // 42 TIME_BEEP
    {0, 0},  // 43 TIME_PASS
    {0, 0},  // 44 TIME_FAIL
    {0, 0},  // 45 ARCADE_CLICK
    {0, 0},  // 46 ARCADE_GAIN
    {0, 0},  // 47 ARCADE_LOSE
    {0, 0},  // 48 ARCADE_PING
    {0, 0},  // 49 ARCADE_ZAP
    {2, 0},  // 50 IMPACT_METAL_SMALL
    {2, 0},  // 51 IMPACT_METAL_MEDIUM
    {2, 0},  // 52 IMPACT_METAL_LARGE
    {2, 0},  // 53 IMPACT_WOOD_SMALL
    {2, 0},  // 54 IMPACT_WOOD_MEDIUM
    {2, 0},  // 55 IMPACT_WOOD_LARGE
    {2, 0},  // 56 IMPACT_CONCRETE_SMALL
    {2, 0},  // 57 IMPACT_CONCRETE_MEDIUM
    {2, 0},  // 58 IMPACT_CONCRETE_LARGE
    {2, 0},  // 59 IMPACT_GRAVEL_SMALL
    {2, 0},  // 60 IMPACT_GRAVEL_MEDIUM
    {2, 0},  // 61 IMPACT_GRAVEL_LARGE
    {2, 1},  // 62 SCRAPE_GRASS
    {2, 1},  // 63 SCRAPE_GRAVEL
    {2, 0},  // 64 ROADCONE
    {2, 0},  // 65 BARREL
    {2, 0},  // 66 ABOARD
    {2, 0},  // 67 CMARKER
    {0, 0},  // 68 BLAM
    {0, 0},  // 69 NEWSPLASH1
    {0, 0},  // 70 TOON_DRIP
    {0, 0},  // 71 WATER_BLUP
    {0, 0},  // 72 SPEED_MENU_TRANSITION
    {0, 0},  // 73 SPEED_BANG
    {0, 0},  // 74 SPEED_BIGBANG
    {0, 0},  // 75 SPEED_PING
    {0, 0},  // 76 SPEED_ZAP
    {0, 0},  // 77 CUPID_MENU_TRANSITION
    {0, 0},  // 78 CUPID_ARROW_BOUNCE
    {0, 0},  // 79 CUPID_BIG_EXPLOSION
    {0, 1},  // 80 CUPID_ENGINE
    {0, 0},  // 81 CUPID_FIRE_ARROW
    {0, 0},  // 82 CUPID_FIRE_ROCKET
    {0, 0},  // 83 CUPID_LITTLE_EXPLOSION
    {0, 0},  // 84 CUPID_MEDIUM_EXPLOSION
    {0, 0},  // 85 CUPID_PLAYER_BOUNCE
    {0, 0},  // 86 PINBALL_SCORE_TICK
    {0, 0},  // 87 PINBALL_BOUNCE
    {0, 0},  // 88 PINBALL_RELEASE
};

// One volume variable per sample number, in number order.
TweakFloat g_volumes[kSampleCount] = {
    {"sound/vol/bikes/engine/ENGINE_01_ACCEL", 0.955f, 0.0f, 1.0f},
    {"sound/vol/bikes/engine/ENGINE_01_DECEL", 0.4038f, 0.0f, 1.0f},
    {"sound/vol/bikes/engine/ENGINE_02_ACCEL", 1.0f, 0.0f, 1.0f},
    {"sound/vol/bikes/engine/ENGINE_02_DECEL", 0.9245f, 0.0f, 1.0f},
    {"sound/vol/bikes/engine/ENGINE_03_ACCEL", 0.91f, 0.0f, 1.0f},
    {"sound/vol/bikes/engine/ENGINE_03_DECEL", 0.7309f, 0.0f, 1.0f},
    {"sound/vol/bikes/rumbles/RUMBLE_GRAVEL", 0.4154f, 0.0f, 1.0f},
    {"sound/vol/bikes/rumbles/RUMBLE_TARMAC01", 0.6943f, 0.0f, 1.0f},
    {"sound/vol/bikes/rumbles/RUMBLE_TARMAC02", 0.7506f, 0.0f, 1.0f},
    {"sound/vol/bikes/scrapes/SCRAPE_CONCRETE", 0.85f, 0.0f, 1.0f},
    {"sound/vol/environment/THUNDER1", 0.8f, 0.0f, 1.0f},
    {"sound/vol/environment/THUNDER2", 0.8f, 0.0f, 1.0f},
    {"sound/vol/environment/THUNDER3", 0.8f, 0.0f, 1.0f},
    {"sound/vol/environment/CROWD_TANNOY", 0.5043f, 0.0f, 1.0f},
    {"sound/vol/ui/MENU_BIG", 0.7f, 0.0f, 1.0f},
    {"sound/vol/ui/MENU_SMALL", 0.7f, 0.0f, 1.0f},
    {"sound/vol/ui/MENU_TRANSITION", 0.7f, 0.0f, 1.0f},
    {"sound/vol/environment/STARTGRID1", 0.7091f, 0.0f, 1.0f},
    {"sound/vol/environment/STARTGRID2", 0.7476f, 0.0f, 1.0f},
    {"sound/vol/bikes/engine/BACKFIRE01", 0.6092f, 0.0f, 1.0f},
    {"sound/vol/bikes/engine/BACKFIRE02", 0.5698f, 0.0f, 1.0f},
    {"sound/vol/bikes/bring/BRRING_ACCEL", 2.0f, 0.0f, 1.0f},
    {"sound/vol/bikes/bring/BRRING_DECEL", 2.0f, 0.0f, 1.0f},
    {"sound/vol/bikes/bring/BRRING_FLAT", 2.0f, 0.0f, 1.0f},
    {"sound/vol/bikes/bring/BRRING_REVS", 1.5f, 0.0f, 1.0f},
    {"sound/vol/bikes/bring/BRRING_BEEP", 2.0f, 0.0f, 1.0f},
    {"sound/vol/environment/CROWD_BACKGROUND", 0.3175f, 0.0f, 1.0f},
    {"sound/vol/environment/CROWD_CHEER", 0.5109f, 0.0f, 1.0f},
    {"sound/vol/environment/CROWD_HORN_01", 0.8809f, 0.0f, 1.0f},
    {"sound/vol/environment/CROWD_HORN_02", 0.9123f, 0.0f, 1.0f},
    {"sound/vol/environment/CROWD_HORN_03", 0.8809f, 0.0f, 1.0f},
    {"sound/vol/environment/CROWD_GASP", 0.93f, 0.0f, 1.0f},
    {"sound/vol/environment/HELICOPTER", 0.5848f, 0.0f, 1.0f},
    {"sound/vol/environment/RAIN", 0.35f, 0.0f, 1.0f},
    {"sound/vol/bikes/wind/WIND_NOISE", 0.9976f, 0.0f, 1.0f},
    {"sound/vol/bikes/rumbles/RUMBLE_KERB", 0.8936f, 0.0f, 1.0f},
    {"sound/vol/bikes/rumbles/RUMBLE_GRASS", 0.662f, 0.0f, 1.0f},
    {"sound/vol/bikes/rumbles/RUMBLE_WET_TARMAC01", 0.4938f, 0.0f, 1.0f},
    {"sound/vol/bikes/rumbles/RUMBLE_WET_TARMAC02", 0.4236f, 0.0f, 1.0f},
    {"sound/vol/bikes/skids/SKID_TARMAC", 1.0f, 0.0f, 1.0f},
    {"sound/vol/bikes/skids/SKID_GRAVEL", 0.994f, 0.0f, 1.0f},
    {"sound/vol/bikes/skids/SKID_GRASS", 0.7893f, 0.0f, 1.0f},
    {"sound/vol/ui/TIME_BEEP", 0.57f, 0.0f, 1.0f},
    {"sound/vol/ui/TIME_PASS", 0.5f, 0.0f, 1.0f},
    {"sound/vol/ui/TIME_FAIL", 0.47f, 0.0f, 1.0f},
    {"sound/vol/ui/ARCADE_CLICK", 0.6f, 0.0f, 1.0f},
    {"sound/vol/ui/ARCADE_GAIN", 0.8f, 0.0f, 1.0f},
    {"sound/vol/ui/ARCADE_LOSE", 1.0f, 0.0f, 1.0f},
    {"sound/vol/ui/ARCADE_PING", 0.9f, 0.0f, 1.0f},
    {"sound/vol/ui/ARCADE_ZAP", 0.45f, 0.0f, 1.0f},
    {"sound/vol/bikes/impacts/IMPACT_METAL_SMALL", 0.55f, 0.0f, 1.0f},
    {"sound/vol/bikes/impacts/IMPACT_METAL_MEDIUM", 0.7f, 0.0f, 1.0f},
    {"sound/vol/bikes/impacts/IMPACT_METAL_LARGE", 0.95f, 0.0f, 1.0f},
    {"sound/vol/bikes/impacts/IMPACT_WOOD_SMALL", 0.55f, 0.0f, 1.0f},
    {"sound/vol/bikes/impacts/IMPACT_WOOD_MEDIUM", 0.7f, 0.0f, 1.0f},
    {"sound/vol/bikes/impacts/IMPACT_WOOD_LARGE", 0.95f, 0.0f, 1.0f},
    {"sound/vol/bikes/impacts/IMPACT_CONCRETE_SMALL", 0.5f, 0.0f, 1.0f},
    {"sound/vol/bikes/impacts/IMPACT_CONCRETE_MEDIUM", 0.65f, 0.0f, 1.0f},
    {"sound/vol/bikes/impacts/IMPACT_CONCRETE_LARGE", 0.9f, 0.0f, 1.0f},
    {"sound/vol/bikes/impacts/IMPACT_GRAVEL_SMALL", 0.55f, 0.0f, 1.0f},
    {"sound/vol/bikes/impacts/IMPACT_GRAVEL_MEDIUM", 0.7f, 0.0f, 1.0f},
    {"sound/vol/bikes/impacts/IMPACT_GRAVEL_LARGE", 0.95f, 0.0f, 1.0f},
    {"sound/vol/bikes/scrapes/SCRAPE_GRASS", 1.0f, 0.0f, 1.0f},
    {"sound/vol/bikes/scrapes/SCRAPE_GRAVEL", 0.85f, 0.0f, 1.0f},
    {"sound/vol/bikes/impacts/ROADCONE", 0.59f, 0.0f, 1.0f},
    {"sound/vol/bikes/impacts/BARREL", 0.6833f, 0.0f, 1.0f},
    {"sound/vol/bikes/impacts/ABOARD", 0.6433f, 0.0f, 1.0f},
    {"sound/vol/bikes/impacts/CMARKER", 0.6833f, 0.0f, 1.0f},
    {"sound/vol/fish_bounce/BLAM", 1.0f, 0.0f, 1.0f},
    {"sound/vol/fish_bounce/NEWSPLASH1", 1.0f, 0.0f, 1.0f},
    {"sound/vol/fish_bounce/TOON_DRIP", 1.0f, 0.0f, 1.0f},
    {"sound/vol/fish_bounce/WATER_BLUP", 1.0f, 0.0f, 1.0f},
    {"sound/vol/ui/SPEED_MENU_TRANSITION", 0.7f, 0.0f, 1.0f},
    {"sound/vol/speed/SPEED_BANG", 0.9f, 0.0f, 1.0f},
    {"sound/vol/speed/SPEED_BIGBANG", 0.9f, 0.0f, 1.0f},
    {"sound/vol/speed/SPEED_PING", 0.9f, 0.0f, 1.0f},
    {"sound/vol/speed/SPEED_ZAP", 0.45f, 0.0f, 1.0f},
    {"sound/vol/cupid/CUPID_MENU_TRANSITION", 0.7f, 0.0f, 1.0f},
    {"sound/vol/cupid/CUPID_ARROW_BOUNCE", 0.7f, 0.0f, 1.0f},
    {"sound/vol/cupid/CUPID_BIG_EXPLOSION", 0.9f, 0.0f, 1.0f},
    {"sound/vol/cupid/CUPID_ENGINE", 0.6f, 0.0f, 1.0f},
    {"sound/vol/cupid/CUPID_FIRE_ARROW", 0.7f, 0.0f, 1.0f},
    {"sound/vol/cupid/CUPID_FIRE_ROCKET", 0.9f, 0.0f, 1.0f},
    {"sound/vol/cupid/CUPID_LITTLE_EXPLOSION", 0.9f, 0.0f, 1.0f},
    {"sound/vol/cupid/CUPID_MEDIUM_EXPLOSION", 0.9f, 0.0f, 1.0f},
    {"sound/vol/cupid/CUPID_PLAYER_BOUNCE", 0.9f, 0.0f, 1.0f},
    {"sound/vol/pinball/PINBALL_SCORE_TICK", 0.8f, 0.0f, 1.0f},
    {"sound/vol/pinball/PINBALL_BOUNCE", 0.8f, 0.0f, 1.0f},
    {"sound/vol/pinball/PINBALL_RELEASE", 1.0f, 0.0f, 1.0f},
};

}  // namespace

// The number is unsigned, so one test covers both ends: a -1 passed in becomes 4294967295 and
// fails like any number past the table. The -1 that comes back equals no SampleKind, so
// UpdateVoices does not stop a voice with an unknown sample when the effects are silenced.
i32 KindOf(u32 id) { return id < kSampleCount ? kRows[id].kind : -1; }

// The range test must stand first: when it fails, && stops there and no row past the table is
// read. False can mean a sample that does not loop or an unknown number; KindOf tells the two
// apart.
bool Loops(u32 id) { return id < kSampleCount && kRows[id].loops != 0; }

// Points at the table's own entry, not a copy, so a change made through it is seen by later
// readers of the same entry. The table owns the entry: callers must not delete it, and must test
// for null when the number may be outside.
TweakFloat* VolumeVar(u32 id) { return id < kSampleCount ? &g_volumes[id] : nullptr; }

// Takes the name from the volume path. Sample 14 has the path "sound/vol/ui/MENU_BIG", so the part
// after the last slash, "MENU_BIG", comes back. Nothing is allocated: the result points into the
// string Name() returned, and the caller must not free it.
const char* NameOf(u32 id) {
    // Has to come before the table is indexed. Unlike VolumeVar this never answers null here, so a
    // caller can print the result without a test.
    if (id >= kSampleCount) return "";
    const char* path = g_volumes[id].Name();
    // Searches from the end because the groups differ in depth: "sound/vol/ui/TIME_BEEP" has three
    // slashes, "sound/vol/bikes/engine/BACKFIRE01" four.
    const char* leaf = std::strrchr(path, '/');
    // The + 1 steps over the slash itself. A path without a slash would come back whole.
    return leaf ? leaf + 1 : path;
}

}  // namespace Sound
