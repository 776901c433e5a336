// Track collision on the dense variant of our test circuit (100,000 to
// 200,000 triangles), side by side with Bullet's triangle-mesh tree
// (btBvhTriangleMeshShape, quantised) over the same triangles:
//   - downward rays per second: one million rays from above the circuit to
//     below it at random places (ours answers the first triangle in tree
//     order, Bullet the nearest; on this circuit no two surfaces overlap,
//     so both find the same ground);
//   - long slanted rays per second: 25 m rays from 1 to 3 m above the
//     ground down through it at a slant, the nearest hit (ours walks the
//     tree front to back; its tree-order search shown too);
//   - box queries per second: bike-sized boxes on the ground; ours answers
//     leaves (shown with their triangles) or the triangles that may touch
//     the box, Bullet triangles;
//   - loading the ".collision" file (read and checked, tree and all)
//     against building the tree from the triangles, and Bullet's build.
// Bullet is linked into this benchmark only, as the figure to compare with;
// without it (VELKOR_HAVE_BULLET unset) the benchmark prints ours alone.
#if VELKOR_HAVE_BULLET
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>
#endif

#include <algorithm>
#include <cmath>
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

#if VELKOR_HAVE_BULLET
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
#endif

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

// "ours / Bullet" figures, or a note that the peer is missing.
void Compare(const char* what, f64 ours, f64 bullet, const char* unit, const char* detail) {
    if (bullet > 0.0) {
        std::printf("%s ours %6.2f %s   Bullet %6.2f %s   ours / Bullet %5.2f   %s\n", what, ours, unit, bullet, unit,
                    ours / bullet, detail);
    } else {
        std::printf("%s ours %6.2f %s   %s\n", what, ours, unit, detail);
    }
}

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

#if VELKOR_HAVE_BULLET
    btTriangleMesh mesh;
    for (const TrackGen::Triangle& t : circuit.triangles) {
        mesh.addTriangle(Bt(t.corners[0]), Bt(t.corners[1]), Bt(t.corners[2]));
    }
    btBvhTriangleMeshShape* bullet = nullptr;
    const f64 bulletBuildSeconds = Best([&] {
        delete bullet;
        bullet = new btBvhTriangleMeshShape(&mesh, true);
    });
    // The nearest hit of each ray, in Bullet; 0 seconds without it.
    auto bulletRays = [&](const std::vector<Ray>& rays, i32* hits) {
        return Best([&] {
            *hits = 0;
            for (const Ray& r : rays) {
                NearestHit hit(Bt(r.from), Bt(r.to));
                bullet->performRaycast(&hit, Bt(r.from), Bt(r.to));
                *hits += hit.hit ? 1 : 0;
            }
        });
    };
#else
    std::printf("Bullet is not installed (Debian's libbullet-dev): our figures only, no ratios\n");
    auto bulletRays = [](const std::vector<Ray>&, i32* hits) {
        *hits = 0;
        return 0.0;
    };
#endif

    std::printf("dense test circuit: %d triangles, %d nodes in the file (%.1f MB)\n", loaded.triangleCount,
                loaded.nodeCount, f64(8 + 92.0 * loaded.triangleCount + 48.0 * loaded.nodeCount) / 1e6);
    std::printf("best of %d runs\n\n", kRuns);
    char detail[200];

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
    const f64 bulletDown = bulletRays(rays, &bulletHits);
    std::snprintf(detail, sizeof detail, "(hits: ours %d, Bullet %d of %d)", ourHits, bulletHits, kRays);
    Compare("downward rays:      ", kRays / ourRays / 1e6, bulletDown > 0 ? kRays / bulletDown / 1e6 : 0.0, "M/s",
            detail);

    // Bike-sized boxes on the ground, where rays found it, and long slanted
    // rays from over the ground there.
    std::vector<BBox> boxes;
    std::vector<Ray> slanted;
    for (i32 i = 0; boxes.size() < size_t(kBoxes) && i < kRays; ++i) {
        f32 fraction;
        if (!loaded.Raycast(rays[size_t(i)].from, rays[size_t(i)].to, &fraction)) continue;
        const Vec3 ground = rays[size_t(i)].from + (rays[size_t(i)].to - rays[size_t(i)].from) * fraction;
        const Vec3 centre = ground + Vec3(0.0f, 0.5f, 0.0f);
        boxes.push_back({centre - Vec3(1.0f, 0.7f, 1.0f), centre + Vec3(1.0f, 0.7f, 1.0f)});
        const f32 heading = random.Float(6.2831853f);
        const Vec3 along = Vec3(std::cos(heading), -(0.2f + random.Float(0.3f)), std::sin(heading));
        const Vec3 from = ground + Vec3(0.0f, 1.0f + random.Float(2.0f), 0.0f);
        slanted.push_back({from, from + along * (25.0f / Vec3::Length(along))});
    }

    const i32 slantedCount = i32(slanted.size());
    i32 nearestHits = 0, orderHits = 0, bulletSlanted = 0, disagree = 0;
    const f64 ourNearest = Best([&] {
        nearestHits = 0;
        f32 fraction;
        for (const Ray& r : slanted) nearestHits += loaded.RaycastNearest(r.from, r.to, &fraction) ? 1 : 0;
    });
    const f64 ourOrder = Best([&] {
        orderHits = 0;
        f32 fraction;
        for (const Ray& r : slanted) orderHits += loaded.Raycast(r.from, r.to, &fraction) ? 1 : 0;
    });
    const f64 bulletLong = bulletRays(slanted, &bulletSlanted);
    // The nearest is the smallest crossing of all: check it against the
    // tree-order search's on a sample, brute force.
    for (i32 i = 0; i < slantedCount; i += 97) {
        const Ray& r = slanted[size_t(i)];
        f32 nearest = 9e30f, f;
        for (i32 t = 0; t < loaded.triangleCount; t += 1) {
            if (CollisionTriangle::SegmentTest(loaded.triangles[t], r.from, r.to, &f)) nearest = std::min(nearest, f);
        }
        f32 got = 9e30f;
        if (!loaded.RaycastNearest(r.from, r.to, &got)) got = 9e30f;
        disagree += got == nearest ? 0 : 1;
        if (i > 97 * 200) break;
    }
    std::snprintf(detail, sizeof detail, "(hits: ours %d, Bullet %d of %d; %d of 200 checked differ from brute force)",
                  nearestHits, bulletSlanted, slantedCount, disagree);
    Compare("long rays, nearest: ", slantedCount / ourNearest / 1e6,
            bulletLong > 0 ? slantedCount / bulletLong / 1e6 : 0.0, "M/s", detail);
    std::snprintf(detail, sizeof detail, "(the first in tree order: %d hits)", orderHits);
    Compare("long rays, any hit: ", slantedCount / ourOrder / 1e6,
            bulletLong > 0 ? slantedCount / bulletLong / 1e6 : 0.0, "M/s", detail);

    i64 ourLeaves = 0, ourTriangles = 0, ourTouching = 0, bulletTriangles = 0;
    const f64 ourBoxes = Best([&] {
        ourLeaves = ourTriangles = 0;
        for (const BBox& b : boxes) {
            const BoxTreeNode* const* hits;
            const i32 n = loaded.Query(b, hits);
            ourLeaves += n;
            for (i32 k = 0; k < n; ++k) ourTriangles += hits[k]->count;
        }
    });
    const f64 ourTriangleBoxes = Best([&] {
        ourTouching = 0;
        for (const BBox& b : boxes) {
            const i32* hits;
            ourTouching += loaded.QueryTriangles(b, hits);
        }
    });
    f64 bulletBoxes = 0.0;
#if VELKOR_HAVE_BULLET
    bulletBoxes = Best([&] {
        CountTriangles counter;
        for (const BBox& b : boxes) bullet->processAllTriangles(&counter, Bt(b.min), Bt(b.max));
        bulletTriangles = counter.count;
    });
#endif
    const f64 n = f64(boxes.size());
    std::snprintf(detail, sizeof detail, "(per query: ours %.1f leaves holding %.1f triangles, Bullet %.1f triangles)",
                  f64(ourLeaves) / n, f64(ourTriangles) / n, f64(bulletTriangles) / n);
    Compare("box queries, leaves:", n / ourBoxes / 1e6, bulletBoxes > 0 ? n / bulletBoxes / 1e6 : 0.0, "M/s", detail);
    std::snprintf(detail, sizeof detail, "(per query: ours %.1f triangles that may touch, Bullet %.1f triangles)",
                  f64(ourTouching) / n, f64(bulletTriangles) / n);
    Compare("box queries, tris:  ", n / ourTriangleBoxes / 1e6, bulletBoxes > 0 ? n / bulletBoxes / 1e6 : 0.0, "M/s",
            detail);

#if VELKOR_HAVE_BULLET
    std::printf("tree:           load %7.2f ms   build %7.2f ms   build / load %6.1f   (Bullet's build %7.2f ms)\n",
                loadSeconds * 1e3, buildSeconds * 1e3, buildSeconds / loadSeconds, bulletBuildSeconds * 1e3);
    delete bullet;
#else
    std::printf("tree:           load %7.2f ms   build %7.2f ms   build / load %6.1f\n", loadSeconds * 1e3,
                buildSeconds * 1e3, buildSeconds / loadSeconds);
#endif
    return 0;
}
