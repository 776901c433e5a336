// The track's level of detail for one view: 200 sectors (boxes 40 m long
// laid round a loop of 1.3 km, as a generated circuit's are) tested against
// the view, measured in the horizontal plane, sorted and given their
// levels, with the settings the race draws with. Beside it, in the same
// run, the frustum test of the same boxes alone: the least any selection
// must do. Aim: under 50 microseconds a view.
#include <cmath>
#include <cstdio>
#include <vector>

#include "graphics/camera.h"
#include "graphics/lod/frustum.h"
#include "graphics/mesh.h"
#include "platform/time.h"
#include "track/drawing/track_lod.h"

namespace {

constexpr int kSectors = 200;
constexpr f32 kRadius = 210.0f;

f64 Microseconds(i64 ticks) { return 1e6 * f64(ticks) / f64(Plat::PerfFrequency()); }

}  // namespace

int main() {
    std::vector<MeshSector> sectors(kSectors);
    for (int k = 0; k < kSectors; ++k) {
        const f32 a = 6.2831853f * f32(k) / kSectors;
        const f32 x = kRadius * std::cos(a), z = kRadius * std::sin(a);
        const f32 box[6] = {x - 20.0f, -2.0f, z - 20.0f, x + 20.0f, 12.0f, z + 20.0f};
        for (int i = 0; i < 6; ++i) sectors[k].box[i] = box[i];
        sectors[k].level = 0;
    }
    std::vector<TrackSectorState> states(kSectors);
    for (int k = 0; k < kSectors; ++k) states[k] = {k, 0, 0.0f};

    const TrackLod::Settings settings = TrackLod::CurrentSettings();
    constexpr int kViews = 2000;
    int visible = 0;
    // The camera rides round the loop, looking along it.
    auto viewAt = [](int i, Vec3* eye) {
        const f32 a = 6.2831853f * f32(i % 360) / 360.0f;
        *eye = Vec3(kRadius * std::cos(a), 1.5f, kRadius * std::sin(a));
        const Vec3 ahead(-std::sin(a), 0.0f, std::cos(a));
        const Matrix44 view = Render::LookAtMatrix(*eye, *eye + ahead, Vec3(0, 1, 0));
        const Matrix44 projection = Render::PerspectiveMatrix(1.0f, 4.0f / 3.0f, 0.5f, 1000.0f, false);
        Matrix44 vp;
        Matrix44::Multiply(vp, view, projection);
        return vp;
    };
    std::vector<Matrix44> matrices(360);
    std::vector<Vec3> eyes(360);
    for (int i = 0; i < 360; ++i) matrices[i] = viewAt(i, &eyes[i]);

    for (int i = 0; i < 200; ++i) {
        TrackLod::Select(states.data(), kSectors, sectors.data(), matrices[i % 360], eyes[i % 360], settings);
    }
    const i64 start = Plat::PerfCounter();
    for (int i = 0; i < kViews; ++i) {
        TrackLod::Select(states.data(), kSectors, sectors.data(), matrices[i % 360], eyes[i % 360], settings);
        visible += sectors[i % kSectors].level >= 0;
    }
    const f64 select = Microseconds(Plat::PerfCounter() - start) / kViews;

    const i64 frustumStart = Plat::PerfCounter();
    for (int i = 0; i < kViews; ++i) {
        for (int k = 0; k < kSectors; ++k) visible += TrackLod::Visibility(sectors[k].box, matrices[i % 360]) != 0;
    }
    const f64 frustum = Microseconds(Plat::PerfCounter() - frustumStart) / kViews;

    std::printf("track level of detail, %d sectors a view, %d views\n", kSectors, kViews);
    std::printf("  selection (test, distance, sort, levels): %8.2f us a view (aim: under 50)\n", select);
    std::printf("  frustum test of the same boxes alone:     %8.2f us a view\n", frustum);
    std::printf("  ratio (selection / frustum test):         %8.2f\n", select / frustum);
    return visible == -1 ? 2 : 0;
}
