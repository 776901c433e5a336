// The rider's two animation tables: the pose rows (plain clips whose frames
// the riding states pick directly) and the action rows (packed clips that the
// rider's player plays), each row with its clip name, category and modifier
// bits, the body poses of the fall rows and its successor. The storage order
// is fixed: a replay records a row by its index in its table, and a random
// choice indexes the matches in table order.
//
// Loading reads every row's clip from "riders/animations/NAME.animclip"
// (pose rows) or "NAME.animclipz" (action rows) through the clip readers,
// in the order of the names compared without case, then resolves the
// successor names. A clip that is missing or refused leaves its row's clip
// null (the readers log why).
#pragma once

#include "core/types.h"

struct AnimClip;
struct Skeleton;

struct RiderAnim {
    const char* name;
    u32 crashClass;  // 0 with the bike, 1 the body moves by itself, 2 getting up
    u32 fallGroup;   // 2 fall rows, 1 bounces and recoveries, 0 the rest
    u32 flags;       // low byte the category, the bits above it modifiers
    u32 fromPose;
    u32 toPose;
    u8 compressed;  // 1 action rows (packed clips), 0 pose rows
    u8 noRepeat;
    const char* nextName;  // null for none
    const RiderAnim* next;
    AnimClip* clip;

    u32 Category() const { return flags & 0xFF; }
    u32 Modifiers() const { return flags & ~0xFFu; }
};

namespace RiderAnims {

constexpr u32 kPoseRows = 14;
constexpr u32 kActionRows = 176;
constexpr const char* kClipFolder = "riders/animations/";

// The two tables (their clip and successor fields filled by Load).
RiderAnim* PoseTable();
RiderAnim* ActionTable();

// The clips the frontend's rider viewer plays ("riders/animations/NAME.animclipz").
constexpr u32 kFrontendClips = 11;
const char* FrontendClipName(u32 index);

// The file of a row's clip below the data folder.
void ClipPath(const RiderAnim& row, const char* mountPrefix, char* out, u32 outSize);

// Loads every row's clip for skeleton; mountPrefix goes before each path
// ("" for the game's own reads). Then resolves the successors.
void Load(const Skeleton* skeleton, const char* mountPrefix);

// For each row with a successor name: the row of that name, the action
// table's winning over the pose table's; no match leaves next unchanged.
void ResolveNext(RiderAnim* table, u32 count);

// Clears every row's clip and successor (the clips belong to the game mode
// that loaded them).
void Forget();

}  // namespace RiderAnims
