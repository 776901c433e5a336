// How well a posed rider sits on its bike: the bike's grips and pegs
// relative to its rider mount at the model's size (read through the bike's
// own pivot reader), and the rider's palms and the balls of its feet in a
// posed skeleton whose origin is the mount point (a race's rider or the
// menus' model view). The left side mirrors the right through x = 0.
#pragma once

#include <cmath>
#include <cstring>

#include "core/maths/matrix.h"
#include "core/maths/vec3.h"
#include "racers/bike_model_files.h"
#include "tools/bikes/bike_model.h"
#include "tools/bikes/seat_points.h"

namespace TestSupport::RiderSeat {

// The bones the probe reads (our rider's skeleton).
enum : u32 { kLForearm = 8, kLHand = 9, kRForearm = 12, kRHand = 13, kLToe = 19, kRToe = 23 };

// The right grip and peg relative to the mount.
struct Seat {
    Vec3 grip, peg;
    bool known = false;
};

inline Vec3 Of(SeatPoints::Point p) { return Vec3(p.x, p.y, p.z); }

// The seat of a model as the game reads its pivots ("<prefix>bikes_2002/
// bikes/<model>.pivots"); not known when the file does not read or the
// model is none of ours.
inline Seat SeatOf(const char* prefix, const char* model) {
    Seat s;
    BikePivots pivots;
    if (!BikeModelFiles::LoadPivots(prefix, model, pivots) || pivots.count < 7) return s;
    for (const BikeModel::Look& look : BikeModel::Looks()) {
        if (std::strcmp(look.name, model) != 0) continue;
        const f32 scale = pivots.points[6].y / SeatPoints::kMount.y;
        const Vec3 mount = pivots.points[6];
        s.grip = Of(look.family == BikeModel::kNaked ? SeatPoints::kNakedGrip : SeatPoints::kGrip) * scale - mount;
        s.peg = Of(SeatPoints::kPeg) * scale - mount;
        s.known = true;
    }
    return s;
}

// A bone's joint in the skeleton's frame.
inline Vec3 Joint(const Matrix43* world, u32 bone) {
    const f32* t = world[bone].m[3];
    return Vec3(t[0], t[1], t[2]);
}

// The palm's middle: five centimetres on from the wrist along the forearm.
inline Vec3 Palm(const Matrix43* world, u32 forearm, u32 hand) {
    const Vec3 wrist = Joint(world, hand);
    Vec3 along;
    Vec3::Normalize(along, wrist - Joint(world, forearm));
    return wrist + along * 0.05f;
}

// The farther hand from its grip and the farther foot from its peg.
struct Reach {
    f32 hand = 0.0f, foot = 0.0f;
};
inline Reach ReachOf(const Matrix43* world, const Seat& s) {
    const Vec3 leftGrip(-s.grip.x, s.grip.y, s.grip.z), leftPeg(-s.peg.x, s.peg.y, s.peg.z);
    Reach r;
    r.hand = std::fmax(Vec3::Length(Palm(world, kLForearm, kLHand) - leftGrip),
                       Vec3::Length(Palm(world, kRForearm, kRHand) - s.grip));
    r.foot = std::fmax(Vec3::Length(Joint(world, kLToe) - leftPeg), Vec3::Length(Joint(world, kRToe) - s.peg));
    return r;
}

}  // namespace TestSupport::RiderSeat
