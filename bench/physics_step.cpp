// Physics world step, in microseconds per step, beside the same scene in
// Bullet (compound shapes of spheres, two sub-steps of 1/120 s, its default
// ten solver iterations):
//   - 20, 100 and 200 sphere-set bodies dropped into a pile on a flat
//     ground (Bullet: a plane), stepped for five seconds at 60 steps a
//     second (two sub-steps each);
//   - 100 and 200 bodies resting round the lap of the dense test circuit
//     (148,000 triangles; Bullet: its quantised triangle-mesh tree over the
//     same triangles), let settle for two seconds, then stepped for five;
//     once as they are (both engines put them to sleep) and once kept awake
//     (neither lets them sleep), where the broad phase and the box queries
//     against the circuit's tree do the work of every step.
// Bullet is linked into this benchmark only, as the figure to compare with;
// without it (VELKOR_HAVE_BULLET unset) the benchmark prints ours alone.
//   bench_physics_step [circuit]   (circuit: the rows on the circuit alone)
#if VELKOR_HAVE_BULLET
#include <btBulletDynamicsCommon.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "physics/collision_file.h"
#include "physics/contact_pool.h"
#include "physics/tri_mesh_shape.h"
#include "platform/time.h"
#include "tools/physics_scene/scene.h"
#include "tools/track_collision/circuit.h"
#include "tools/track_collision/collision_writer.h"

namespace {

constexpr int kSteps = 300;
constexpr int kSettleSteps = 120;
constexpr int kRuns = 3;

f64 Microseconds(i64 ticks) { return f64(ticks) * 1e6 / f64(Plat::PerfFrequency()); }

// The dense circuit, as our mesh and as triangles for the peer.
struct Circuit {
    TrackGen::Circuit shape;
    std::vector<CollisionTriangle> triangles;
    TriMeshShape mesh;
};

// Whether the ground under p (searched from 3 m above to 10 m below) is
// level within half a degree; its height in *y.
bool LevelGround(const TriMeshShape& mesh, const Vec3& p, f32* y) {
    f32 fraction;
    const CollisionTriangle* t = mesh.RaycastNearest(p + Vec3(0, 3, 0), p - Vec3(0, 10, 0), &fraction);
    if (!t || t->face.normal.y <= 0.99996f) return false;
    *y = p.y + 3.0f - 13.0f * fraction;
    return true;
}

// count triangles of spheres at even places round the lap, across the road
// at a cycle of offsets, each resting a couple of centimetres over level
// ground (moved on along the lap past slopes, where a body slides and
// never rests: the banked sweeper, the crest) and past places taken.
std::vector<PhysicsScene::BodyPlan> LapPlans(const Circuit& c, i32 count) {
    static const f32 kOffsets[] = {-4.5f, 1.5f, -1.5f, 4.5f};
    const std::vector<TrackGen::CentreSample>& line = c.shape.centreLine;
    const size_t samples = line.size() - 1;
    std::vector<PhysicsScene::BodyPlan> plans;
    for (i32 i = 0; i < count; ++i) {
        for (size_t k = 0; k < samples; ++k) {
            const TrackGen::CentreSample& at = line[(size_t(i) * samples / size_t(count) + k) % samples];
            const Vec3 p = at.position + at.inside * kOffsets[i % 4];
            const Vec3 forward(at.inside.z, 0.0f, -at.inside.x);
            f32 y, around;
            if (!LevelGround(c.mesh, p, &y) || !LevelGround(c.mesh, p + forward * 2.0f, &around) ||
                !LevelGround(c.mesh, p - forward * 2.0f, &around)) {
                continue;
            }
            bool taken = false;
            for (const PhysicsScene::BodyPlan& other : plans) {
                const Vec3 d = other.position - p;
                taken = taken || d.x * d.x + d.z * d.z < 1.5f * 1.5f;
            }
            if (taken) continue;
            PhysicsScene::BodyPlan plan;
            const f32 r = 0.2f;
            plan.spheres = {{Vec3(0, 0, r * 1.3f), r}, {Vec3(-r * 1.1f, 0, -r * 0.65f), r},
                            {Vec3(r * 1.1f, 0, -r * 0.65f), r}};
            plan.position = Vec3(p.x, y + r + 0.02f, p.z);
            plan.orientation = PhysicsScene::TurnAboutY(f32(i) * 0.7f);
            plan.damping = 0.5f;
            plans.push_back(plan);
            break;
        }
    }
    return plans;
}

struct OursResult {
    i32 asleep = 0;
    i32 contacts = 0;
    f32 top = 0.0f;
};

f64 OursPerStep(const std::vector<PhysicsScene::BodyPlan>& plans, TriMeshShape* track, bool awake,
               OursResult* result) {
    std::unique_ptr<PhysicsScene::Scene> made =
        track ? std::make_unique<PhysicsScene::Scene>(track) : std::make_unique<PhysicsScene::Scene>();
    PhysicsScene::Scene& scene = *made;
    for (const PhysicsScene::BodyPlan& plan : plans) {
        PhysicsScene::Body* body = scene.Add(plan);
        // A body whose rest never lasts long enough never sleeps.
        if (body && awake) body->body.timeAtRest = 1e30f;
    }
    if (track) scene.Step(kSettleSteps);
    const i64 start = Plat::PerfCounter();
    scene.Step(kSteps);
    const f64 us = Microseconds(Plat::PerfCounter() - start) / kSteps;
    result->asleep = 0;
    result->top = -9e30f;
    for (const auto& b : scene.bodies) {
        result->asleep += b->body.IsAsleep() ? 1 : 0;
        result->top = std::max(result->top, b->body.position.y);
    }
    result->contacts = ContactPool::Taken() + ContactPool::PairTaken();
    return us;
}

#if VELKOR_HAVE_BULLET
btVector3 Bt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }

// Bullet's step over a plane, or over the circuit's triangles when given.
f64 BulletPerStep(const std::vector<PhysicsScene::BodyPlan>& plans, const Circuit* circuit, bool awake, i32* asleep) {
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
        if (awake && mass > 0) bodies.back()->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(bodies.back().get());
    };

    btTriangleMesh mesh;
    if (circuit) {
        for (const TrackGen::Triangle& t : circuit->shape.triangles) {
            mesh.addTriangle(Bt(t.corners[0]), Bt(t.corners[1]), Bt(t.corners[2]));
        }
        shapes.push_back(std::make_unique<btBvhTriangleMeshShape>(&mesh, true));
    } else {
        shapes.push_back(std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0));
    }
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

    if (circuit) {
        for (int i = 0; i < kSettleSteps; ++i) world.stepSimulation(1.0f / 60.0f, 2, 1.0f / 120.0f);
    }
    const i64 start = Plat::PerfCounter();
    for (int i = 0; i < kSteps; ++i) world.stepSimulation(1.0f / 60.0f, 2, 1.0f / 120.0f);
    const f64 us = Microseconds(Plat::PerfCounter() - start) / kSteps;
    *asleep = 0;
    for (size_t i = 1; i < bodies.size(); ++i) *asleep += bodies[i]->isActive() ? 0 : 1;
    for (auto& b : bodies) world.removeRigidBody(b.get());
    return us;
}

#endif

// One row: ours, and Bullet's beside it when it is linked.
void Row(const char* what, i32 count, const std::vector<PhysicsScene::BodyPlan>& plans, Circuit* circuit,
         bool awake = false) {
    f64 ours = 1e30, bullet = 1e30;
    OursResult result;
    i32 bulletAsleep = 0;
    for (int run = 0; run < kRuns; ++run) {
        ours = std::min(ours, OursPerStep(plans, circuit ? &circuit->mesh : nullptr, awake, &result));
#if VELKOR_HAVE_BULLET
        bullet = std::min(bullet, BulletPerStep(plans, circuit, awake, &bulletAsleep));
#endif
    }
#if VELKOR_HAVE_BULLET
    std::printf("%s %3d bodies: ours %8.1f us/step   Bullet %8.1f us/step   Bullet / ours %5.2f   "
                "(asleep at the end: ours %d, Bullet %d; our last sub-step: %d contact records, top at %.2f)\n",
                what, count, ours, bullet, bullet / ours, result.asleep, bulletAsleep, result.contacts, f64(result.top));
#else
    (void)bullet;
    (void)bulletAsleep;
    std::printf("%s %3d bodies: ours %8.1f us/step   (asleep at the end: %d; last sub-step: %d contact records)\n",
                what, count, ours, result.asleep, result.contacts);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    // "circuit": the circuit's rows alone.
    const bool piles = argc < 2 || std::strcmp(argv[1], "circuit") != 0;
#if !VELKOR_HAVE_BULLET
    std::printf("Bullet is not installed (Debian's libbullet-dev): our figures only, no ratios\n");
#endif
    std::printf("world step of sphere-set bodies, %d steps (%.1f s), best of %d runs\n", kSteps, kSteps / 60.0, kRuns);
    for (i32 count : {20, 100, 200}) {
        if (piles) Row("pile on a plane:", count, PhysicsScene::PilePlans(count), nullptr);
    }

    Circuit circuit;
    circuit.shape = TrackGen::MakeTestring(TrackGen::DenseOptions());
    circuit.triangles = TrackGen::CollisionTriangles(circuit.shape.triangles);
    if (!circuit.mesh.Build(circuit.triangles.data(), i32(circuit.triangles.size()), TrackCollision::kLeafSize)) {
        std::fprintf(stderr, "no memory for the dense circuit's tree\n");
        return 1;
    }
    std::printf("bodies resting round the dense circuit's lap (%d triangles), settled for %d steps first\n",
                circuit.mesh.triangleCount, kSettleSteps);
    for (i32 count : {100, 200}) {
        const std::vector<PhysicsScene::BodyPlan> plans = LapPlans(circuit, count);
        Row("on the circuit: ", i32(plans.size()), plans, &circuit);
    }
    for (i32 count : {100, 200}) {
        const std::vector<PhysicsScene::BodyPlan> plans = LapPlans(circuit, count);
        Row("kept awake:     ", i32(plans.size()), plans, &circuit, true);
    }
    return 0;
}
