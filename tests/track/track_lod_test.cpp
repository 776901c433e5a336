// The track's sectors by the level-of-detail mode: in view or not, their
// distance in the horizontal plane, the near count by the number of views
// and the levels given in order of distance.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/camera.h"
#include "graphics/lod/lod.h"
#include "graphics/mesh.h"
#include "track/drawing/track_lod.h"

namespace track_lod_test {

// A box from (x0, y0, z0) to (x1, y1, z1).
struct Box {
    f32 b[6];
};

TEST(TrackLod, DistanceByModeWithTheCameraInsideFirstAndHeightIgnored) {
    const Box box{{0, 0, 0, 10, 4, 20}};
    struct Case {
        const char* what;
        Vec3 camera;
        u32 mode;
        f32 distance;
    };
    // Faces, in order: z = 0 (outward -z), x = 10 (+x), z = 20 (+z), x = 0 (-x).
    const Case cases[] = {
        {"inside", Vec3(5, 2, 10), TrackLod::kMax, -1},
        {"inside, any mode", Vec3(5, 2, 10), TrackLod::kMin, -1},
        {"on the minimum face is outside", Vec3(0, 2, 10), TrackLod::kMax, 0},
        {"on the maximum face is inside", Vec3(10, 4, 20), TrackLod::kAvg, -1},
        {"beside in x, max", Vec3(15, 2, 10), TrackLod::kMax, 5},
        {"beside in x, min", Vec3(15, 2, 10), TrackLod::kMin, -15},
        {"beside in x, avg: the sum", Vec3(15, 2, 10), TrackLod::kAvg, -10 + 5 - 10 - 15},
        {"beside and far above", Vec3(15, 500, 10), TrackLod::kMax, 5},
        {"beside and far below", Vec3(15, -80, 10), TrackLod::kMax, 5},
        {"above the box itself", Vec3(5, 50, 10), TrackLod::kMax, -5},
        {"off a corner, max", Vec3(-3, 2, 24), TrackLod::kMax, 4},
    };
    for (const Case& c : cases) EXPECT_NEAR(TrackLod::Distance(box.b, c.camera, c.mode), c.distance, 1e-4f) << c.what;
}

// A camera at the origin looking along +z, 90 degrees, clip 1..100.
Matrix44 ViewProjection() {
    const Matrix44 view = Render::LookAtMatrix(Vec3(0, 0, 0), Vec3(0, 0, 10), Vec3(0, 1, 0));
    const Matrix44 projection = Render::PerspectiveMatrix(1.5707963f, 1.0f, 1.0f, 100.0f, false);
    Matrix44 vp;
    Matrix44::Multiply(vp, view, projection);
    return vp;
}

TEST(TrackLod, VisibilityOfASectorsBox) {
    const Matrix44 vp = ViewProjection();
    struct Case {
        const char* what;
        Box box;
        i32 visibility;
    };
    const Case cases[] = {
        {"ahead, wholly inside", {{-1, -1, 10, 1, 1, 12}}, 1},
        {"behind", {{-1, -1, -12, 1, 1, -10}}, 0},
        {"round the camera", {{-5, -1, -5, 5, 1, 5}}, 2},
        {"past the far plane", {{-1, -1, 150, 1, 1, 160}}, 0},
        {"across the far plane", {{-1, -1, 90, 1, 1, 110}}, 2},
        {"far to the right", {{60, -1, 10, 70, 1, 12}}, 0},
        {"across the left edge", {{-15, -1, 10, -5, 1, 12}}, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(TrackLod::Visibility(c.box.b, vp), c.visibility) << c.what;
}

TEST(TrackLod, TheNearCountShrinksWithTheViews) {
    struct Case {
        i32 views, bias, factor, nearCount;
    };
    const Case cases[] = {
        {1, 100, 6, 6}, {2, 100, 6, 4}, {3, 100, 6, 3}, {4, 100, 6, 3},
        {1, 0, 6, 3},   {1, 100, 0, 0}, {1, 100, 50, 50}, {3, 0, 6, 1},
    };
    const i32 saved = Cameras::viewCount;
    for (const Case& c : cases) {
        Cameras::viewCount = c.views;
        EXPECT_EQ(TrackLod::NearCount(c.bias, c.factor), c.nearCount)
            << c.views << " views, bias " << c.bias << ", factor " << c.factor;
    }
    Cameras::viewCount = saved;
}

// A row of sectors along +z from the camera, one behind it and one round it.
struct Row {
    std::vector<MeshSector> sectors;
    std::vector<TrackSectorState> states;
    Row() {
        auto add = [&](f32 z0, f32 z1) {
            MeshSector s{};
            const f32 box[6] = {-2, -1, z0, 2, 1, z1};
            for (int k = 0; k < 6; ++k) s.box[k] = box[k];
            s.level = 7;
            states.push_back({i32(sectors.size()), 0, 0});
            sectors.push_back(s);
        };
        for (int i = 9; i >= 1; --i) add(f32(10 * i), f32(10 * i + 8));  // sectors 0..8: far to near
        add(-30, -20);                                                    // 9: behind
        add(-5, 5);                                                       // 10: round the camera
    }
    std::vector<i32> Levels() const {
        std::vector<i32> out;
        for (const MeshSector& s : sectors) out.push_back(s.level);
        return out;
    }
};

TEST(TrackLod, LevelsGoByDistanceTheCamerasOwnSectorFirst) {
    const Matrix44 vp = ViewProjection();
    TrackLod::Settings settings;
    settings.mode = TrackLod::kMax;
    settings.nearCount = 3;
    settings.level1Count = 2;
    {
        Row row;
        TrackLod::Select(row.states.data(), i32(row.states.size()), row.sectors.data(), vp, Vec3(0, 0, 0), settings);
        EXPECT_EQ(row.states[0].sector, 10) << "the sector round the camera sorts first";
        EXPECT_EQ(row.states[0].distance, -1.0f);
        // Far to near: 0..8 at z 90..10; 10 round the camera; 9 behind.
        const std::vector<i32> expected = {0, 0, 0, 0, 0, 1, 1, 2, 2, -1, 2};
        EXPECT_EQ(row.Levels(), expected);
    }
    {
        Row row;
        settings.level2Only = true;
        TrackLod::Select(row.states.data(), i32(row.states.size()), row.sectors.data(), vp, Vec3(0, 0, 0), settings);
        const std::vector<i32> expected = {-1, -1, -1, -1, -1, -1, -1, 2, 2, -1, 2};
        EXPECT_EQ(row.Levels(), expected) << "only the nearest are drawn";
    }
}

// Each part's sets follow the sorted states, nearest first, a set of no
// sector last; the skipped (blended) group keeps the order it had.
TEST(TrackLod, SetsAreDrawnNearestSectorFirstButTheBlendedGroupKeepsItsOrder) {
    Row row;
    TrackLod::Settings settings;
    TrackLod::Select(row.states.data(), i32(row.states.size()), row.sectors.data(), ViewProjection(), Vec3(0, 0, 0),
                     settings);
    const std::vector<i32> written = {99, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    std::vector<MeshSet> sets[2];
    MeshPart parts[2] = {};
    MeshGroup groups[2] = {};
    for (int g = 0; g < 2; ++g) {
        for (i32 sector : written) sets[g].push_back(MeshSet{sector, {0, 0, 0}, nullptr});
        parts[g].setCount = i32(sets[g].size());
        parts[g].sets = sets[g].data();
        groups[g].partCount = 1;
        groups[g].parts = &parts[g];
    }
    Mesh mesh;
    mesh.sectorCount = i32(row.sectors.size());
    mesh.sectors = row.sectors.data();
    mesh.groupCount = 2;
    mesh.groups = groups;
    auto order = [](const std::vector<MeshSet>& s) {
        std::vector<i32> out;
        for (const MeshSet& set : s) out.push_back(set.sector);
        return out;
    };
    for (int pass = 0; pass < 2; ++pass) {  // the second from the first's order
        TrackLod::DrawNearFirst(mesh, row.states.data(), i32(row.states.size()), 1);
        std::vector<i32> nearFirst;
        for (const TrackSectorState& s : row.states) nearFirst.push_back(s.sector);
        nearFirst.push_back(99);
        EXPECT_EQ(order(sets[0]), nearFirst) << "pass " << pass;
        EXPECT_EQ(nearFirst[0], 10) << "the sector round the camera";
        EXPECT_EQ(order(sets[1]), written) << "pass " << pass;
    }
}

}  // namespace track_lod_test
