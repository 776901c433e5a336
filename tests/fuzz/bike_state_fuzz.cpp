// Fuzz target for the bike's saved state that replays and network play
// carry: the bike body's record (364 bytes: the powered body's 124 of the
// rigid body, the engine's revs, the gearbox and the inputs, each wheel's
// 40, then the dynamics' 40 words) and the bike shape's (76 bytes), one
// after the other; each wheel's record is also loaded by itself. A record that is refused leaves its object as it was; what is
// taken steps with the world without fault.
//
// Built by itself with libFuzzer, this file is compiled with
// -fsanitize=fuzzer,address,undefined and -DVELKOR_FUZZ_BIKE_STATE and
// linked with the game's objects. The gtests replay seeds the test makes
// itself from a bike placed on a road: the whole record as saved, and
// copies damaged field by field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/tweak/tweak_file.h"
#include "bike/bike_body.h"
#include "bike/bike_contact.h"
#include "bike/bike_shape.h"
#include "physics/collision_object.h"
#include "physics/collision_world.h"
#include "physics/tri_mesh_shape.h"
#include "race/state/entrant.h"
#include "racers/bike.h"
#include "tests/physics/track_test_helpers.h"
#include "tests/support/tweak_values_guard.h"
#include "tools/bike_params/bike_models.h"

namespace bike_state_fuzz {

constexpr size_t kBodyAt = 0;
constexpr size_t kWheelsAt = PoweredBody::kStateSize;
constexpr size_t kShapeAt = BikeBody::kBodyStateSize;
constexpr size_t kRecordSize = kShapeAt + BikeShape::kStateSize;

// A generated bike standing on a level road, registered with the world.
struct Rig {
    TestSupport::BikeParamsGuard guard;
    std::vector<CollisionTriangle> faces = track_test::Grid(8, 1.0f, 0.0f, 1);
    TriMeshShape road;
    CollisionObject roadObject{&road, nullptr};
    Entrant entrant;
    Bike bike;

    Rig() {
        for (const BikeParamsGen::ParamsFile& f : BikeParamsGen::MakeFiles()) {
            if (f.Name() == "generic.params" || f.Name() == "testbike.params") {
                Tweak::LoadText(f.Text().c_str(), f.Text().size(), false);
            }
        }
        road.Build(faces.data(), i32(faces.size()), 4);
        CollisionWorld::Init();
        CollisionWorld::AddBody(&roadObject, true, false);
        bike.entrant = &entrant;
        Bike::Create(&bike, "testbike");
        bike.position = bike.startPosition = Vec3(4, 0, 4);
        Bike::ResetState(&bike);
    }
    ~Rig() {
        Bike::ReleasePhysics(&bike);
        CollisionWorld::Init();
    }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    std::vector<u8> Save() {
        std::vector<u8> record(kRecordSize);
        bike.body->SaveState(record.data() + kBodyAt);
        bike.shape->SaveState(record.data() + kShapeAt);
        return record;
    }
};

struct Result {
    bool bodyTaken = false;
    bool wheelsTaken = false;
    bool shapeTaken = false;
};

Result TestOneInput(const u8* data, size_t size) {
    Result result;
    if (size < kRecordSize) return result;
    Rig rig;
    BikeBody& body = *rig.bike.body;
    const std::vector<u8> before = rig.Save();

    result.bodyTaken = body.LoadState(data + kBodyAt, 0);
    if (!result.bodyTaken) {
        std::vector<u8> after = rig.Save();
        if (std::memcmp(before.data(), after.data(), BikeBody::kBodyStateSize) != 0) __builtin_trap();
    }
    result.wheelsTaken = true;
    for (int w = 0; w < 2; ++w) {
        Wheel& wheel = body.wheels[w];
        const f32 position = wheel.suspensionPosition;
        if (!wheel.LoadState(data + kWheelsAt + w * Wheel::kStateSize, 0)) {
            result.wheelsTaken = false;
            if (wheel.suspensionPosition != position) __builtin_trap();
        }
    }
    const BBox bounds = rig.bike.shape->bounds;
    result.shapeTaken = rig.bike.shape->LoadState(data + kShapeAt);
    if (!result.shapeTaken && !(rig.bike.shape->bounds.min == bounds.min && rig.bike.shape->bounds.max == bounds.max)) {
        __builtin_trap();
    }
    if (body.gearbox.currentGear < 0 || body.gearbox.currentGear >= Gearbox::kMaxGears) __builtin_trap();
    for (int i = 0; i < 3; ++i) CollisionWorld::Step(1.0f / 60.0f);
    return result;
}

void Put(std::vector<u8>& record, size_t at, u32 value) {
    for (int b = 0; b < 4; ++b) record[at + size_t(b)] = u8(value >> (8 * b));
}

// The seeds: the record as saved, and copies with one field damaged.
std::vector<std::pair<std::string, std::vector<u8>>> Seeds() {
    std::vector<u8> good;
    {
        Rig rig;
        rig.bike.body->gearbox.ShiftUp();
        rig.bike.body->wheels[1].spinAmount = 0.5f;
        rig.bike.body->wheels[1].spinning = 1;
        good = rig.Save();
    }
    std::vector<std::pair<std::string, std::vector<u8>>> seeds = {{"good", good}};
    const struct {
        const char* name;
        size_t at;
        u32 value;
    } kDamage[] = {
        {"nan_position", kBodyAt + 4, 0x7FC00000u},
        {"zero_quaternion", kBodyAt + 36, 0},
        {"sleep_state_9", kBodyAt + 52, 9},
        {"infinite_revs", kBodyAt + 64, 0x7F800000u},
        {"gear_99", kBodyAt + 72, 99},
        {"direction_7", kBodyAt + 92, 7},
        {"nan_throttle", kBodyAt + 112, 0xFFC00000u},
        {"nan_suspension", kWheelsAt, 0x7FC00000u},
        {"infinite_air_time", kWheelsAt + Wheel::kStateSize + 36, 0x7F800000u},
        {"crash_kind_9", kWheelsAt + 2 * Wheel::kStateSize + 18 * 4, 9},
        {"nan_lean", kWheelsAt + 2 * Wheel::kStateSize, 0x7FC00000u},
        {"nan_wheel_centre", kShapeAt + 8, 0x7FC00000u},
        {"shape_quaternion_zero", kShapeAt + 24, 0},
    };
    for (const auto& d : kDamage) {
        std::vector<u8> bad = good;
        Put(bad, d.at, d.value);
        if (std::string(d.name) == "zero_quaternion" || std::string(d.name) == "shape_quaternion_zero") {
            for (size_t k = 0; k < 16; k += 4) Put(bad, d.at + k, 0);
        }
        seeds.emplace_back(d.name, bad);
    }
    seeds.emplace_back("short", std::vector<u8>(good.begin(), good.begin() + 100));
    return seeds;
}

TEST(BikeStateFuzz, SeedsReplay) {
    const std::vector<std::pair<std::string, std::vector<u8>>> seeds = Seeds();
    int taken = 0;
    for (const auto& [name, input] : seeds) {
        const Result r = TestOneInput(input.data(), input.size());
        const bool all = r.bodyTaken && r.wheelsTaken && r.shapeTaken;
        taken += all ? 1 : 0;
        EXPECT_EQ(all, name == "good") << name;
    }
    EXPECT_EQ(taken, 1);
}

TEST(BikeStateFuzz, ASavedStateLoadsIntoAnotherBikeUnchanged) {
    std::vector<u8> record;
    {
        Rig rig;
        rig.bike.body->SetMomenta(Vec3(1, 0, 2), Vec3(0, 0.1f, 0));
        rig.bike.body->gearbox.Reset(3);
        rig.bike.body->wheels[0].suspensionPosition = 0.04f;
        record = rig.Save();
    }
    Rig other;
    BikeBody& body = *other.bike.body;
    ASSERT_TRUE(body.LoadState(record.data() + kBodyAt, 0));
    for (int w = 0; w < 2; ++w) ASSERT_TRUE(body.wheels[w].LoadState(record.data() + kWheelsAt + w * Wheel::kStateSize, 0));
    ASSERT_TRUE(other.bike.shape->LoadState(record.data() + kShapeAt));
    EXPECT_EQ(body.gearbox.currentGear, 3);
    EXPECT_EQ(body.wheels[0].suspensionPosition, 0.04f);
    // Saved again, the record is the same (the shape's orientation, kept as
    // a matrix, comes back as a quaternion within rounding).
    const std::vector<u8> again = other.Save();
    const size_t quaternion = kShapeAt + 24;
    EXPECT_TRUE(std::equal(record.begin(), record.begin() + quaternion, again.begin()));
    EXPECT_TRUE(std::equal(record.begin() + quaternion + 16, record.end(), again.begin() + quaternion + 16));
}

}  // namespace bike_state_fuzz

#ifdef VELKOR_FUZZ_BIKE_STATE
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bike_state_fuzz::TestOneInput(data, size);
    return 0;
}
#endif
