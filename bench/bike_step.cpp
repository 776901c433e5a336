// Bike step: 20 bikes made from our generated parameters ride the dense
// variant of the test circuit (100,000 to 200,000 triangles) from its grid,
// each with the centre-line rider, for five seconds at 60 steps a second
// (two sub-steps each): microseconds per bike per step, with every wheel
// and frame contact made, and per whole step. Beside it Bullet steps a
// comparable scene: 20 compound bodies (the bike's frame spheres and a
// sphere per wheel) on the same triangles under a BVH, two sub-steps of
// 1/120 s. Bullet is linked into this benchmark only, as the figure to
// compare with.
#include <btBulletDynamicsCommon.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/tweak/tweak_file.h"
#include "bike/bike_body.h"
#include "bike/bike_shape.h"
#include "physics/collision_world.h"
#include "platform/time.h"
#include "tools/bike_params/bike_models.h"
#include "tools/bike_scene/bike_scene.h"
#include "tools/bikesim/centre_line_rider.h"
#include "tools/bikesim/sim_rider.h"

namespace {

constexpr int kBikes = 20;
constexpr int kSteps = 300;

f64 Microseconds(i64 ticks) { return f64(ticks) * 1e6 / f64(Plat::PerfFrequency()); }

void LoadParameters() {
    for (const BikeParamsGen::ParamsFile& f : BikeParamsGen::MakeFiles()) {
        if (f.Name() == "generic.params" || f.Name() == "testbike.params") {
            Tweak::LoadText(f.Text().c_str(), f.Text().size(), false);
        }
    }
}

// Ours: microseconds per whole step; the contacts made in the last one.
f64 OursPerStep(BikeScene::Circuit& circuit, i32* crashed) {
    std::vector<std::unique_ptr<BikeSim::Rider>> riders;
    std::vector<BikeSim::CentreLineRider> pilots;
    for (int i = 0; i < kBikes; ++i) {
        const BikeScene::Slot slot = BikeScene::GridSlot(circuit.line, i);
        riders.push_back(BikeSim::Rider::Make("testbike", slot.position + Vec3(0, 0.5f, 0), slot.forward));
        riders.back()->bike().index = i;
        pilots.emplace_back(circuit.line);
    }
    const i64 start = Plat::PerfCounter();
    for (int s = 0; s < kSteps; ++s) {
        // The world steps once for all bikes; each bike's controls first.
        for (int i = 0; i < kBikes; ++i) {
            const BikeSim::Controls c = pilots[size_t(i)].Decide(riders[size_t(i)]->body());
            Bike& b = riders[size_t(i)]->bike();
            b.throttle = u8(c.throttle * 255.0f);
            b.brakeLever = u8(c.brake * 255.0f);
            b.steer = i8(-c.steer * 127.0f);
            Bike::ApplyControls(&b);
        }
        CollisionWorld::Step(BikeSim::kStep);
        for (auto& r : riders) Bike::UpdateVisualMotion(&r->bike());
    }
    const f64 us = Microseconds(Plat::PerfCounter() - start) / kSteps;
    *crashed = 0;
    for (auto& r : riders) *crashed += r->body().crashed ? 1 : 0;
    return us;
}

f64 BulletPerStep(const BikeScene::Circuit& circuit, const std::vector<TrackGen::Triangle>& triangles,
                  const BikeShape& shape) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -10, 0));

    btTriangleMesh mesh;
    for (const TrackGen::Triangle& t : triangles) {
        btVector3 v[3];
        for (int k = 0; k < 3; ++k) v[k] = btVector3(t.corners[k].x, t.corners[k].y, t.corners[k].z);
        mesh.addTriangle(v[0], v[1], v[2]);
    }
    btBvhTriangleMeshShape track(&mesh, true);
    btDefaultMotionState trackMotion;
    btRigidBody trackBody(btRigidBody::btRigidBodyConstructionInfo(0, &trackMotion, &track));
    world.addRigidBody(&trackBody);

    btCompoundShape compound;
    std::vector<std::unique_ptr<btSphereShape>> spheres;
    auto addSphere = [&](const Vec3& c, f32 r) {
        spheres.push_back(std::make_unique<btSphereShape>(r));
        btTransform at = btTransform::getIdentity();
        at.setOrigin(btVector3(c.x, c.y, c.z));
        compound.addChildShape(at, spheres.back().get());
    };
    for (i32 i = 0; i < shape.frame.count; ++i) addSphere(shape.frame.local[i].centre, shape.frame.local[i].radius);
    for (const Wheel& w : shape.body->wheels) addSphere(w.anchor, w.radius);
    btVector3 inertia;
    compound.calculateLocalInertia(1.0f, inertia);

    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    for (int i = 0; i < kBikes; ++i) {
        const BikeScene::Slot slot = BikeScene::GridSlot(circuit.line, i);
        btTransform place = btTransform::getIdentity();
        place.setOrigin(btVector3(slot.position.x, slot.position.y + 0.6f, slot.position.z));
        motions.push_back(std::make_unique<btDefaultMotionState>(place));
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, motions.back().get(), &compound, inertia);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        bodies.back()->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(bodies.back().get());
    }
    const i64 start = Plat::PerfCounter();
    for (int s = 0; s < kSteps; ++s) {
        // Pushed along like a bike under power.
        for (auto& b : bodies) b->applyCentralForce(btVector3(8, 0, 0));
        world.stepSimulation(1.0f / 60.0f, 2, 1.0f / 120.0f);
    }
    const f64 us = Microseconds(Plat::PerfCounter() - start) / kSteps;
    for (auto& b : bodies) world.removeRigidBody(b.get());
    world.removeRigidBody(&trackBody);
    return us;
}

}  // namespace

int main() {
    LoadParameters();
    BikeScene::Circuit circuit;
    BikeScene::MakeCircuit(circuit, TrackGen::DenseOptions());
    std::printf("dense test circuit: %d triangles; %d bikes, %d steps\n", circuit.track.triangleCount, kBikes, kSteps);

    i32 crashed = 0;
    const f64 ours = OursPerStep(circuit, &crashed);
    std::printf("ours:   %8.1f us per step of %d bikes, %6.2f us per bike per step (aim: under 25); %d crashed\n",
                ours, kBikes, ours / kBikes, crashed);

    // A bike to take the compound shape from.
    BikeScene::MakeCircuit(circuit, TrackGen::DenseOptions());
    std::unique_ptr<BikeSim::Rider> model = BikeSim::Rider::Make("testbike", circuit.line[0].position, Vec3(1, 0, 0));
    const TrackGen::Circuit made = TrackGen::MakeTestring(TrackGen::DenseOptions());
    const f64 bullet = BulletPerStep(circuit, made.triangles, *model->bike().shape);
    std::printf("bullet: %8.1f us per step of %d compound bodies\n", bullet, kBikes);
    std::printf("ours / bullet: %.2f\n", ours / bullet);
    return 0;
}
