// The rules over the rider's two animation tables (racers/rider_anims.h):
// code asks for "a row of this category with these bits" (and, for falls,
// from one body pose to another) and one match is drawn at random
// (rider_choice.cpp); a replay records a row by its table and index.
#pragma once

#include <span>

#include "core/types.h"
#include "racers/rider_anims.h"

class Rider;

using RiderStateFn = void (*)(Rider* rider, u8 checks, u8 evaluate);

namespace RiderAnims {

constexpr i32 kPoseCount = i32(kPoseRows);
constexpr i32 kActionCount = i32(kActionRows);
constexpr i32 kRowCount = kPoseCount + kActionCount;

inline std::span<RiderAnim> Poses() { return {PoseTable(), kPoseRows}; }
inline std::span<RiderAnim> Actions() { return {ActionTable(), kActionRows}; }

// Categories the code asks for by number.
enum Category : u32 {
    kRiding = 0x01,
    kStarting = 0x02,
    kStopping = 0x03,
    kThrottleStart = 0x04,
    kFallBegin = 0x05,
    kFallTransition = 0x06,
    kRecover = 0x07,
    kRebound = 0x08,
    kSlowBounce = 0x09,
    kFakeCollide = 0x0A,
    kFakeSlide = 0x0B,
    kFakeSteer = 0x0C,
    kFakeLean = 0x0D,
    kFakeEndo = 0x0E,
    kFakeWheelie = 0x0F,
    kWobble = 0x10,
    kLookStart = 0x11,
    kLooking = 0x12,
    kLookFinish = 0x13,
    kLookExtra = 0x14,
    kFistShake = 0x15,
    kNeutralLook = 0x16,
    kIntoNeutral = 0x17,
    kCelebrate = 0x18,
    kLosing = 0x19,
    kNeutral = 0x20,
    kNeutralStarting = 0x21,
    kNeutralStopping = 0x22,
    kOnGrid = 0x23,
    kThrottleHold = 0x24,
    kStartLook = 0x25,
    kReversing = 0x26,
};
// Modifier bits.
constexpr u32 kBothFeet = 0x100000;
constexpr u32 kOneFoot = 0x80000;
constexpr u32 kFistVariant = 0x200000;
constexpr u32 kHigh = 0x400;
constexpr u32 kNormal = 0x800;
constexpr u32 kLow = 0x1000;
constexpr u32 kSlowFall = 0x100;
constexpr u32 kFastFall = 0x200;
// Either starting row, either stopping row.
constexpr u32 kStartingPose = kBothFeet | kOneFoot | kStarting;
constexpr u32 kStoppingPose = kBothFeet | kOneFoot | kStopping;

// The row matches flags, from and to (-1 for any), given the row the rider
// plays now (a current row marked no-repeat is never chosen again).
bool Matches(const RiderAnim& row, const RiderAnim* current, u32 flags, i32 from, i32 to);

// The state function that drives a row (by its category; the donut rows
// by name).
RiderStateFn StateOf(const RiderAnim& row);

// Row by table (1 pose, 2 action) and index; null out of range.
const RiderAnim* RowAt(i32 table, i32 index);
// 0 none, 1 pose, 2 action; the index in that table (0 with none).
i32 TableOf(const RiderAnim* row);
i32 IndexOf(const RiderAnim* row);
// The first row of that name in the pose table, then the action table.
const RiderAnim* Find(const char* name);

}  // namespace RiderAnims
