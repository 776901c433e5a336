// What the music stream thread needs of the main thread's state, handed over
// once a step as shared fields: the thread never reads the game flags, the
// screen stack, the saved settings, the cheats or the step counter itself,
// which the main thread changes as it likes.
#pragma once

#include "core/types.h"
#include "sound/shared_field.h"

namespace StreamInputs {

// Which way the music fade moves at the stream thread's next tick.
enum Fade : u32 { kFadeUp = 0, kFadeDown = 1, kFadeHold = 2 };

extern Shared<u32> fade;
// The sound options' volumes, 0..10.
extern Shared<i32> musicVolume;
extern Shared<i32> effectsVolume;
// "cheats/render/brringadingding": music at two thirds.
extern Shared<u32> quietCheat;
// The main loop's step counter.
extern Shared<i32> step;
// "sound/enable" and "sound/stream/enable" both on.
extern Shared<u32> on;

// The music fade's direction for these game flags: down while a race runs
// under a freezing or sound-holding screen, or when flag 0x80 asks for
// quiet (never during replay playback, flag 0x10); held while the race's
// fading screen shows; up otherwise.
Fade FadeFor(u32 gameFlags, bool freezingScreen, bool holdingScreen, bool raceFadingScreen);

// Main thread, once a step (and at start-up): reads everything above and
// the chosen soundtrack folder.
void Publish();

// Stream thread: the soundtrack folder name last published (size bytes,
// always ended).
void CopySoundtrack(char* out, u32 size);

}  // namespace StreamInputs
