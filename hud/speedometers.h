// The speedometers: the dial (one or two viewports) with a needle for the
// engine revs, five shift lights, the speed and the gear; and the compact
// box of three or four viewports with the speed and the gear alone.
#pragma once

#include <cstddef>

#include "core/types.h"
#include "ui/colour.h"

class HudOverlay;
struct Bike;

namespace Speedometers {

HudOverlay* Dial();
HudOverlay* Compact();

// The needle's angle for the displayed revs: start_angle at or below
// min_rpm, rising with the revs over travel (the four-stroke travel or the
// two-stroke one), never past needle/max. With max_rpm at or below min_rpm
// the needle jumps from start_angle to needle/max above min_rpm.
f32 NeedleAngle(f32 revs, bool fourStroke);
// Whether the bike's needle takes the travel named for four strokes: engine
// kinds 1, 5 and 7 of the bike's model (its engine-model code), and a bike
// without one; every other kind takes the two-stroke travel. (The roster
// calls kinds 1, 5 and 7 its two-stroke engines: the travels are named as
// their settings are, not by the engines that take them.)
bool FourStrokeTravel(const Bike& bike);
// The speed as shown: truncated, 0..999, three digits.
void SpeedText(f32 speed, char* out, size_t size);
// The gear as shown: 0..6.
void GearText(i32 gear, char* out, size_t size);
// How many shift lights are lit for the body's revs at a race frame.
i32 LitLights(f32 bodyRevs, i32 raceFrame);
// The compact box of viewport index among views (the split byte for two).
void CompactBox(i32 views, i32 index, bool sideBySide, const Vec2& topLeft, const Vec2& bottomRight, Vec2* boxTopLeft,
                Vec2* boxBottomRight);

// Where the last compact boxes end inward, on the left and the right side
// (the message overlay keeps clear of them).
extern f32 leftInnerEdge, rightInnerEdge;

}  // namespace Speedometers
