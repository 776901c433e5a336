/*
 * Puts a bike on the pole slot of a fresh collision world, lets the centre-line rider steer it for
 * a lap, and gathers the figures. Each pass decides the controls, steps the bike and then notes
 * the outcome, so the log describes the state after the step. StartOnPole and RideLog also serve
 * scripted rides.
 */
#include "tools/bikesim/lap_run.h"

#include <cmath>

#include "bike/bike_body.h"
#include "physics/collision_world.h"
#include "tools/bikesim/centre_line_rider.h"
#include "tools/bikesim/sim_rider.h"

namespace BikeSim {

void RideLog::Note(const Rider& rider) {
    const BikeBody& body = rider.body();
    const bool crashed = body.crashed != 0;
    // Only the change from upright to crashed counts, so a bike that stays down for many steps
    // adds one crash.
    if (crashed && !wasCrashed) ++result.crashes;
    wasCrashed = crashed;
    // Any step upright or at 0.5 or faster starts the count again, so a bike still sliding does
    // not end the ride.
    stillSteps = crashed && body.speed < 0.5f ? stillSteps + 1 : 0;
    result.topSpeed = std::fmax(result.topSpeed, rider.Mph());
    result.greatestLean = std::fmax(result.greatestLean, std::fabs(body.leanAngle));
    if (rider.steps() % 6 == 0) result.path.push_back({body.position, rider.Mph(), crashed});
    if (rider.steps() % 30 == 0) result.lines.push_back(rider.StatusLine());
}

std::unique_ptr<Rider> StartOnPole(BikeScene::Circuit& circuit, const std::string& model, LapResult& result) {
    CollisionWorld::Init();
    CollisionWorld::AddBody(&circuit.object, true, false);
    const BikeScene::Slot slot = BikeScene::GridSlot(circuit.line, 0);
    std::unique_ptr<Rider> rider = Rider::Make(model, slot.position + Vec3(0, 0.5f, 0), slot.forward);
    if (!rider) result.lines.emplace_back("the bike could not be made");
    return rider;
}

LapResult RideLap(BikeScene::Circuit& circuit, const std::string& model, f32 maxSeconds) {
    RideLog log;
    LapResult& result = log.result;
    std::unique_ptr<Rider> rider = StartOnPole(circuit, model, result);
    if (!rider) return result;
    CentreLineRider pilot(circuit.line);
    // Sixty steps make a second: the default 240 seconds allows 14400 steps.
    const i32 maxSteps = i32(maxSeconds * 60.0f);
    // The first decision finds the bike on the line: the lap counts from
    // there.
    Controls c = pilot.Decide(rider->body());
    const f32 start = pilot.Travelled();
    for (i32 step = 0; step < maxSteps; ++step) {
        if (step > 0) c = pilot.Decide(rider->body());
        rider->Step(c);
        log.Note(*rider);
        // Tested before the lap, so a bike lying still as it completes the distance is not given a
        // finish.
        if (log.DownAndStill()) break;
        if (pilot.Travelled() - start >= pilot.LapLength()) {
            result.finished = true;
            result.lapTime = rider->time();
            break;
        }
    }
    return result;
}

}  // namespace BikeSim
