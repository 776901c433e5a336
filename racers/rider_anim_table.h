// The rider's two animation tables: every row names a clip, a category with
// modifier bits, the body poses a fall row runs between, its successor and
// the state function that drives the rider while it is current. Code asks
// for "a row of this category with these bits" and one match is drawn at
// random (rider_choice.cpp); a replay records a row by its table and index,
// so the order of the rows never changes.
//
// The pose table's clips are plain (".animclip"): the state functions pick
// their frames directly. The action table's are packed (".animclipz") and
// play frame by frame through the rider's clip player.
#pragma once

#include "core/types.h"

class Rider;
struct AnimClip;
struct Skeleton;

using RiderStateFn = void (*)(Rider* rider, u8 checks, u8 evaluate);

struct RiderAnim {
    const char* name;  // clip base name under "riders/animations/"
    // 0 the rider rides or stands with the bike, 1 its body moves by itself,
    // 2 it gets up.
    u32 crashClass;
    // 2 fall rows (beginnings and transitions), 1 bounces and recoveries.
    u32 fallGroup;
    u32 flags;  // low byte the category, the bits above it modifier bits
    u32 fromPose, toPose;
    const RiderAnim* next;  // resolved from nextName
    RiderStateFn state;
    u8 compressed;
    u8 noRepeat;  // a new choice never picks this row again while it is current
    const char* nextName;
    const AnimClip* clip;  // null when it could not be loaded

    u32 Category() const { return flags & 0xFF; }
    u32 Modifiers() const { return flags & ~0xFFu; }
};

namespace RiderAnims {

constexpr i32 kPoseCount = 14;
constexpr i32 kActionCount = 176;
constexpr i32 kRowCount = kPoseCount + kActionCount;

extern RiderAnim pose[kPoseCount];
extern RiderAnim action[kActionCount];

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

// Fills next from nextName for every row of one table: the pose table is
// searched first, then the action table, so a name in both resolves to the
// action row; a name found nowhere leaves next as it was.
void ResolveNext(RiderAnim* table, i32 count);

// Every row's clip from "riders/animations/", the rows taken in name order
// (case-insensitive); a clip that cannot be loaded leaves the row's null.
void LoadClips(const Skeleton* skeleton);
// Forgets every clip (the race's memory level that held them is gone).
void ClearClips();

// Row by table (1 pose, 2 action) and index; null out of range.
const RiderAnim* RowAt(i32 table, i32 index);
// 0 none, 1 pose, 2 action; the index in that table (0 with none).
i32 TableOf(const RiderAnim* row);
i32 IndexOf(const RiderAnim* row);
// The first row of that name in the pose table, then the action table.
const RiderAnim* Find(const char* name);

}  // namespace RiderAnims
