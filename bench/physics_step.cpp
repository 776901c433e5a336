// Physics world step: 20, 100 and 200 sphere-set bodies dropped into a pile
// on a flat ground, stepped for five seconds at 60 steps a second (two
// sub-steps each), in microseconds per step; beside it the same scene in
// Bullet (compound shapes of spheres over a plane, two sub-steps of 1/120 s,
// its default ten solver iterations). Bullet is linked into this benchmark
// only, as the figure to compare with.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "physics/contact_pool.h"
#include "platform/time.h"
#include "tools/physics_scene/scene.h"

namespace {

constexpr int kSteps = 300;
constexpr int kRuns = 3;

f64 Microseconds(i64 ticks) { return f64(ticks) * 1e6 / f64(Plat::PerfFrequency()); }

f64 OursPerStep(const std::vector<PhysicsScene::BodyPlan>& plans, i32* asleep, i32* contacts, f32* top) {
    PhysicsScene::Scene scene;
    for (const PhysicsScene::BodyPlan& plan : plans) scene.Add(plan);
    const i64 start = Plat::PerfCounter();
    scene.Step(kSteps);
    const f64 us = Microseconds(Plat::PerfCounter() - start) / kSteps;
    *asleep = 0;
    *top = 0;
    for (const auto& b : scene.bodies) {
        *asleep += b->body.IsAsleep() ? 1 : 0;
        *top = std::max(*top, b->body.position.y);
    }
    *contacts = ContactPool::Taken() + ContactPool::PairTaken();
    return us;
}

f64 BulletPerStep(const std::vector<PhysicsScene::BodyPlan>& plans, i32* asleep) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -25, 0));

    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    auto add = [&](btCollisionShape* shape, btScalar mass, const btTransform& place, btScalar damping) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        motions.push_back(std::make_unique<btDefaultMotionState>(place));
        btRigidBody::btRigidBodyConstructionInfo info(mass, motions.back().get(), shape, inertia);
        info.m_friction = 1.0f;
        info.m_restitution = 0.3f;
        info.m_linearDamping = damping;
        info.m_angularDamping = damping;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
    };

    shapes.push_back(std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0));
    add(shapes.back().get(), 0, btTransform::getIdentity(), 0);
    for (const PhysicsScene::BodyPlan& plan : plans) {
        auto compound = std::make_unique<btCompoundShape>();
        for (const Sphere& s : plan.spheres) {
            shapes.push_back(std::make_unique<btSphereShape>(s.radius));
            btTransform at = btTransform::getIdentity();
            at.setOrigin(btVector3(s.centre.x, s.centre.y, s.centre.z));
            compound->addChildShape(at, shapes.back().get());
        }
        // Our rows are the body's axes; Bullet's columns are.
        const auto& m = plan.orientation.m;
        btTransform place(btMatrix3x3(m[0][0], m[1][0], m[2][0], m[0][1], m[1][1], m[2][1], m[0][2], m[1][2], m[2][2]),
                          btVector3(plan.position.x, plan.position.y, plan.position.z));
        add(compound.get(), plan.mass, place, plan.damping);
        shapes.push_back(std::move(compound));
    }

    const i64 start = Plat::PerfCounter();
    for (int i = 0; i < kSteps; ++i) world.stepSimulation(1.0f / 60.0f, 2, 1.0f / 120.0f);
    const f64 us = Microseconds(Plat::PerfCounter() - start) / kSteps;
    *asleep = 0;
    for (size_t i = 1; i < bodies.size(); ++i) *asleep += bodies[i]->isActive() ? 0 : 1;
    for (auto& b : bodies) world.removeRigidBody(b.get());
    return us;
}

}  // namespace

int main() {
    std::printf("world step of sphere-set bodies dropped into a pile, %d steps (%.1f s), best of %d runs\n", kSteps,
                kSteps / 60.0, kRuns);
    for (i32 count : {20, 100, 200}) {
        const std::vector<PhysicsScene::BodyPlan> plans = PhysicsScene::PilePlans(count);
        f64 ours = 1e30, bullet = 1e30;
        i32 oursAsleep = 0, bulletAsleep = 0, contacts = 0;
        f32 top = 0;
        for (int run = 0; run < kRuns; ++run) {
            ours = std::min(ours, OursPerStep(plans, &oursAsleep, &contacts, &top));
            bullet = std::min(bullet, BulletPerStep(plans, &bulletAsleep));
        }
        std::printf("%3d bodies: ours %8.1f us/step   Bullet %8.1f us/step   Bullet / ours %5.2f   "
                    "(asleep at the end: ours %d, Bullet %d; our last sub-step: %d contact records, top at %.2f)\n",
                    count, ours, bullet, bullet / ours, oursAsleep, bulletAsleep, contacts, f64(top));
    }
    return 0;
}
