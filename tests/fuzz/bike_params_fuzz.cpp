// Fuzz target for a bike's parameter file: any bytes read as a settings
// file into the bike parameter set leave every variable of the set inside
// its range (or at its untouched default), and a bike set up from them has
// a mass, finite curves, and can be placed on a level road and touch it.
//
// Built by itself with libFuzzer, this file is compiled with
// -fsanitize=fuzzer,address,undefined and -DVELKOR_FUZZ_BIKE_PARAMS and
// linked with the game's objects; in the tests, the gtest below replays the
// corpus in tests/fuzz/corpus/bike_params/ (our own files and damaged
// copies, made by velkor_bike_params --corpus).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/tweak/tweak_file.h"
#include "core/tweak/tweak_kinds.h"
#include "bike/bike_body.h"
#include "bike/bike_pair_tests.h"
#include "bike/bike_params.h"
#include "bike/bike_shape.h"
#include "bike/wheel_contact.h"
#include "physics/collision_object.h"
#include "physics/collision_world.h"
#include "physics/contact_pool.h"
#include "physics/tri_mesh_shape.h"
#include "race/state/entrant.h"
#include "racers/bike.h"
#include "tests/physics/track_test_helpers.h"
#include "tests/support/fuzz_corpus.h"
#include "tests/support/tweak_values_guard.h"

namespace bike_params_fuzz {

bool InSet(const char* name) {
    return std::strncmp(name, "bike/", 5) == 0 || std::strncmp(name, "brindle/", 8) == 0;
}

// Every float, integer and array value of the set as it stands.
std::vector<f32> Values() {
    std::vector<f32> values;
    for (TweakVar* var : TweakRegistry::All()) {
        if (!InSet(var->Name())) continue;
        if (auto* f = dynamic_cast<TweakFloat*>(var)) values.push_back(f->value);
        if (auto* n = dynamic_cast<TweakInt*>(var)) values.push_back(f32(n->value));
    }
    return values;
}

// Within [min, max]; a file may give a range whose least value lies above its
// greatest, and then the clamp leaves the value at the least.
template <typename T>
bool InRange(T value, T min, T max) {
    return min > max ? value == min : value >= min && value <= max;
}

// A value changed by the file lies in its variable's range; an array never
// holds more than its capacity, each value in range.
void CheckRanges(const std::vector<f32>& before) {
    size_t i = 0;
    for (TweakVar* var : TweakRegistry::All()) {
        if (!InSet(var->Name())) continue;
        if (auto* f = dynamic_cast<TweakFloat*>(var)) {
            const f32 old = before[i++];
            if (f->value != old && !InRange(f->value, f->min, f->max)) __builtin_trap();
        }
        if (auto* n = dynamic_cast<TweakInt*>(var)) {
            const f32 old = before[i++];
            if (f32(n->value) != old && !InRange(n->value, n->min, n->max)) __builtin_trap();
        }
        if (auto* a = dynamic_cast<TweakFloatArray*>(var)) {
            if (a->count > a->capacity) __builtin_trap();
            for (u32 k = 0; k < a->count; ++k) {
                if (!InRange(a->values[k], a->min, a->max)) __builtin_trap();
            }
        }
    }
}

void CheckCurve(const SampledCurve& curve) {
    if (curve.count < 0 || curve.count > SampledCurve::kMaxPoints) __builtin_trap();
    for (f32 x : {-1.0f, 0.0f, 0.5f, 37.0f, 9000.0f, 1e30f}) {
        if (!std::isfinite(curve.Evaluate(x))) __builtin_trap();
    }
}

// True when the file set the bike's mass (a bike made from it needs none
// of the smallest-mass rule).
bool TestOneInput(const u8* data, size_t size) {
    TestSupport::BikeParamsGuard guard;
    BikeParams::body.mass.value = 0.0f;
    const std::vector<f32> before = Values();
    Tweak::LoadText(reinterpret_cast<const char*>(data), size, false);
    CheckRanges(before);
    const bool massGiven = BikeParams::body.mass.value > 0.0f;

    // A level road on the world's static list.
    std::vector<CollisionTriangle> faces = track_test::Grid(8, 1.0f, 0.0f, 1);
    TriMeshShape road;
    road.Build(faces.data(), i32(faces.size()), 4);
    CollisionObject roadObject(&road, nullptr);
    CollisionWorld::Init();
    CollisionWorld::AddBody(&roadObject, true, false);

    Entrant entrant;
    Bike bike;
    bike.entrant = &entrant;
    bike.body = new BikeBody(&bike);
    bike.shape = new BikeShape();
    bike.shape->SetBody(bike.body);
    bike.shape->SizeFromParams();
    const BikeBody& body = *bike.body;
    if (!(body.mass > 0.0f) || !std::isfinite(body.mass)) __builtin_trap();
    for (const SampledCurve* c : {&body.leanAngleCurve, &body.crashAngleCurve, &body.leanRateCurve, &body.turnForceCurve,
                                  &body.turnForceAngleCurve, &body.brakeLeanCurve, &body.throttleLeanCurve,
                                  &body.engine.torque, &body.brakes[0].curve, &body.brakes[1].curve,
                                  &body.lockCurves[0], &body.lockCurves[1]}) {
        CheckCurve(*c);
    }
    if (body.gearbox.gearCount < 0 || body.gearbox.gearCount > Gearbox::kMaxGears) __builtin_trap();
    if (body.gearbox.Ratio(0) != 0.0f) __builtin_trap();
    if (body.gearbox.ShiftPointGear(30.0f) >= Gearbox::kMaxGears) __builtin_trap();

    bike.position = bike.startPosition = Vec3(4, 0.5f, 4);
    Bike::Reset(&bike);
    Bike::PlaceOnGrid(&bike);
    ContactPool::Reset();
    WheelContactPool::Reset();
    bike.body->ClearContactSummary();
    BikeVsTrack(bike.shape, &road);
    bike.body->ClearContactSummary();
    ContactPool::Reset();
    WheelContactPool::Reset();

    Bike::ReleasePhysics(&bike);
    CollisionWorld::Init();
    return massGiven;
}

TEST(BikeParamsFuzz, CorpusReplays) {
    int files = 0, massGiven = 0;
    for (const auto& [name, input] : TestSupport::FuzzCorpus("bike_params")) {
        const bool given = TestOneInput(input.data(), input.size());
        massGiven += given ? 1 : 0;
        // Our own files set the mass in the model's file.
        if (name == "good_testbike.params" || name == "good_all_files_in_one.params") {
            EXPECT_TRUE(given) << name;
        }
        ++files;
    }
    EXPECT_GE(files, 12);
    EXPECT_GE(massGiven, 3);
}

}  // namespace bike_params_fuzz

#ifdef VELKOR_FUZZ_BIKE_PARAMS
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bike_params_fuzz::TestOneInput(data, size);
    return 0;
}
#endif
