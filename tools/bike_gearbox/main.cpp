// Gearbox demonstration: a bike made from our generated parameter files has
// its gearbox driven over a scripted ramp of wheel speed, headless: full
// throttle while the road speed climbs to 80 m/s over 24 s, then none while
// it falls back to 0 over 12 s. The engine's revs follow the wheel through
// the clutch (and run free while it slips), as the bike dynamics set them.
// It prints gear, revs and clutch every half second and at every change.
//   velkor_bike_gearbox [model] [shift|force]
//     model: testbike (default) or sprint
//     shift: automatic by shift points (default), force: by best drive force
// The sample data is read from the data folders beside the program.
// Exit code 0 when the gearbox climbs to its top gear and back to first.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "core/files/file_system.h"
#include "bike/bike_body.h"
#include "physics/collision_world.h"
#include "tools/bike_params/bike_models.h"
#include "tools/bike_scene/bike_scene.h"

namespace {

constexpr f32 kSubStep = 1.0f / 120.0f;
constexpr f32 kRampUp = 24.0f;
constexpr f32 kRampDown = 12.0f;
constexpr f32 kTopSpeed = 80.0f;  // metres per second
constexpr f32 kMph = 2.2374146f;
constexpr i32 kPrintEvery = 60;  // sub-steps

// The wheel's speed along the ramp at time t.
f32 WheelSpeed(f32 t) {
    if (t < kRampUp) return kTopSpeed * t / kRampUp;
    const f32 down = t - kRampUp;
    return down < kRampDown ? kTopSpeed * (1.0f - down / kRampDown) : 0.0f;
}

// The revs the dynamics ask of the engine: the wheel's revs through the
// gear while the clutch holds, free revs by the throttle while it slips.
f32 EngineTarget(const BikeBody& body, f32 wheelSpeed) {
    const Gearbox& g = body.gearbox;
    const f32 wheelRevs = g.Revs(g.currentGear, wheelSpeed);
    const f32 free = body.engine.minRevs + (body.engine.MaxRevs() * 0.7f - body.engine.minRevs) * body.throttle;
    return g.clutch * wheelRevs + (1.0f - g.clutch) * free;
}

void Print(f32 t, f32 speed, const BikeBody& body, const char* note) {
    const Gearbox& g = body.gearbox;
    std::printf("%6.2f s  %5.1f m/s %5.1f mph  throttle %.0f  gear %d%s%d  revs %6.0f  clutch %.2f%s\n", f64(t),
                f64(speed), f64(speed * kMph), f64(body.throttle), g.currentGear, g.changing ? "->" : "  ",
                g.targetGear, f64(body.engine.revs), f64(g.clutch), note);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string model = argc > 1 ? argv[1] : "testbike";
    const bool bestForce = argc > 2 && std::strcmp(argv[2], "force") == 0;
    if (argc > 3 || (argc > 2 && !bestForce && std::strcmp(argv[2], "shift") != 0)) {
        std::fprintf(stderr, "usage: velkor_bike_gearbox [model] [shift|force]\n");
        return 2;
    }
    FileSystem::Start();
    CollisionWorld::Init();
    if (!BikeScene::CacheParamFiles({model})) return 1;
    auto racer = std::make_unique<BikeScene::Racer>();
    racer->entrant.kind = kEntrantLocalPlayer;
    Bike& bike = racer->bike;
    bike.entrant = &racer->entrant;
    if (!Bike::Create(&bike, model.c_str())) return 1;
    Bike::Reset(&bike);
    BikeBody& body = *bike.body;
    Gearbox& gearbox = body.gearbox;
    gearbox.mode = bestForce ? Gearbox::kBestForce : Gearbox::kShiftPoints;
    // Upright: the shift points at the low end of the blend.
    gearbox.upShiftBlend = 0.0f;
    std::printf("%s: %d gears, final drive %.2f, change time %.2f s, revs %.0f to %.0f; automatic by %s\n",
                model.c_str(), gearbox.gearCount - 1, f64(gearbox.finalDrive), f64(gearbox.changeTime),
                f64(body.engine.minRevs), f64(body.engine.MaxRevs()), bestForce ? "best drive force" : "shift points");

    i32 topGear = 0, lastGear = gearbox.currentGear;
    const i32 steps = i32((kRampUp + kRampDown) / kSubStep) + 120;
    for (i32 step = 0; step <= steps; ++step) {
        const f32 t = f32(step) * kSubStep;
        const f32 speed = WheelSpeed(t);
        body.throttle = body.rawThrottle = t < kRampUp ? 1.0f : 0.0f;
        body.engine.SetRevs(EngineTarget(body, speed));
        body.engine.Update(kSubStep);
        gearbox.Update(body.engine.revs, speed, kSubStep);
        if (gearbox.currentGear > topGear) topGear = gearbox.currentGear;
        if (gearbox.currentGear != lastGear) {
            Print(t, speed, body, lastGear < gearbox.currentGear ? "  up" : "  down");
            lastGear = gearbox.currentGear;
        } else if (step % kPrintEvery == 0) {
            Print(t, speed, body, "");
        }
    }
    const bool ok = topGear == gearbox.gearCount - 1 && gearbox.currentGear == 1;
    std::printf("top gear %d of %d reached; back in gear %d at rest\n", topGear, gearbox.gearCount - 1,
                gearbox.currentGear);
    return ok ? 0 : 1;
}
