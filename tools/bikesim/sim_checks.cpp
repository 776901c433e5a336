/*
 * Scripted rides on a flat mesh measure a bike model's figures and compare them with fixed ranges.
 * RunChecks builds one Pad and then rides six times; Start gives each ride a fresh collision world
 * and a new Rider. The rides share the CheckFigures being filled, and the riders follow one
 * another because the collision world and the race clock are global. Within a ride, a loop reads
 * the body, sets Controls and calls Step until a speed, a time limit or a fall ends it. AllHold
 * judges the figures afterwards and measures nothing itself.
 */
#include "tools/bikesim/sim_checks.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "core/maths/vec3.h"
#include "bike/bike_body.h"
#include "physics/collision_object.h"
#include "physics/collision_triangle.h"
#include "physics/collision_world.h"
#include "physics/surface_material.h"
#include "physics/tri_mesh_shape.h"
#include "tools/bikesim/sim_rider.h"

namespace BikeSim {

namespace sim_checks {

// Four cells across and 25 along give a pad from x = -500 to 500 and from z = -250 to 6000, so a
// bike starting at z = 0 has a cell of road behind it.
constexpr f32 kCell = 250.0f;
constexpr i32 kAcross = 4, kAlong = 25;
constexpr f32 kPadStartZ = -250.0f;
// A bike slower than this (metres per second) has stopped; a stop is
// looked for this long (seconds).
constexpr f32 kStopped = 0.2f;
constexpr f32 kLongestStop = 20.0f;

// The level pad of road on the world's static list while it lives.
struct Pad {
    std::vector<CollisionTriangle> triangles;
    TriMeshShape mesh;
    CollisionObject object;
    Pad() {
        for (i32 i = 0; i < kAcross; ++i) {
            for (i32 j = 0; j < kAlong; ++j) {
                const f32 x0 = -kCell * kAcross * 0.5f + f32(i) * kCell, x1 = x0 + kCell;
                const f32 z0 = kPadStartZ + f32(j) * kCell, z1 = z0 + kCell;
                CollisionTriangle a, b;
                // Both halves of the cell are wound alike: the cross product of the edges from the
                // first corner to the second and to the third points along +y. Swapping two
                // corners would turn that face's normal downwards.
                a.Build(Vec3(x0, 0, z0), Vec3(x0, 0, z1), Vec3(x1, 0, z0));
                b.Build(Vec3(x1, 0, z0), Vec3(x0, 0, z1), Vec3(x1, 0, z1));
                a.flags = b.flags = SurfaceMaterial::kTrack;
                triangles.push_back(a);
                triangles.push_back(b);
            }
        }
        mesh.Build(triangles.data(), i32(triangles.size()), 8);
        // The object points into this same Pad, so a Pad must stay where it was built: a copy's
        // object would still point at the first one's mesh.
        object.shape = &mesh;
    }
    // A world of the pad alone: the world has no removal, so each check's
    // bike starts in a world of its own.
    void NewWorld() {
        CollisionWorld::Init();
        CollisionWorld::AddBody(&object, true, false);
    }
};

// Keeps the bike on the line x = 0 heading along z.
f32 HoldLine(const BikeBody& body) {
    // The aim point is on x = 0, 0.6 s of travel ahead but at least 10 m; the longer reach takes
    // over above about 16.7 m/s and softens the steering at speed.
    const Vec3 target(0.0f, body.position.y, body.position.z + std::fmax(10.0f, body.speed * 0.6f));
    const Vec3 to = target - body.position;
    // Rows 0 and 2 of the rotation are the side and forward axes, so the angle is positive when
    // the target lies towards the side axis. With the side axis along +x, a slow bike at x = 2
    // heading along z sees (-2, 10), an angle of about -0.197 and a steer of about -0.43. Full
    // steer is reached at 1 / 2.2 rad, about 26 degrees.
    const f32 angle = std::atan2(Vec3::Dot(to, body.rotation.Row(0)), Vec3::Dot(to, body.rotation.Row(2)));
    const f32 steer = 2.2f * angle;
    return steer < -1.0f ? -1.0f : (steer > 1.0f ? 1.0f : steer);
}

// The world is begun anew before the bike is made, since the bike has to join the new one. The
// result is null when Rider::Make fails, and callers test it before use.
std::unique_ptr<Rider> Start(Pad& pad, const std::string& model, bool manual) {
    pad.NewWorld();
    return Rider::Make(model, Vec3(0.0f, 0.5f, 0.0f), Vec3(0.0f, 0.0f, 1.0f), manual);
}

// Both brakes on the lever, the line held, until the bike stands (or
// falls, or 20 s pass): the distance along the pad and the time it took.
void BrakeToAStop(Rider& rider, f32* distance, f32* seconds) {
    const f32 from = rider.body().position.z;
    const f32 start = rider.time();
    Controls c;
    c.brake = 1.0f;
    while (rider.time() - start < kLongestStop && rider.body().speed > kStopped && !rider.body().crashed) {
        c.steer = HoldLine(rider.body());
        rider.Step(c);
    }
    *distance = rider.body().position.z - from;
    *seconds = rider.time() - start;
}

// The three values are always passed, and printf ignores those the format does not use. They are
// doubles, so a format may hold only floating conversions; lines with a %s or %d call snprintf
// themselves. Text past 159 characters is cut.
std::string Format(const char* format, f64 a, f64 b = 0.0, f64 c = 0.0) {
    char line[160];
    std::snprintf(line, sizeof line, format, a, b, c);
    return line;
}

}  // namespace sim_checks

// The lower bounds are strict and above or at zero, so a figure left at its default 0 by a ride
// that never got there fails. The slide distance and the crash kind are reported but not judged.
bool CheckFigures::AllHold() const {
    bool ok = zeroToSixty > 2.0f && zeroToSixty < 4.5f;
    // Fewer than five recorded gears fails, which also catches a ride that ended early. The loop
    // below leaves 1 mph of slack: 180 then 179.5 passes, 180 then 178.5 does not.
    ok = ok && gearTopSpeeds.size() >= 5;
    // Each gear is faster than the one below (the top gear may only match
    // it, held back by the air).
    for (size_t g = 1; g < gearTopSpeeds.size(); ++g) ok = ok && gearTopSpeeds[g] > gearTopSpeeds[g - 1] - 1.0f;
    ok = ok && !gearTopSpeeds.empty() && gearTopSpeeds.back() > 150.0f && gearTopSpeeds.back() < 200.0f;
    // For scale, 100 mph is about 44.7 m/s, and a steady 1 g stop from there takes 44.7 * 44.7 /
    // (2 * 9.81), about 102 m.
    ok = ok && brakingFrom100 > 40.0f && brakingFrom100 < 140.0f && brakingTime > 2.0f && brakingTime < 10.0f;
    ok = ok && turnRadius > 15.0f && turnRadius < 300.0f;
    ok = ok && crashed && crashRest > 0.0f;
    ok = ok && zeroTo100Kmh > 2.3f && zeroTo100Kmh < 4.0f;
    ok = ok && brakingFrom200Kmh > 100.0f && brakingFrom200Kmh < 220.0f && brakingTime200Kmh > 3.0f &&
         brakingTime200Kmh < 12.0f;
    ok = ok && !cornerFell && cornerLean > 45.0f && cornerLean < 62.0f;
    return ok;
}

// Each ride has its own block, so its rider is destroyed before Start begins the next world; the
// pad is declared outside and outlives them. When a bike cannot be made, the figures so far are
// returned, and the missing ones make AllHold false.
CheckFigures RunChecks(const std::string& model) {
    using sim_checks::Format;
    CheckFigures out;
    sim_checks::Pad pad;

    // 0 to 60 mph, on to 100 mph, then the brakes.
    {
        std::unique_ptr<Rider> rider = sim_checks::Start(pad, model, false);
        if (!rider) return out;
        Controls c;
        c.throttle = 1.0f;
        while (rider->time() < 40.0f && rider->Mph() < 100.0f) {
            c.steer = sim_checks::HoldLine(rider->body());
            rider->Step(c);
            // Zero means not reached yet, so only the first crossing is kept. Time is read after
            // the step and is therefore above zero, to the nearest 1/60 s.
            if (out.zeroToSixty == 0.0f && rider->Mph() >= 60.0f) out.zeroToSixty = rider->time();
            // 100 km/h is about 62.1 mph, just above the 60 mph mark, so one run serves both
            // times.
            if (out.zeroTo100Kmh == 0.0f && rider->Mph() >= 100.0f * kKmh) out.zeroTo100Kmh = rider->time();
        }
        out.lines.push_back(Format("0 to 60 mph: %.2f s", f64(out.zeroToSixty)));
        out.lines.push_back(Format("0 to 100 km/h: %.2f s", f64(out.zeroTo100Kmh)));
        // The speed is read again because the loop can also end on its time limit; the line then
        // shows the speed the braking really began from.
        const f32 startMph = rider->Mph();
        sim_checks::BrakeToAStop(*rider, &out.brakingFrom100, &out.brakingTime);
        out.lines.push_back(Format("braking from %.1f mph: %.1f m in %.2f s", f64(startMph), f64(out.brakingFrom100),
                                   f64(out.brakingTime)));
    }

    // 0 to 200 km/h, then the brakes.
    {
        std::unique_ptr<Rider> rider = sim_checks::Start(pad, model, false);
        if (!rider) return out;
        Controls c;
        c.throttle = 1.0f;
        while (rider->time() < 40.0f && rider->Mph() < 200.0f * kKmh) {
            c.steer = sim_checks::HoldLine(rider->body());
            rider->Step(c);
        }
        const f32 startKmh = rider->Mph() / kKmh;
        sim_checks::BrakeToAStop(*rider, &out.brakingFrom200Kmh, &out.brakingTime200Kmh);
        out.lines.push_back(Format("braking from %.1f km/h: %.1f m in %.2f s", f64(startKmh),
                                   f64(out.brakingFrom200Kmh), f64(out.brakingTime200Kmh)));
    }

    // The top speed of each gear, shifting up once the speed stops rising.
    {
        // Manual gears, so that the shifts come from this loop's requests.
        std::unique_ptr<Rider> rider = sim_checks::Start(pad, model, true);
        if (!rider) return out;
        Controls c;
        c.throttle = 1.0f;
        f32 lastMph = 0.0f;
        const i32 gears = rider->body().gearbox.gearCount;
        f32 gearStart = 0.0f;
        while (rider->time() < 120.0f && !rider->body().crashed) {
            c.steer = sim_checks::HoldLine(rider->body());
            // Cleared on each pass, so a shift request lasts a single step.
            c.shiftUp = false;
            // Thirty steps are half a second, so lastMph is the speed half a second ago.
            const bool check = rider->steps() % 30 == 0;
            if (check) {
                const f32 mph = rider->Mph();
                const Gearbox& box = rider->body().gearbox;
                // A gear is done when half a second adds less than 0.1 mph. The wait of over a
                // second after a shift, and the test for a change under way, keep the lull of the
                // shift itself from passing as a top speed.
                const bool settled = !box.changing && box.directionMode == Gearbox::kForward &&
                                     rider->time() - gearStart > 1.0f && mph - lastMph < 0.1f;
                if (settled) {
                    out.gearTopSpeeds.push_back(mph);
                    out.lines.push_back(Format("top speed in gear %.0f: %.1f mph at %.0f rpm", f64(box.currentGear),
                                               f64(mph), f64(rider->body().engine.revs)));
                    // The speed is recorded before this test, so the top gear is included. Gear
                    // numbers are taken to end at gearCount - 1: with a count of 7 the ride stops
                    // in gear 6.
                    if (box.currentGear >= gears - 1) break;
                    c.shiftUp = true;
                    gearStart = rider->time();
                }
                lastMph = mph;
            }
            rider->Step(c);
        }
    }

    // A steady turn at a fixed steer.
    {
        std::unique_ptr<Rider> rider = sim_checks::Start(pad, model, false);
        if (!rider) return out;
        Controls c;
        f32 radiusSum = 0.0f;
        i32 samples = 0;
        // Negative until the target speed is reached; after that, the time the turn began.
        f32 turnStart = -1.0f;
        while (rider->time() < 60.0f && !rider->body().crashed) {
            const f32 mph = rider->Mph();
            // Throttle follows the speed error: 0.35 at 50 mph, full at 43.5 mph and below, shut
            // at 53.5 mph and above.
            c.throttle = std::fmax(0.0f, std::fmin(1.0f, 0.35f + (kTurnMph - mph) * 0.1f));
            if (turnStart < 0.0f) {
                c.steer = sim_checks::HoldLine(rider->body());
                if (mph >= kTurnMph) turnStart = rider->time();
            } else {
                c.steer = kTurnSteer;
                // The first 8 s let the turn settle; the radius is then averaged over the next 2
                // s, about 120 steps.
                if (rider->time() - turnStart > 8.0f) {
                    const f32 yaw = std::fabs(rider->body().angularVelocity.y);
                    // Radius is speed over yaw rate: 22.35 m/s at 0.5 rad/s gives 44.7 m. A bike
                    // hardly turning is skipped, as the division would give a huge radius or fail.
                    if (yaw > 1e-3f) {
                        radiusSum += rider->body().speed / yaw;
                        ++samples;
                    }
                    if (rider->time() - turnStart > 10.0f) break;
                }
            }
            rider->Step(c);
        }
        out.turnRadius = samples ? radiusSum / f32(samples) : 0.0f;
        out.lines.push_back(Format("steady turn at steer %.2f and %.0f mph: radius %.1f m", f64(kTurnSteer),
                                   f64(kTurnMph), f64(out.turnRadius)));
    }

    // A hard corner: full steer held at the computer riders' corner speed.
    {
        std::unique_ptr<Rider> rider = sim_checks::Start(pad, model, false);
        if (!rider) return out;
        Controls c;
        f32 cornerStart = -1.0f;
        while (rider->time() < 60.0f && !rider->body().crashed) {
            const f32 mph = rider->Mph();
            // The throttle holds the speed only on the way in and is shut once the corner starts,
            // so the bike coasts through it. Before that it is full at 54 mph and below, and shut
            // from 64 mph.
            c.throttle = cornerStart < 0.0f ? std::fmax(0.0f, std::fmin(1.0f, 0.4f + (kCornerMph - mph) * 0.1f)) : 0.0f;
            if (cornerStart < 0.0f) {
                c.steer = sim_checks::HoldLine(rider->body());
                if (mph >= kCornerMph) cornerStart = rider->time();
            } else {
                c.steer = 1.0f;
                out.cornerLean = std::fmax(out.cornerLean, std::fabs(rider->body().leanAngle));
                if (rider->time() - cornerStart > kCornerSeconds) break;
            }
            rider->Step(c);
        }
        // A fall ends the loop above, so the flag is read once here.
        out.cornerFell = rider->body().crashed;
        char line[160];
        std::snprintf(line, sizeof line, "hard corner at %.0f mph, full steer for %.0f s: lean %.1f degrees, %s",
                      f64(kCornerMph), f64(kCornerSeconds), f64(out.cornerLean),
                      out.cornerFell ? "fell" : "stayed up");
        out.lines.emplace_back(line);
    }

    // A crash: leant over far past the limit at speed.
    {
        std::unique_ptr<Rider> rider = sim_checks::Start(pad, model, false);
        if (!rider) return out;
        Controls c;
        c.throttle = 1.0f;
        while (rider->time() < 20.0f && rider->Mph() < 60.0f) {
            c.steer = sim_checks::HoldLine(rider->body());
            rider->Step(c);
        }
        BikeBody& body = rider->body();
        const f32 lean = 70.0f / BikeBody::kDegrees;
        const Vec3 side = body.rotation.Row(0), up = body.rotation.Row(1), forward = body.rotation.Row(2);
        Matrix33 leant;
        // Turns the side and up axes about the forward axis by 70 degrees, keeping the rows at
        // right angles and of unit length. With cosine 0.342 and sine 0.940, the new up is 0.342
        // up + 0.940 side, so the bike tips towards its side axis, on top of any lean it already
        // had.
        leant.SetRow(0, side * std::cos(lean) - up * std::sin(lean));
        leant.SetRow(1, up * std::cos(lean) + side * std::sin(lean));
        leant.SetRow(2, forward);
        Quat q;
        q.FromMatrix33(leant);
        body.SetPose(body.position, q);
        const Vec3 from = body.position;
        const f32 start = rider->time();
        // Everything is released, so neither throttle nor steer acts on the falling bike.
        c = Controls();
        while (rider->time() - start < 30.0f) {
            rider->Step(c);
            // Only the first crash is taken, so crashKind keeps what the body reported at that
            // moment.
            if (body.crashed && !out.crashed) {
                out.crashed = true;
                out.crashKind = body.crashKind;
            }
            // Rest means the body is asleep after crashing. The time runs from the moment the bike
            // was leant over, and stays 0 if it never sleeps within 30 s, which AllHold rejects.
            if (out.crashed && body.IsAsleep()) {
                out.crashRest = rider->time() - start;
                break;
            }
        }
        const Vec3 moved = body.position - from;
        // Level distance only; the drop in height as the bike falls is left out.
        out.crashSlide = std::sqrt(moved.x * moved.x + moved.z * moved.z);
        char line[160];
        std::snprintf(line, sizeof line, "crash: leant to 70 degrees at 60 mph: %s (kind %d), at rest after %.2f s",
                      out.crashed ? "crashed" : "did not crash", out.crashKind, f64(out.crashRest));
        out.lines.emplace_back(line);
        out.lines.push_back(Format("crash: slid %.1f m", f64(out.crashSlide)));
    }
    return out;
}

}  // namespace BikeSim
