// The cockpit view's small files beside its mesh, "bikes_2002/cockpit/":
//   "cockpit.pivots": u32 (not read), then the upper and the lower point of
//   the steering axis (three f32 each);
//   "cockpit.revpoints": u32 n, then n records of 20 bytes: position (three
//   f32), key (i32, engine revolutions), needle angle (f32);
//   "cockpit.speedopoints": 30 points of three f32: five digit cells of six
//   points (top left, top right, middle left, middle right, bottom left,
//   bottom right).
// All little-endian. The rev records are sorted by key; the first is then
// the needle's hub, the needle is as long as from the hub to the second,
// every other record keeps the unit direction from the hub, and the dial
// faces along the cross product of the second's and third's directions.
#pragma once

#include "core/maths/vec3.h"
#include "core/types.h"

class Stream;

struct CockpitRevPoint {
    Vec3 position;  // after the read: the hub (record 0), else a unit direction
    i32 key = 0;
    f32 angle = 0.0f;
};

struct CockpitDisplayVertex {
    Vec3 position;
    u32 colour = 0;  // alpha, red, green, blue from the top byte
};

struct CockpitFiles {
    static constexpr u32 kMaxRevPoints = 64;
    static constexpr u32 kDisplayPoints = 30;
    static constexpr u32 kDisplayColour = 0xFFE00000u;

    Vec3 axisTop, axisBottom;
    Vec3 steeringAxis;  // unit(top - bottom), zero when they nearly meet
    u32 revCount = 0;
    CockpitRevPoint rev[kMaxRevPoints];
    f32 needleLength = 0.0f;
    Vec3 dialNormal;
    CockpitDisplayVertex display[kDisplayPoints];
};

namespace CockpitFilesRead {

// Each read refuses a file that is cut short, or rev points too many to
// keep or too few to make a dial (under three): a log line, the stream's
// error set, the record untouched.
bool ReadPivots(Stream& stream, CockpitFiles& out);
bool ReadRevPoints(Stream& stream, CockpitFiles& out);
bool ReadSpeedoPoints(Stream& stream, CockpitFiles& out);

// The three files from "<prefix>bikes_2002/cockpit/" (prefix a mount such
// as "data(noassert)|", or empty), in the order pivots, rev points, speed
// display points; false at the first that fails.
bool Load(const char* prefix, CockpitFiles& out);

}  // namespace CockpitFilesRead
