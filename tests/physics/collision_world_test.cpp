// The collision world: sub-steps, list capacities, the sweep and its lists,
// the race's switches, sleep, determinism and the saved state.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "physics/collision_object.h"
#include "physics/collision_world.h"
#include "physics/contact.h"
#include "physics/contact_pool.h"
#include "physics_test_helpers.h"
#include "tools/physics_scene/scene.h"

namespace collision_world_test {

using PhysicsScene::Body;
using PhysicsScene::Scene;

// Whether the body has a contact with the other body this sub-step.
bool Touches(const RigidBody& body, const RigidBody& other) {
    for (const Contact* c = body.contactHead; c; c = c->next) {
        if (c->other == &other) return true;
    }
    return false;
}

bool TouchesGround(const RigidBody& body) {
    for (const Contact* c = body.contactHead; c; c = c->next) {
        if (!c->other) return true;
    }
    return false;
}

TEST(CollisionWorld, OneStepIsTwoSubStepsTurboLengthensThem) {
    physics_test::Switches switches;
    Scene scene;
    scene.Step();
    EXPECT_EQ(CollisionWorld::SubStepCount(), 2);
    EXPECT_EQ(CollisionWorld::SubStepLength(), (1.0f / 60.0f) * 0.5f);
    physics_test::Switches::Turbo() = true;
    scene.Step();
    EXPECT_EQ(CollisionWorld::SubStepCount(), 2);
    EXPECT_EQ(CollisionWorld::SubStepLength(), (1.0f / 60.0f) * 0.5f * 1.333f);
    // Nothing to step for no time, or for time that is not a number.
    CollisionWorld::Step(0.0f);
    EXPECT_EQ(CollisionWorld::SubStepCount(), 0);
    CollisionWorld::Step(std::numeric_limits<f32>::quiet_NaN());
    EXPECT_EQ(CollisionWorld::SubStepCount(), 0);
    CollisionWorld::Step(1e-9f);
    EXPECT_EQ(CollisionWorld::SubStepCount(), 2);
}

TEST(CollisionWorld, FullListsRefuseObjectsWithALogLine) {
    struct Case {
        bool isStatic, isSecondary;
        i32 capacity;
        const char* name;
    };
    const Case cases[] = {
        {false, false, CollisionWorld::kMainCapacity, "main"},
        {true, false, CollisionWorld::kStaticCapacity, "static"},
        {false, true, CollisionWorld::kSecondaryCapacity, "secondary"},
        {true, true, CollisionWorld::kSecondaryCapacity, "secondary"},
    };
    for (const Case& c : cases) {
        CollisionWorld::Init();
        std::vector<CollisionObject> objects(size_t(c.capacity) + 1);
        physics_test::LogCapture log;
        for (i32 i = 0; i < c.capacity; ++i) EXPECT_TRUE(CollisionWorld::AddBody(&objects[size_t(i)], c.isStatic, c.isSecondary));
        EXPECT_TRUE(log.Text().empty());
        EXPECT_FALSE(CollisionWorld::AddBody(&objects.back(), c.isStatic, c.isSecondary));
        EXPECT_NE(log.Text().find(std::string("the ") + c.name + " list is full"), std::string::npos) << log.Text();
    }
    EXPECT_EQ(CollisionWorld::SecondaryCount(), CollisionWorld::kSecondaryCapacity);
    CollisionWorld::Init();
    EXPECT_EQ(CollisionWorld::MainCount(), 0);
}

TEST(CollisionWorld, ARemovedObjectLeavesItsListAndTheOthersKeepTheirOrder) {
    CollisionWorld::Init();
    CollisionObject objects[4];
    for (CollisionObject& o : objects) ASSERT_TRUE(CollisionWorld::AddBody(&o, false, false));
    CollisionObject ground, ghost;
    ASSERT_TRUE(CollisionWorld::AddBody(&ground, true, false));
    ASSERT_TRUE(CollisionWorld::AddBody(&ghost, false, true));
    CollisionWorld::RemoveBody(&objects[1]);
    CollisionWorld::RemoveBody(&ghost);
    CollisionWorld::RemoveBody(&objects[1]);  // on no list any more: ignored
    ASSERT_EQ(CollisionWorld::MainCount(), 3);
    EXPECT_EQ(CollisionWorld::MainAt(0), &objects[0]);
    EXPECT_EQ(CollisionWorld::MainAt(1), &objects[2]);
    EXPECT_EQ(CollisionWorld::MainAt(2), &objects[3]);
    EXPECT_EQ(CollisionWorld::StaticCount(), 1);
    EXPECT_EQ(CollisionWorld::SecondaryCount(), 0);
    CollisionWorld::Init();
}

TEST(CollisionWorld, SweepOrderIsByMaximumXWithTiesInListOrder) {
    const f32 maxima[] = {3.0f, -1.0f, 3.0f, 0.0f, -0.0f, 2.5f, std::numeric_limits<f32>::quiet_NaN(), -7.0f};
    const int n = sizeof maxima / sizeof maxima[0];
    std::vector<std::unique_ptr<Shape>> shapes;
    std::vector<CollisionObject> objects(n);
    std::vector<CollisionObject*> list;
    for (int i = 0; i < n; ++i) {
        shapes.push_back(std::make_unique<Shape>(kShapeSphereSet));
        shapes.back()->bounds.max.x = maxima[i];
        objects[size_t(i)].shape = shapes.back().get();
        list.push_back(&objects[size_t(i)]);
    }
    std::vector<CollisionObject*> sorted(n);
    CollisionWorld::SortByMaxX(list.data(), n, sorted.data());
    const int expected[] = {7, 1, 4, 3, 5, 0, 2, 6};  // NaN last, +0 after -0
    for (int i = 0; i < n; ++i) EXPECT_EQ(sorted[size_t(i)], list[size_t(expected[i])]) << i;
}

// Three balls in a row, each touching its neighbours only, registered in
// an order unlike their x order: the sweep finds both touching pairs and
// not the far one.
TEST(CollisionWorld, SweepFindsNeighboursWhateverTheListOrder) {
    physics_test::Switches switches;
    Scene scene;
    Body* right = scene.AddSpheres({{Vec3::zero, 0.5f}}, Vec3(1.2f, 3, 0));
    Body* left = scene.AddSpheres({{Vec3::zero, 0.5f}}, Vec3(0, 3, 0));
    Body* middle = scene.AddSpheres({{Vec3::zero, 0.5f}}, Vec3(0.6f, 3, 0));
    scene.Step();
    EXPECT_TRUE(Touches(left->body, middle->body));
    EXPECT_TRUE(Touches(middle->body, right->body));
    EXPECT_FALSE(Touches(left->body, right->body));
}

TEST(CollisionWorld, SecondaryListMeetsOnlyItselfAndTheGround) {
    physics_test::Switches switches;
    Scene scene;
    PhysicsScene::BodyPlan plan;
    plan.spheres = {{Vec3::zero, 0.5f}};
    plan.position = Vec3(0, 0.5f, 0);
    Body* main = scene.Add(plan);
    plan.position = Vec3(0.8f, 0.5f, 0);
    Body* remote = scene.Add(plan, true);
    plan.position = Vec3(1.6f, 0.5f, 0);
    Body* remote2 = scene.Add(plan, true);
    EXPECT_EQ(CollisionWorld::SecondaryCount(), 2);
    scene.Step();
    // The two remote bodies push each other apart; the main body, which
    // overlaps the first of them as much, is not pushed at all.
    EXPECT_EQ(main->body.position.x, 0.0f);
    EXPECT_LT(remote->body.position.x, 0.8f);
    EXPECT_GT(remote2->body.position.x, 1.6f);
    EXPECT_TRUE(TouchesGround(remote->body));
    EXPECT_TRUE(TouchesGround(main->body));
}

TEST(CollisionWorld, NoCollisionsSettingLeavesOnlyTheGround) {
    physics_test::Switches switches;
    physics_test::Switches::NoCollisions() = true;
    Scene scene;
    Body* a = scene.AddSpheres({{Vec3::zero, 0.5f}}, Vec3(0, 0.5f, 0));
    Body* b = scene.AddSpheres({{Vec3::zero, 0.5f}}, Vec3(0.8f, 0.5f, 0));
    scene.Step(3);
    EXPECT_EQ(a->body.position.x, 0.0f);
    EXPECT_EQ(b->body.position.x, 0.8f);
    EXPECT_TRUE(TouchesGround(a->body));
    physics_test::Switches::NoCollisions() = false;
    scene.Step();
    EXPECT_LT(a->body.position.x, 0.0f);
    EXPECT_GT(b->body.position.x, 0.8f);
}

// A ball on the ground sleeps once it has settled for longer than its time
// at rest (0.2 s); asleep it is not integrated, a push alone does not wake
// it, and neither does a settling neighbour, but an awake body does.
TEST(CollisionWorld, BodyOnTheGroundSleepsAndOnlyAnAwakeBodyWakesIt) {
    physics_test::Switches switches;
    Scene scene;
    PhysicsScene::BodyPlan plan;
    plan.spheres = {{Vec3::zero, 0.5f}};
    plan.position = Vec3(0, 0.5f, 0);
    plan.restitution = 0.0f;
    Body* ball = scene.Add(plan);
    int settlingSteps = 0;
    for (int step = 0; step < 60 && !ball->body.IsAsleep(); ++step) {
        scene.Step();
        if (ball->body.sleepState == RigidBody::kSettling) ++settlingSteps;
    }
    ASSERT_TRUE(ball->body.IsAsleep());
    // The timer passed 0.2 s on the sub-step that put it to sleep: 25
    // sub-steps of 1/120 s settling, about 12 steps.
    EXPECT_GT(ball->body.sleepTimer, 0.2f);
    EXPECT_LE(ball->body.sleepTimer, 0.2f + 1.0f / 120.0f + 1e-6f);
    EXPECT_GE(settlingSteps, 11);
    EXPECT_LE(settlingSteps, 13);

    const Vec3 rest = ball->body.position;
    scene.Step(10);
    EXPECT_EQ(ball->body.position, rest);
    EXPECT_FALSE(TouchesGround(ball->body));  // an asleep body does not look for the ground

    ball->body.AddImpulseAtPoint(Vec3(1, 0, 0), Vec3::zero, nullptr);
    scene.Step(5);
    EXPECT_TRUE(ball->body.IsAsleep());
    EXPECT_EQ(ball->body.position, rest);

    // A ball rolled into it wakes it.
    plan.position = Vec3(-3, 0.5f, 0);
    Body* roller = scene.Add(plan);
    roller->body.SetVelocities(Vec3(6, 0, 0), Vec3::zero);
    for (int step = 0; step < 60 && ball->body.IsAsleep(); ++step) scene.Step();
    EXPECT_FALSE(ball->body.IsAsleep());
    EXPECT_GT(ball->body.position.x, rest.x);
}

TEST(CollisionWorld, SettlingNeighbourDoesNotWakeAnAsleepBody) {
    RigidBody asleep, settling;
    asleep.sleepState = RigidBody::kAsleep;
    settling.sleepState = RigidBody::kSettling;
    ContactPool::SetCapacity(CollisionWorld::kContactCapacity);
    asleep.ClearContactSummary();
    settling.ClearContactSummary();
    Contact* c = ContactPool::Take(&asleep, &settling);
    c->normal = Vec3(1, 0, 0);
    Contact::AddMirror(c);
    asleep.CollisionResponse(1.0f / 120.0f);
    settling.CollisionResponse(1.0f / 120.0f);
    EXPECT_TRUE(asleep.IsAsleep());

    RigidBody awake;
    ContactPool::Reset();
    asleep.ClearContactSummary();
    awake.ClearContactSummary();
    c = ContactPool::Take(&awake, &asleep);
    c->normal = Vec3(1, 0, 0);
    Contact::AddMirror(c);
    awake.CollisionResponse(1.0f / 120.0f);
    EXPECT_FALSE(asleep.IsAsleep());
}

// The same scene run twice gives the same bits.
TEST(CollisionWorld, TwoRunsOfOneSceneAreBitwiseEqual) {
    physics_test::Switches switches;
    u64 hashes[2];
    std::vector<u8> states[2];
    for (int run = 0; run < 2; ++run) {
        Scene scene;
        for (const PhysicsScene::BodyPlan& plan : PhysicsScene::DropPlans(50)) ASSERT_NE(scene.Add(plan), nullptr);
        scene.Step(240);
        hashes[run] = scene.Hash();
        states[run] = scene.Save();
    }
    EXPECT_EQ(hashes[0], hashes[1]);
    EXPECT_EQ(states[0], states[1]);
}

// A state saved mid-fall and loaded into a fresh copy of the scene steps to
// the same bytes as the original's next step.
TEST(CollisionWorld, SavedStateStepsToTheSameBytes) {
    physics_test::Switches switches;
    std::vector<u8> saved, next;
    {
        Scene scene;
        for (const PhysicsScene::BodyPlan& plan : PhysicsScene::PilePlans(40)) ASSERT_NE(scene.Add(plan), nullptr);
        scene.Step(45);
        saved = scene.Save();
        scene.Step();
        next = scene.Save();
        ASSERT_NE(saved, next);
    }
    Scene copy;
    for (const PhysicsScene::BodyPlan& plan : PhysicsScene::PilePlans(40)) ASSERT_NE(copy.Add(plan), nullptr);
    ASSERT_TRUE(copy.Load(saved));
    EXPECT_EQ(copy.Save(), saved);
    copy.Step();
    EXPECT_EQ(copy.Save(), next);

    std::vector<u8> truncated(saved.begin(), saved.end() - 1);
    EXPECT_FALSE(copy.Load(truncated));
}

// Bodies dropped onto the ground and onto each other all come to rest on
// the ground at their radius and fall asleep.
TEST(CollisionWorld, DroppedBodiesRestOnTheGroundAndSleep) {
    physics_test::Switches switches;
    Scene scene;
    for (const PhysicsScene::BodyPlan& plan : PhysicsScene::DropPlans(50)) ASSERT_NE(scene.Add(plan), nullptr);
    scene.Step(60 * 10);
    for (const auto& b : scene.bodies) {
        EXPECT_TRUE(b->body.IsAsleep());
        f32 lowest = 9e30f;
        for (i32 i = 0; i < b->shape.count; ++i) {
            lowest = std::min(lowest, b->shape.current[i].centre.y - b->shape.current[i].radius);
        }
        EXPECT_NEAR(lowest, 0.0f, 0.01f);
    }
}

}  // namespace collision_world_test
