// The frontend's per-step rules that need no screen: the idle kaleidoscope
// and which pad the controller alert names.
#pragma once

#include "core/types.h"

namespace FrontendRules {

// Steps without input after which the kaleidoscope cheat shows (30 minutes).
constexpr i32 kKaleidoscopeIdleSteps = 108000;
// The multisample setting that lets it show.
constexpr u32 kKaleidoscopeMultisamples = 17;

// Whether the kaleidoscope shows: idle longer than its time, pixel shaders
// on and the multisample setting kKaleidoscopeMultisamples.
bool KaleidoscopeDue(i32 minIdleSteps, bool pixelShaders, u32 multisampleIndex);

// What the controller check sees.
struct PadView {
    i32 signedOn = 0;          // players signed on
    const i32* players = nullptr;  // their pads
    bool signOnShown = false;  // the sign-on screen is up ...
    bool popupShown = false;   // ... under a screen on layer 3 or 6
    bool joined[4] = {};       // the sign-on's joined slots, by pad
    bool connected[4] = {};    // by pad
    bool topLayerBusy = false; // a screen is on layer 7
};
// The pad whose controller alert shows this step (the first disconnected
// pad among those checked), or -1.
i32 DisconnectedPad(const PadView& view);

}  // namespace FrontendRules
