// Fuzz target for the saved physics state that replays and network play
// carry: a body record (64 bytes) followed by a sphere-set record (96
// bytes). A record that is refused must leave its object as it was; one
// that is taken must step without fault beside another body.
//
// Built by itself with libFuzzer, this file is compiled with
// -fsanitize=fuzzer,address,undefined and -DVELKOR_FUZZ_PHYSICS_STATE and
// linked with the game's objects; in the tests, the gtest below replays the
// corpus in tests/fuzz/corpus/physics_state/.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "physics/collision_object.h"
#include "physics/collision_world.h"
#include "physics/rigid_body.h"
#include "physics/sphere_set_shape.h"
#include "tests/support/fuzz_corpus.h"

namespace physics_state_fuzz {

constexpr size_t kRecordSize = RigidBody::kStateSize + SphereSetShape::kStateSize;

struct Result {
    bool bodyTaken = false;
    bool shapeTaken = false;
};

Result TestOneInput(const u8* data, size_t size) {
    Result result;
    if (size < kRecordSize) return result;
    const Sphere spheres[] = {{Vec3(0, 0, 0), 0.5f}, {Vec3(0.6f, 0, 0), 0.4f}};

    RigidBody body, other;
    SphereSetShape shape, otherShape;
    shape.SetSpheres(spheres, 2);
    otherShape.SetSpheres(spheres, 2);
    shape.body = &body;
    otherShape.body = &other;
    body.Reset(Vec3(0, 1, 0), Matrix33::identity);
    other.Reset(Vec3(0.5f, 1, 0), Matrix33::identity);
    shape.Place(body.position, body.rotation);
    otherShape.Place(other.position, other.rotation);

    std::vector<u8> before(RigidBody::kStateSize), after(RigidBody::kStateSize);
    body.SaveState(before.data());
    result.bodyTaken = body.LoadState(data, 0);
    if (!result.bodyTaken) {
        body.SaveState(after.data());
        if (before != after) __builtin_trap();
    }
    const Vec3 centre = shape.current[0].centre;
    result.shapeTaken = shape.LoadState(data + RigidBody::kStateSize);
    if (!result.shapeTaken && !(shape.current[0].centre == centre)) __builtin_trap();

    CollisionObject object(&shape, &body), otherObject(&otherShape, &other);
    CollisionWorld::Init();
    CollisionWorld::AddBody(&object, false, false);
    CollisionWorld::AddBody(&otherObject, false, false);
    for (int i = 0; i < 3; ++i) CollisionWorld::Step(1.0f / 60.0f);
    CollisionWorld::Init();
    return result;
}

TEST(PhysicsStateFuzz, CorpusReplays) {
    int files = 0, taken = 0;
    for (const auto& [name, input] : TestSupport::FuzzCorpus("physics_state")) {
        const Result r = TestOneInput(input.data(), input.size());
        taken += r.bodyTaken && r.shapeTaken ? 1 : 0;
        ++files;
    }
    EXPECT_GE(files, 4);
    EXPECT_GE(taken, 1);  // the valid seed
}

// A valid record as the game writes it is taken whole.
TEST(PhysicsStateFuzz, SavedStateIsTaken) {
    RigidBody body;
    SphereSetShape shape;
    const Sphere s{Vec3::zero, 0.5f};
    shape.SetSpheres(&s, 1);
    body.Reset(Vec3(1, 2, 3), Matrix33::identity);
    shape.Place(body.position, body.rotation);
    std::vector<u8> record(kRecordSize);
    body.SaveState(record.data());
    shape.SaveState(record.data() + RigidBody::kStateSize);
    const Result r = TestOneInput(record.data(), record.size());
    EXPECT_TRUE(r.bodyTaken);
    EXPECT_TRUE(r.shapeTaken);
}

}  // namespace physics_state_fuzz

#ifdef VELKOR_FUZZ_PHYSICS_STATE
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    physics_state_fuzz::TestOneInput(data, size);
    return 0;
}
#endif
