// The visual cheats: fifteen numbered switches that change how a race
// looks, sounds or plays, carried through three layers of on/off variables
// so that a choice made in the menus takes effect at fixed moments:
//   active  "cheats/NAME":        what the player chose (frontend, career,
//                                 network set-up);
//   start   "cheats/init/NAME":   frozen when a race loads; read by what the
//                                 race builds at load time (the circuit's
//                                 direction, start points, sections...);
//   render  "cheats/render/NAME": taken over when the race's update starts;
//                                 read every frame by drawing, sound,
//                                 physics and cameras.
// Entering any game mode clears the start and render layers, so a choice
// made during a race waits for the next one.
//
// The packed cheat word (frontend, career, network set-up): bits 0-13 the
// number of the one exclusive cheat, bit 14 brringadingding, bit 15 turbo;
// the two circuit cheats are not part of it.
#pragma once

#include "core/text/text.h"
#include "core/types.h"

class Texture;
class TweakBool;

namespace Cheats {

enum Cheat : u32 {
    kNone = 0,
    kMirrorTrack = 1,
    kReverseTrack = 2,
    kToon = 3,
    kWireframe = 4,
    kGrowColor = 5,
    kSketch = 6,
    kBrringadingding = 7,
    kEmboss = 8,
    kKillColor = 9,
    kTurbo = 10,
    kPopVideo = 11,
    kMosaic = 12,
    kEdged = 13,
    kKalidescope = 14,
    kCount = 15,
};

// The cheats' names, as the variables' last path part.
extern const char* const kNames[kCount];

// The three layers, indexed by cheat number.
extern TweakBool active[kCount];
extern TweakBool init[kCount];
extern TweakBool render[kCount];

// The start layer's reversed circuit (the spline, sections and cameras read
// it while the track loads).
extern TweakBool& initReverseTrack;

// The packed word's parts.
constexpr u16 kPackedNumberMask = 0x3FFF;
constexpr u16 kPackedBrringadingding = 0x4000;
constexpr u16 kPackedTurbo = 0x8000;
// The ten cheats of which a packed word holds at most one.
constexpr Cheat kExclusive[10] = {kToon,   kWireframe, kGrowColor, kSketch, kEmboss,
                                  kKillColor, kPopVideo, kMosaic,  kEdged,  kKalidescope};

// The pictures loaded at start-up ("misc/*.cheat"); null until loaded, or
// when there is no device or no memory for one.
struct Pictures {
    Texture* sketch = nullptr;
    Texture* toonEdge = nullptr;
    Texture* toonLight = nullptr;
};
extern Pictures pictures;

// Loads the three cheat pictures (game initialisation).
void LoadFiles();

// The active layer from a packed word: each exclusive cheat on exactly when
// bits 0-13 hold its number, brringadingding from bit 14, turbo from bit 15;
// none and the two circuit cheats are left alone.
void ApplyPacked(u16 word);
// The texts that describe a packed word, in order, into out: the exclusive
// cheat's text (none when bits 0-13 name no exclusive cheat), then the
// bit-14 and bit-15 texts, each in its joining form after an earlier text;
// text 1133 ("no cheat") when nothing else was written. Returns the count.
u32 DescribeTexts(u16 word, TextId out[3]);
// The same texts joined into buffer (cut to size, always terminated).
void Describe(u16 word, char* buffer, u32 size);
// The name text of cheat n (4..14; any other n gives toon's).
TextId NameText(i32 n);

// Every start and render switch off (entering a game mode).
void ResetInitAndRender();
// Every start switch from its active switch (a race loads).
void CopyActiveToInit();
// Every render switch from its start switch (the race's update takes over).
void CopyInitToRender();

// Only in a race: the render layer's picture effects, toon and wireframe
// off; then, with pixel shaders and the per-view picture composition
// (multisample setting 17), one picture effect picked at random by its
// weight among those unlocked by a local player (all of them with all set),
// from a sequence seeded with the step counter, so the same step picks the
// same effect.
void Update(bool all);
// The pick on its own: the cheat number chosen for a step counter, 0 when
// nothing may be chosen. unlocked(n) tells whether cheat n may take part.
u32 Pick(i32 stepCount, bool all, bool (*unlocked)(u32 cheat));
// Whether a local player's profile has the cheat unlocked: the profiles are
// the career's, which installs this when the program starts
// (career/career_hooks.cpp); until then no cheat is unlocked.
extern bool (*anyLocalPlayerUnlocked)(u32 cheat);

}  // namespace Cheats
