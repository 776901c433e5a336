/*
 * Decides whether an animation row fits a request, which state function drives it, and how a row
 * pointer turns into a table number and index and back. Rider's choosers run Matches over one
 * whole table and draw among the rows that pass. The functions change no row and keep no state,
 * but TableOf and IndexOf work by address, as does the no-repeat test in Matches, so they need
 * pointers into the tables themselves and not copies.
 */
#include "racers/rider_anim_table.h"

#include <cstring>
#include <functional>

#include "racers/rider.h"

namespace RiderAnims {

bool Matches(const RiderAnim& row, const RiderAnim* current, u32 flags, i32 from, i32 to) {
    if (row.Category() != (flags & 0xFF)) return false;
    // One shared bit is enough, but a row with modifiers needs at least that one: kStartingPose
    // (0x180002) passes both starting_1 (0x100002) and starting_2 (0x80002), while a bare 0x02
    // passes neither. A row without modifiers fits whatever bits are asked for.
    if (row.Modifiers() != 0 && (row.Modifiers() & flags & ~0xFFu) == 0) return false;
    if (from != -1 && u32(from) != row.fromPose) return false;
    if (to != -1 && u32(to) != row.toPose) return false;
    if (current && current->noRepeat && current == &row) return false;
    return true;
}

RiderStateFn StateOf(const RiderAnim& row) {
    switch (row.Category()) {
        case kRiding:
            // The donut rows share category 0x01 with the other riding rows, so only the name can
            // single them out.
            if (std::strcmp(row.name, "donut") == 0) return &Rider::DonutState;
            if (std::strcmp(row.name, "donut_alternative") == 0) return &Rider::DonutAltState;
            return &Rider::RideState;
        case kStarting:
            return &Rider::StartingState;
        case kStopping:
            return &Rider::StopState;
        case kThrottleHold:
            return &Rider::ThrottleHoldState;
        case kThrottleStart:
            return &Rider::ThrottleStartState;
        case kReversing:
            return &Rider::ReverseState;
        case kNeutralStarting:
        case kNeutralStopping:
        case kOnGrid:
            return &Rider::NeutralStartState;
        case kNeutral:
        case kCelebrate:
        case kLosing:
            return &Rider::NeutralState;
        case kNeutralLook:
            return &Rider::NeutralLookState;
        case kLookStart:
        case kLooking:
            return &Rider::LookState;
        case kFallBegin:
        case kFallTransition:
        case kRecover:
        case kRebound:
        case kSlowBounce:
            return &Rider::FallState;
        default:  // one-shot actions: start looks, into neutral, fist shakes,
                  // fake crashes, look finishes and extras, wobbles
            return &Rider::ActionState;
    }
}

const RiderAnim* RowAt(i32 table, i32 index) {
    if (table == 1 && index >= 0 && index < kPoseCount) return &PoseTable()[index];
    if (table == 2 && index >= 0 && index < kActionCount) return &ActionTable()[index];
    return nullptr;
}

i32 TableOf(const RiderAnim* row) {
    // std::less orders pointers into different arrays consistently, which the built-in comparison
    // does not promise.
    const std::less<const RiderAnim*> before;
    if (!row) return 0;
    if (!before(row, PoseTable()) && before(row, PoseTable() + kPoseCount)) return 1;
    if (!before(row, ActionTable()) && before(row, ActionTable() + kActionCount)) return 2;
    return 0;
}

// A result of 0 can mean the first row or no row at all; TableOf tells the two apart.
i32 IndexOf(const RiderAnim* row) {
    switch (TableOf(row)) {
        case 1:
            return i32(row - PoseTable());
        case 2:
            return i32(row - ActionTable());
        default:
            return 0;
    }
}

const RiderAnim* Find(const char* name) {
    for (const RiderAnim& r : Poses()) {
        if (std::strcmp(r.name, name) == 0) return &r;
    }
    for (const RiderAnim& r : Actions()) {
        if (std::strcmp(r.name, name) == 0) return &r;
    }
    return nullptr;
}

}  // namespace RiderAnims
