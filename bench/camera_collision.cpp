// Camera collision on the dense variant of our test circuit (100,000 to
// 200,000 triangles): CameraCollision::Avoid for chase-camera eyes along the
// lap (behind the bike in the middle of the road and towards either edge,
// where the kerbs, gravel and tyre walls are), through the mesh's box tree,
// beside the same work over every triangle in turn on the same points in
// the same run. Both must give the same eyes; the figure is the ratio and
// the microseconds a call.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/files/file_system.h"
#include "physics/collision_file.h"
#include "physics/tri_mesh_shape.h"
#include "platform/time.h"
#include "race/cameras/camera_collision.h"
#include "tools/track_collision/circuit.h"

namespace {

constexpr const char* kDensePath = "exe|benchdata/testring_dense.collision";
constexpr i32 kRuns = 3;
// Across the road from the centre line: the middle, the racing line's
// reach and the verges up to the tyre walls.
constexpr f32 kLaterals[] = {-8.0f, -5.0f, 0.0f, 5.0f, 8.0f};
// A bike every this many centre-line samples (2 m apart on the dense
// circuit): the loop over every triangle takes about 3 ms a call.
constexpr size_t kSampleStep = 5;

f64 Seconds(i64 ticks) { return f64(ticks) / f64(Plat::PerfFrequency()); }

struct Eye {
    Vec3 pivot, point;
};

}  // namespace

int main() {
    FileSystem::SetProgramFolder(VELKOR_BINARY_DIR);
    FileSystem::Start();
    TriMeshShape mesh;
    if (!TrackCollision::Load(kDensePath, &mesh)) {
        std::fprintf(stderr, "%s could not be loaded (build the sample data first)\n", kDensePath);
        return 1;
    }
    const TrackGen::Circuit circuit = TrackGen::MakeTestring(TrackGen::DenseOptions());

    // A bike every kSampleStep samples along the lap at each lateral place, facing along
    // the centre line; the chase eye 3.5 behind its middle and 1.25 up, and
    // the eye swung out sideways as a sliding bike leaves it.
    std::vector<Eye> eyes;
    const std::vector<TrackGen::CentreSample>& line = circuit.centreLine;
    for (size_t i = 0; i + 1 < line.size(); i += kSampleStep) {
        Vec3 forward = line[i + 1].position - line[i].position;
        forward.y = 0.0f;
        if (Vec3::Normalize(forward, forward) == Vec3::zero) continue;
        const Vec3 side(-forward.z, 0.0f, forward.x);
        for (f32 lateral : kLaterals) {
            const Vec3 bike = line[i].position + side * lateral;
            const Vec3 pivot = bike + Vec3(0, 0.5f, 0) - forward * 0.7f;
            const Vec3 middle = bike - forward * 1.4f;
            eyes.push_back({pivot, middle - forward * 3.5f + Vec3(0, 1.25f, 0)});
            eyes.push_back({pivot, middle - forward * 2.5f + side * (lateral < 0 ? -3.0f : 3.0f) + Vec3(0, 1.0f, 0)});
        }
    }

    std::vector<Vec3> tree(eyes.size()), loop(eyes.size());
    f64 treeSeconds = 1e30;
    for (i32 r = 0; r < kRuns; ++r) {
        const i64 start = Plat::PerfCounter();
        for (size_t i = 0; i < eyes.size(); ++i) {
            tree[i] = eyes[i].point;
            CameraCollision::Avoid(mesh, eyes[i].pivot, tree[i]);
        }
        treeSeconds = std::min(treeSeconds, Seconds(Plat::PerfCounter() - start));
    }
    const i64 start = Plat::PerfCounter();
    for (size_t i = 0; i < eyes.size(); ++i) {
        loop[i] = eyes[i].point;
        CameraCollision::AvoidBruteForce(mesh, eyes[i].pivot, loop[i]);
    }
    const f64 loopSeconds = Seconds(Plat::PerfCounter() - start);

    size_t moved = 0, differ = 0;
    f32 largest = 0.0f;
    for (size_t i = 0; i < eyes.size(); ++i) {
        if (Vec3::Length(tree[i] - eyes[i].point) > 1e-4f) ++moved;
        const f32 d = Vec3::Length(tree[i] - loop[i]);
        largest = std::max(largest, d);
        if (d > 1e-3f) ++differ;
    }
    const f64 calls = f64(eyes.size());
    std::printf("dense test circuit: %d triangles, %d nodes; %zu eyes along the lap, %zu of them moved\n",
                mesh.triangleCount, mesh.nodeCount, eyes.size(), moved);
    std::printf("Avoid:  box tree %8.2f us a call (best of %d)   every triangle %10.2f us a call   "
                "every triangle / box tree %8.1f\n",
                treeSeconds / calls * 1e6, kRuns, loopSeconds / calls * 1e6, loopSeconds / treeSeconds);
    std::printf("same eyes: %zu of %zu differ by more than 1 mm (largest difference %.6f)\n", differ, eyes.size(),
                f64(largest));
    return differ == 0 ? 0 : 1;
}
