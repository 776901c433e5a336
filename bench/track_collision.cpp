// Track collision on the dense variant of our test circuit (100,000 to
// 200,000 triangles), side by side with Bullet's triangle-mesh tree
// (btBvhTriangleMeshShape, quantised) over the same triangles:
//   - downward rays per second: one million rays from above the circuit to
//     below it at random places (ours answers the first triangle in tree
//     order, Bullet the nearest; on this circuit no two surfaces overlap,
//     so both find the same ground);
//   - box queries per second: bike-sized boxes on the ground; ours answers
//     leaves (shown with their triangles), Bullet triangles;
//   - loading the ".collision" file (read and checked, tree and all)
//     against building the tree from the triangles, and Bullet's build.
// Bullet is linked into this benchmark only, as the figure to compare with.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/files/file_system.h"
#include "core/maths/random.h"
#include "physics/collision_file.h"
#include "physics/tri_mesh_shape.h"
#include "platform/time.h"
#include "tools/track_collision/circuit.h"
#include "tools/track_collision/collision_writer.h"

namespace {

constexpr const char* kDensePath = "exe|benchdata/testring_dense.collision";
constexpr i32 kRays = 1000000;
constexpr i32 kBoxes = 200000;
constexpr i32 kRuns = 3;

f64 Seconds(i64 ticks) { return f64(ticks) / f64(Plat::PerfFrequency()); }

struct Ray {
    Vec3 from, to;
};

btVector3 Bt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }

// The nearest hit of a ray, as Bullet's ray tests keep it.
struct NearestHit : btTriangleRaycastCallback {
    bool hit = false;
    NearestHit(const btVector3& from, const btVector3& to) : btTriangleRaycastCallback(from, to) {}
    btScalar reportHit(const btVector3&, btScalar fraction, int, int) override {
        hit = true;
        return fraction;
    }
};

struct CountTriangles : btTriangleCallback {
    i64 count = 0;
    void processTriangle(btVector3*, int, int) override { ++count; }
};

template <typename Fn>
f64 Best(Fn fn) {
    f64 best = 1e30;
    for (i32 r = 0; r < kRuns; ++r) {
        const i64 start = Plat::PerfCounter();
        fn();
        best = std::min(best, Seconds(Plat::PerfCounter() - start));
    }
    return best;
}

}  // namespace

int main() {
    FileSystem::SetProgramFolder(VELKOR_BINARY_DIR);
    FileSystem::Start();
    const TrackGen::Circuit circuit = TrackGen::MakeTestring(TrackGen::DenseOptions());
    const std::vector<CollisionTriangle> unsorted = TrackGen::CollisionTriangles(circuit.triangles);

    // Loading the file against building the tree.
    TriMeshShape loaded;
    bool loadedOk = true;
    const f64 loadSeconds = Best([&] { loadedOk = TrackCollision::Load(kDensePath, &loaded) && loadedOk; });
    if (!loadedOk) {
        std::fprintf(stderr, "%s could not be loaded (build the sample data first)\n", kDensePath);
        return 1;
    }
    std::vector<CollisionTriangle> working;
    TriMeshShape built;
    f64 buildSeconds = 1e30;
    for (i32 r = 0; r < kRuns; ++r) {
        working = unsorted;  // Build sorts them
        const i64 start = Plat::PerfCounter();
        built.Build(working.data(), i32(working.size()), TrackCollision::kLeafSize);
        buildSeconds = std::min(buildSeconds, Seconds(Plat::PerfCounter() - start));
    }

    btTriangleMesh mesh;
    for (const TrackGen::Triangle& t : circuit.triangles) {
        mesh.addTriangle(Bt(t.corners[0]), Bt(t.corners[1]), Bt(t.corners[2]));
    }
    btBvhTriangleMeshShape* bullet = nullptr;
    const f64 bulletBuildSeconds = Best([&] {
        delete bullet;
        bullet = new btBvhTriangleMeshShape(&mesh, true);
    });

    std::printf("dense test circuit: %d triangles, %d nodes in the file (%.1f MB)\n", loaded.triangleCount,
                loaded.nodeCount, f64(8 + 92.0 * loaded.triangleCount + 48.0 * loaded.nodeCount) / 1e6);
    std::printf("best of %d runs\n\n", kRuns);

    // Downward rays.
    RandomStream random;
    const BBox& box = loaded.bounds;
    std::vector<Ray> rays(kRays);
    for (Ray& r : rays) {
        const f32 x = box.min.x + random.Float(box.max.x - box.min.x);
        const f32 z = box.min.z + random.Float(box.max.z - box.min.z);
        r = {Vec3(x, box.max.y + 5.0f, z), Vec3(x, box.min.y - 5.0f, z)};
    }
    i32 ourHits = 0, bulletHits = 0;
    const f64 ourRays = Best([&] {
        ourHits = 0;
        f32 fraction;
        for (const Ray& r : rays) ourHits += loaded.Raycast(r.from, r.to, &fraction) ? 1 : 0;
    });
    const f64 bulletRays = Best([&] {
        bulletHits = 0;
        for (const Ray& r : rays) {
            NearestHit hit(Bt(r.from), Bt(r.to));
            bullet->performRaycast(&hit, Bt(r.from), Bt(r.to));
            bulletHits += hit.hit ? 1 : 0;
        }
    });
    std::printf("downward rays:  ours %6.2f M/s   Bullet %6.2f M/s   ours / Bullet %5.2f   (hits: ours %d, Bullet %d of %d)\n",
                kRays / ourRays / 1e6, kRays / bulletRays / 1e6, bulletRays / ourRays, ourHits, bulletHits, kRays);

    // Bike-sized boxes on the ground, where rays found it.
    std::vector<BBox> boxes;
    for (i32 i = 0; boxes.size() < size_t(kBoxes) && i < kRays; ++i) {
        f32 fraction;
        if (!loaded.Raycast(rays[size_t(i)].from, rays[size_t(i)].to, &fraction)) continue;
        const Vec3 ground = rays[size_t(i)].from + (rays[size_t(i)].to - rays[size_t(i)].from) * fraction;
        const Vec3 centre = ground + Vec3(0.0f, 0.5f, 0.0f);
        boxes.push_back({centre - Vec3(1.0f, 0.7f, 1.0f), centre + Vec3(1.0f, 0.7f, 1.0f)});
    }
    i64 ourLeaves = 0, ourTriangles = 0, bulletTriangles = 0;
    const f64 ourBoxes = Best([&] {
        ourLeaves = ourTriangles = 0;
        for (const BBox& b : boxes) {
            const BoxTreeNode* const* hits;
            const i32 n = loaded.Query(b, hits);
            ourLeaves += n;
            for (i32 k = 0; k < n; ++k) ourTriangles += hits[k]->count;
        }
    });
    const f64 bulletBoxes = Best([&] {
        CountTriangles counter;
        for (const BBox& b : boxes) bullet->processAllTriangles(&counter, Bt(b.min), Bt(b.max));
        bulletTriangles = counter.count;
    });
    const f64 n = f64(boxes.size());
    std::printf("box queries:    ours %6.2f M/s   Bullet %6.2f M/s   ours / Bullet %5.2f   "
                "(per query: ours %.1f leaves holding %.1f triangles, Bullet %.1f triangles)\n",
                n / ourBoxes / 1e6, n / bulletBoxes / 1e6, bulletBoxes / ourBoxes, f64(ourLeaves) / n,
                f64(ourTriangles) / n, f64(bulletTriangles) / n);

    std::printf("tree:           load %7.2f ms   build %7.2f ms   build / load %6.1f   (Bullet's build %7.2f ms)\n",
                loadSeconds * 1e3, buildSeconds * 1e3, buildSeconds / loadSeconds, bulletBuildSeconds * 1e3);
    delete bullet;
    return 0;
}
