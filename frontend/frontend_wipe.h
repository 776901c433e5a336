// The frontend's standard back and front drawing of its full screens: the
// wipe band that sweeps across while a screen fades in or out, and the
// full-screen pass in front. Both are depth-only passes (render state
// 0x3C02): they lay depth for what follows and show no colour.
#pragma once

#include "core/types.h"

namespace FrontendWipe {

constexpr u32 kDepthOnlyState = 0x3C02;

// The band's left edge for a transition (0 fully shown: no band): coming in
// (above 0) transition x 1.6 - 0.6, going out (below 0) (1 - |transition|)
// x 1.6 - 0.6; moved by 1.4401 x how far the 4:3 safe area's left edge lies
// inside the whole safe area's.
f32 Position(f32 transition, f32 safeLeft, f32 safeLeft43);

// The band (the screen stack's backdrop of the frontend's screens).
void DrawBackdrop(f32 transition);
// The full-screen pass in front.
void DrawFront();

// The render state the passes set (tests replace it).
extern void (*setRenderState)(u32 state);

}  // namespace FrontendWipe
