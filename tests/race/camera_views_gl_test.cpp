// The race cameras' views drawn headless on the OpenGL device over a
// circuit of the sample data: bikes (stand-ins without models) on the grid,
// each viewport set up by its camera (viewport, projection, view, light,
// fog) and the circuit's passes drawn through it, then the frames between
// the views. The pictures are probed: the chase view's far road lies
// nearer the circuit's fog colour than its near road, two kinds of the same
// moment differ, and the split layouts show their bars on the viewport
// edges, with the empty quarter of three filled. With VELKOR_GOLDEN_PNG
// the pictures stay in the build folder as camera_view_*.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/files/archive.h"
#include "core/files/file_system.h"
#include "core/memory/memory_context.h"
#include "core/shell/render_view.h"
#include "core/tweak/tweak_kinds.h"
#include "core/tweak/tweak_var.h"
#include "graphics/device.h"
#include "graphics/device_resources.h"
#include "graphics/dynamic_vertices.h"
#include "physics/collision_world.h"
#include "platform/gfx/png_writer.h"
#include "race/cameras/view_frames.h"
#include "race/state/entrants.h"
#include "race/state/game_settings.h"
#include "race/race_setup.h"
#include "tests/race/camera_fixture.h"
#include "tools/gl_pictures/gl_pictures.h"
#include "track/circuit_table.h"
#include "track/drawing/track_switches.h"
#include "track/drawing/track_view.h"
#include "track/track.h"

namespace camera_views_gl_test {

using camera_test::CameraTest;

constexpr u32 kWidth = 640, kHeight = 480;
constexpr i32 kBikes = 4;

struct Rgb {
    i32 r, g, b;
};

struct Picture {
    std::vector<u8> rgba;
    Rgb At(u32 x, u32 y) const {
        const u8* p = &rgba[(size_t(y) * kWidth + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // The mean colour of a box of pixels.
    Rgb Mean(u32 x0, u32 y0, u32 x1, u32 y1) const {
        i64 r = 0, g = 0, b = 0, n = 0;
        for (u32 y = y0; y < y1; ++y) {
            for (u32 x = x0; x < x1; ++x, ++n) {
                const Rgb c = At(x, y);
                r += c.r, g += c.g, b += c.b;
            }
        }
        return {i32(r / n), i32(g / n), i32(b / n)};
    }
    // How many distinct colours (to 4 bits a channel) a box holds.
    i32 Variety(u32 x0, u32 y0, u32 x1, u32 y1) const {
        std::vector<bool> seen(4096, false);
        i32 n = 0;
        for (u32 y = y0; y < y1; ++y) {
            for (u32 x = x0; x < x1; ++x) {
                const Rgb c = At(x, y);
                const size_t key = size_t((c.r >> 4) << 8 | (c.g >> 4) << 4 | (c.b >> 4));
                if (!seen[key]) seen[key] = true, ++n;
            }
        }
        return n;
    }
};

i32 ColourDistance(const Rgb& a, const Rgb& b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

class CameraViewsGl : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        FileSystem::SetProgramFolder(VELKOR_BINARY_DIR);
        FileSystem::Start();
        const CircuitRow* row = CircuitTable::Row(0);
        ASSERT_NE(row, nullptr);
        GameSettings::weather.Set(u32(GameSettings::kWeatherSunny));
        GameSettings::phaseStartingLights.Set(false);
        if (!GameSettings::startPointFile.IsLocked()) GameSettings::startPointFile.Set("");
        RaceSetup::SetTrack(row->number, i32(GameSettings::weather.Get()), false, false);
        Mem::MainContext().Push(0);
        pushed_ = true;
        CollisionWorld::Init();
        ASSERT_TRUE(Track::LoadCurrent()) << "the circuit loads (see velkor.log)";
        std::string why;
        if (!GlPictures::StartWindowed(kWidth, kHeight, &why)) GTEST_SKIP() << why;
        device_ = true;
        TrackSwitches::reflectionSource = nullptr;
        ASSERT_TRUE(Track::current->LoadWeather(Track::current->row->identifier) && Track::current->trackMesh);
        // The bikes on the first grid slots, standing.
        ASSERT_GE(TrackGlobals::gridCount, kBikes);
        for (i32 i = 0; i < kBikes; ++i) {
            Bike& b = bikes_[i];
            b.index = i;
            b.position = TrackGlobals::grid[i].position;
            Vec3::Normalize(b.forward, TrackGlobals::grid[i].direction);
            b.up = Vec3(0, 1, 0);
            b.drawPosition = b.position;
            b.drawForward = b.forward;
            b.drawUp = b.up;
            Bikes::table[i] = &b;
        }
        Bikes::count = kBikes;
    }
    void TearDown() override {
        Cameras::Release();
        if (device_) Device::ResourcesLost();
        Track::current = nullptr;
        Archive::FreeIndex();
        if (pushed_) Mem::MainContext().Pop();
        FileSystem::ClearMounts();
        FileSystem::SetProgramFolder(nullptr);
        CameraTest::TearDown();
    }

    // Cameras made for the views, all of the kind, settled on their bikes.
    void MakeCameras(i32 views, i32 kind) {
        static_cast<TweakInt*>(TweakRegistry::Find("camera/num_cameras"))->Set(views);
        Cameras::Init();
        ASSERT_EQ(Cameras::activeCount, views);
        for (i32 i = 0; i < views; ++i) Cameras::active[i]->requestedKind = kind;
        for (i32 step = 0; step < 10; ++step) Cameras::Update(0);
    }

    // One frame: every camera's view of the circuit, then the frames.
    Picture Draw(const std::string& name) {
        Device::SetViewport(0.0f, 0.0f, 1.0f, 1.0f);
        GlPictures::BeginFrame();
        RenderView::Reset();
        for (i32 i = 0; i < Cameras::activeCount; ++i) {
            Cameras::SetupForDrawing(i);
            TrackViews::DrawTrack(*Track::current, Cameras::active[i]->DrawnView());
            Render::FlushDynamicVertices(2);
        }
        ViewFrames::Draw();
        GlPictures::EndFrame();
        RenderView::Reset();
        Picture p;
        EXPECT_TRUE(GlPictures::ReadFrontRgba(kWidth, kHeight, &p.rgba));
        if (std::getenv("VELKOR_GOLDEN_PNG")) {
            Gfx::WritePng(std::string(VELKOR_BINARY_DIR) + "/camera_view_" + name + ".png", kWidth, kHeight, p.rgba);
        }
        return p;
    }

    Bike bikes_[kBikes];
    bool pushed_ = false;
    bool device_ = false;
};

TEST_F(CameraViewsGl, TheChaseViewsFarRoadFadesTowardsTheFog) {
    MakeCameras(1, Camera::kChase1);
    const Picture p = Draw("chase");
    const Rgb fog{static_cast<TweakInt*>(TweakRegistry::Find("track/fog/r"))->Get(),
                  static_cast<TweakInt*>(TweakRegistry::Find("track/fog/g"))->Get(),
                  static_cast<TweakInt*>(TweakRegistry::Find("track/fog/b"))->Get()};
    // The road straight ahead: near at the bottom of the picture, far just
    // below the middle where it meets the horizon.
    const Rgb nearRoad = p.Mean(300, 440, 340, 470);
    const Rgb farRoad = p.Mean(310, 250, 330, 256);
    EXPECT_LT(ColourDistance(farRoad, fog), ColourDistance(nearRoad, fog))
        << "near " << nearRoad.r << "," << nearRoad.g << "," << nearRoad.b << " far " << farRoad.r << ","
        << farRoad.g << "," << farRoad.b << " fog " << fog.r << "," << fog.g << "," << fog.b;
    EXPECT_GT(p.Variety(0, 0, kWidth, kHeight), 40) << "a drawn circuit, not a flat frame";
}

TEST_F(CameraViewsGl, TwoKindsOfTheSameMomentDiffer) {
    MakeCameras(1, Camera::kChase3);
    const Picture chase = Draw("chase3");
    Cameras::active[0]->requestedKind = Camera::kRearWheel;
    Cameras::Update(0);
    const Picture rear = Draw("rear_wheel");
    i64 differ = 0;
    for (u32 y = 0; y < kHeight; y += 4) {
        for (u32 x = 0; x < kWidth; x += 4) differ += ColourDistance(chase.At(x, y), rear.At(x, y)) > 60 ? 1 : 0;
    }
    EXPECT_GT(differ, i64(kWidth / 4 * kHeight / 4) / 4) << "a quarter of the picture changes";
}

TEST_F(CameraViewsGl, SplitLayoutsHaveBarsOnTheirEdges) {
    const Rgb bar{8, 8, 10}, fill{28, 32, 40};
    auto isBar = [&](const Picture& p, u32 x, u32 y) { return ColourDistance(p.At(x, y), bar) <= 6; };
    const struct {
        i32 views;
        i32 split;
        bool vertical, horizontal;
    } cases[] = {{1, 0, false, false}, {2, 0, false, true}, {2, 1, true, false}, {3, 0, true, true}, {4, 0, true, true}};
    for (const auto& c : cases) {
        SavedSettings::game.record.splitOrientation = c.split;
        MakeCameras(c.views, Camera::kChase1);
        const Picture p = Draw("players" + std::to_string(c.views) + (c.split ? "_side" : ""));
        SCOPED_TRACE(testing::Message() << c.views << " views, split " << c.split);
        // Along the screen's middle lines, away from where they cross.
        i32 onVertical = 0, onHorizontal = 0;
        for (u32 y = 10; y < kHeight - 10; y += 10) onVertical += isBar(p, kWidth / 2, y) ? 1 : 0;
        for (u32 x = 10; x < kWidth - 10; x += 10) onHorizontal += isBar(p, x, kHeight / 2) ? 1 : 0;
        const i32 rows = i32((kHeight - 20) / 10 + 1), columns = i32((kWidth - 20) / 10 + 1);
        if (c.vertical) {
            EXPECT_GE(onVertical, rows - 1) << "a bar down the middle";
        } else {
            EXPECT_LT(onVertical, rows / 2);
        }
        if (c.horizontal) {
            EXPECT_GE(onHorizontal, columns / 2 - 1) << "a bar across the middle";
            EXPECT_GE(onHorizontal, c.views == 3 ? columns / 2 - 1 : columns - 1);
        } else {
            EXPECT_LT(onHorizontal, columns / 2);
        }
        // Each viewport holds a drawn circuit.
        for (i32 i = 0; i < c.views; ++i) {
            const Camera& cam = *Cameras::active[i];
            const u32 x0 = u32(cam.viewX * kWidth) + 8, y0 = u32(cam.viewY * kHeight) + 8;
            const u32 x1 = u32((cam.viewX + cam.viewW) * kWidth) - 8, y1 = u32((cam.viewY + cam.viewH) * kHeight) - 8;
            EXPECT_GT(p.Variety(x0, y0, x1, y1), 20) << "view " << i;
        }
        if (c.views == 3) {
            const Rgb quarter = p.Mean(kWidth / 2 + 8, kHeight / 2 + 8, kWidth - 8, kHeight - 8);
            EXPECT_LE(ColourDistance(quarter, fill), 6) << "the empty quarter is filled";
            EXPECT_EQ(p.Variety(kWidth / 2 + 8, kHeight / 2 + 8, kWidth - 8, kHeight - 8), 1);
        }
    }
}

}  // namespace camera_views_gl_test
