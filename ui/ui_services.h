// What the UI toolkit needs of the game above it. The toolkit lies below
// sound, career data and the frontend, so the program's shell hands each
// service down when it starts; a service left null does nothing (tests
// install their own).
#pragma once

#include "core/types.h"

namespace UiServices {

// Plays a sound cue (a sample number of the game's sound) with no
// listener, pitch 1 and gain 1.
extern void (*playCue)(u32 sampleId);
// Saves the settings record and each signed-on player's profile that
// changed since it was last saved.
extern void (*saveChanged)();
// Fills out (four places) with the pad numbers of the signed-on local
// players in their order; returns how many there are.
extern i32 (*localPlayers)(i32* out);
// True while a confirm or back press must not make the select sound.
extern bool (*holdSelectSound)();
// The frontend's backdrop behind a standard screen and its foreground in
// front of one.
extern void (*drawBackdrop)(f32 transition);
extern void (*drawFront)();

}  // namespace UiServices

// The sound cues of the menus and screens, by sample number.
namespace UiCue {

enum : u32 {
    kItemChanged = 14,  // an item or a character changed (horizontal menus)
    kCursorMoved = 15,  // the cursor moved (vertical menus)
    kSelect = 16,       // a confirm or back press opened or closed a screen
    kRefused = 47,      // what was asked cannot be done
};

void Play(u32 sampleId);

}  // namespace UiCue
