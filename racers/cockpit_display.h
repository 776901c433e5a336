// What the cockpit's instruments show: the rev needle's angle from the
// rev points, and the digital display's five seven-segment cells (the
// speed's hundreds, tens and units with leading zeros, a blank cell, the
// gear).
#pragma once

#include "core/maths/vec3.h"
#include "core/types.h"
#include "racers/cockpit_files.h"

namespace CockpitDisplay {

// Segment bits: a top, b upper right, c lower right, d bottom, e lower
// left, f upper left, g middle.
enum Segment : u8 { kA = 1, kB = 2, kC = 4, kD = 8, kE = 16, kF = 32, kG = 64 };
constexpr u32 kSegments = 7;
// Each segment's two points in its cell (0 top left, 1 top right, 2 middle
// left, 3 middle right, 4 bottom left, 5 bottom right).
extern const u8 kSegmentEnds[kSegments][2];

constexpr u32 kCells = 5;
constexpr i32 kBlank = -1;

// The lit segments of a digit 0..9; none for anything else.
u8 DigitSegments(i32 digit);
// The digit of each cell for a display speed and gear: the speed is
// truncated and held in 0..999 (the display has three digits), cell 3 is
// blank, a gear outside 0..9 leaves cell 4 blank.
void Cells(f32 displaySpeed, i32 gear, i32 out[kCells]);

// The needle's angle for engine revolutions revs (the keys count
// thousands). False when there are fewer than three rev points: no dial
// can be made and no needle is drawn.
bool NeedleAngle(const CockpitFiles& files, f32 revs, f32* angle);
// The needle's tip: from the hub along the first direction turned about the
// dial's normal by angle, the needle's length away.
Vec3 NeedleTip(const CockpitFiles& files, f32 angle);

}  // namespace CockpitDisplay
