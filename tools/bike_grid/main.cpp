// Grid demonstration: bikes made from our generated parameter files are
// placed on the grid of our test circuit as a race start places them
// (Bike::Create, then back to the start placement and Bike::PlaceOnGrid),
// headless. For each bike it prints where its body stands, its up vector
// beside the normal of the road under it, and what each wheel touches (the
// bike-against-track test's wheel contacts).
//   velkor_bike_grid [bikes]      (default 8; the first a player, the rest
//                                  computer riders, models alternating)
// The sample data is read from the data folders beside the program.
// Exit code 0 when every bike stands with both wheels on the road and its
// up vector within half a degree of the road's normal.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/files/file_system.h"
#include "bike/bike_body.h"
#include "bike/bike_pair_tests.h"
#include "bike/bike_shape.h"
#include "bike/wheel_contact.h"
#include "physics/contact_pool.h"
#include "physics/surface_material.h"
#include "tools/bike_params/bike_models.h"
#include "tools/bike_scene/bike_scene.h"

namespace {

constexpr f32 kMaxTiltDegrees = 0.5f;
constexpr f32 kDegrees = 57.295776f;
// The start placement is this far above the road: the placement finds the
// ground below it.
constexpr f32 kStartHeight = 0.5f;

struct WheelReport {
    i32 contacts = 0;
    u32 surface = 0;
    f32 depth = 0.0f;
};

// The wheel contacts the bike-against-track test makes for the bike where
// it stands.
void TouchTrack(BikeScene::Circuit& circuit, Bike& bike, WheelReport out[2]) {
    ContactPool::Reset();
    WheelContactPool::Reset();
    bike.body->ClearContactSummary();
    BikeVsTrack(bike.shape, &circuit.track);
    for (i32 w = 0; w < 2; ++w) {
        const Wheel& wheel = bike.body->wheels[w];
        out[w].contacts = wheel.contactCount;
        if (wheel.contactHead) {
            out[w].surface = wheel.contactHead->core.material;
            out[w].depth = wheel.contactHead->core.depth;
        }
    }
    ContactPool::Reset();
    WheelContactPool::Reset();
    bike.body->ClearContactSummary();
}

bool OnRoad(const WheelReport& w) {
    return w.contacts > 0 && (w.surface == SurfaceMaterial::kTrack || w.surface == SurfaceMaterial::kDarkTrack);
}

}  // namespace

int main(int argc, char** argv) {
    const i32 count = argc > 1 ? std::atoi(argv[1]) : 8;
    if (count < 1 || count > 20) {
        std::fprintf(stderr, "usage: velkor_bike_grid [bikes, 1 to 20]\n");
        return 2;
    }
    FileSystem::Start();
    BikeScene::Circuit circuit;
    std::string why;
    if (!BikeScene::LoadCircuit(circuit, &why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    const std::vector<std::string>& models = BikeParamsGen::Models();
    if (!BikeScene::CacheParamFiles(models)) return 1;
    std::printf("%s: %d triangles; %d bikes on the grid\n", BikeScene::kCollisionPath, circuit.track.triangleCount,
                count);

    std::vector<std::unique_ptr<BikeScene::Racer>> racers;
    for (i32 i = 0; i < count; ++i) {
        const BikeScene::Slot slot = BikeScene::GridSlot(circuit.line, i);
        const std::string& model = models[size_t(i) % models.size()];
        const i32 kind = i == 0 ? kEntrantLocalPlayer : kEntrantComputer;
        racers.push_back(BikeScene::MakeRacer(i, model, kind, slot.position + Vec3(0, kStartHeight, 0), slot.forward));
        if (!racers.back()) {
            std::fprintf(stderr, "bike %d could not be made\n", i);
            return 1;
        }
    }

    i32 good = 0;
    for (const auto& racer : racers) {
        Bike& bike = racer->bike;
        const BikeBody& body = *bike.body;
        const Vec3 up = body.rotation.Row(1);
        f32 fraction = 0.0f;
        const Vec3 from = body.position + Vec3(0, 2, 0), to = body.position - Vec3(0, 5, 0);
        const CollisionTriangle* ground = circuit.track.Raycast(from, to, &fraction);
        const Vec3 normal = ground ? ground->face.normal : Vec3::zero;
        const f32 cosine = Vec3::Dot(up, normal);
        const f32 tilt = std::acos(cosine < 1.0f ? (cosine > -1.0f ? cosine : -1.0f) : 1.0f) * kDegrees;
        WheelReport wheels[2];
        TouchTrack(circuit, bike, wheels);
        const bool ok = ground && tilt <= kMaxTiltDegrees && OnRoad(wheels[0]) && OnRoad(wheels[1]);
        good += ok ? 1 : 0;
        std::printf("bike %2d %-8s %-8s body at (%8.3f, %6.3f, %8.3f) up (%6.3f, %6.3f, %6.3f)"
                    " road normal (%6.3f, %6.3f, %6.3f) %5.2f deg\n",
                    bike.index, bike.entrant->model, bike.entrant->IsComputer() ? "computer" : "player",
                    f64(body.position.x), f64(body.position.y), f64(body.position.z), f64(up.x), f64(up.y), f64(up.z),
                    f64(normal.x), f64(normal.y), f64(normal.z), f64(tilt));
        for (i32 w = 0; w < 2; ++w) {
            const Vec3& c = bike.shape->currentCentre[w];
            std::printf("        %s wheel at (%8.3f, %6.3f, %8.3f): %d contact%s on %s, depth %.4f\n",
                        w == 0 ? "front" : "back ", f64(c.x), f64(c.y), f64(c.z), wheels[w].contacts,
                        wheels[w].contacts == 1 ? "" : "s",
                        wheels[w].contacts ? SurfaceMaterial::MaterialName(wheels[w].surface) : "nothing",
                        f64(wheels[w].depth));
        }
    }
    std::printf("%d of %d bikes stand with both wheels on the road, upright to it within %.1f degrees\n", good,
                count, f64(kMaxTiltDegrees));
    return good == count ? 0 : 1;
}
