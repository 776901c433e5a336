// The generated training circuit drawn headless on the OpenGL device as the
// race draws its track, seen straight down from a few metres above a kerb:
// the pixels the test works out to lie on the road (inside its triangles,
// away from their edges) must show the asphalt's grain, and those on the
// kerb both of its stripes, red and white. A track whose coordinates never
// reach its shaders samples each texture at one point: a road of one flat
// colour, a kerb of one pink.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/maths/matrix.h"
#include "graphics/device.h"
#include "graphics/material_state.h"
#include "graphics/render_flags.h"
#include "graphics/shader_select.h"
#include "graphics/shader_tables.h"
#include "graphics/texture_stages.h"
#include "graphics/video_mode.h"
#include "platform/gfx/png_writer.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/platform/gfx_fixture.h"
#include "tests/track/track_fixture.h"
#include "tools/track_render/track_mesh.h"
#include "track/drawing/track_view.h"
#include "track/track.h"

namespace track_textures_gl_test {

constexpr u32 kWidth = 640, kHeight = 480;
constexpr f32 kHeightAbove = 5.0f;
// Pixels this close to a triangle's edge (in pixels) are left out.
constexpr f32 kEdgeMargin = 2.0f;

struct ScreenPoint {
    f32 x, y;
};

ScreenPoint Project(const TrackView& view, const Vec3& p) {
    Vec4 clip;
    Vec4::Transform(clip, Vec4(p.x, p.y, p.z, 1.0f), view.viewProjection);
    return {(clip.x / clip.w + 1.0f) * 0.5f * kWidth, (1.0f - clip.y / clip.w) * 0.5f * kHeight};
}

// Whether the pixel centre (x, y) lies inside the triangle, at least the
// margin from each of its edges.
bool InsideWithMargin(const ScreenPoint (&t)[3], f32 x, f32 y) {
    const f32 area = (t[1].x - t[0].x) * (t[2].y - t[0].y) - (t[1].y - t[0].y) * (t[2].x - t[0].x);
    if (std::fabs(area) < 1.0f) return false;
    for (int e = 0; e < 3; ++e) {
        const ScreenPoint& a = t[e];
        const ScreenPoint& b = t[(e + 1) % 3];
        const f32 ex = b.x - a.x, ey = b.y - a.y;
        const f32 length = std::sqrt(ex * ex + ey * ey);
        // Signed distance, positive inside whichever way the triangle winds.
        const f32 d = ((x - a.x) * ey - (y - a.y) * ex) / length * (area > 0 ? -1.0f : 1.0f);
        if (d < kEdgeMargin) return false;
    }
    return true;
}

// The pixels (indices into the picture) inside the circuit's triangles of
// one kind as the view projects them.
std::vector<u32> PixelsOf(const std::vector<TrackRender::TrackTriangle>& triangles, TrackRender::TrackPartKind kind,
                          const TrackView& view, const Vec3& eye) {
    std::vector<u8> inside(kWidth * kHeight, 0);
    for (const TrackRender::TrackTriangle& tri : triangles) {
        if (tri.kind != kind) continue;
        bool near = true;
        for (const Vec3& c : tri.corners) near = near && Vec3::Length(c - eye) < 40.0f;
        if (!near) continue;
        ScreenPoint s[3];
        for (int k = 0; k < 3; ++k) s[k] = Project(view, tri.corners[k]);
        const f32 x0 = std::fmin(s[0].x, std::fmin(s[1].x, s[2].x)), x1 = std::fmax(s[0].x, std::fmax(s[1].x, s[2].x));
        const f32 y0 = std::fmin(s[0].y, std::fmin(s[1].y, s[2].y)), y1 = std::fmax(s[0].y, std::fmax(s[1].y, s[2].y));
        for (i32 y = std::max(0, i32(y0)); y < std::min(i32(kHeight), i32(y1) + 1); ++y) {
            for (i32 x = std::max(0, i32(x0)); x < std::min(i32(kWidth), i32(x1) + 1); ++x) {
                if (InsideWithMargin(s, f32(x) + 0.5f, f32(y) + 0.5f)) inside[u32(y) * kWidth + u32(x)] = 1;
            }
        }
    }
    std::vector<u32> out;
    for (u32 i = 0; i < inside.size(); ++i) {
        if (inside[i]) out.push_back(i);
    }
    return out;
}

u32 Red(u32 c) { return (c >> 16) & 0xFF; }
u32 Green(u32 c) { return (c >> 8) & 0xFF; }
u32 Blue(u32 c) { return c & 0xFF; }

class TrackTexturesGl : public GfxTest::GraphicsTest {
protected:
    void SetUp() override {
        if (!rig.StartGlWindowed(kWidth, kHeight)) GTEST_SKIP() << "no OpenGL 4.5 context";
        // The built shaders beside the circuit's files.
        namespace fs = std::filesystem;
        const fs::path built = fs::path(VELKOR_BINARY_DIR) / "pcdata";
        for (const char* folder : {"vshader", "pshader"}) {
            fs::copy(built / folder, folder_.DataFolder() / folder, fs::copy_options::recursive);
        }
        Shaders::LoadAllAndMakeRings();
        ASSERT_TRUE(Track::LoadCurrent());
        ASSERT_NE(Track::current, nullptr);
        ASSERT_NE(Track::current->trackMesh, nullptr);
    }
    void TearDown() override { Render::ForgetMissingKeys(); }

    // The frame from kHeightAbove over the point, looking straight down.
    std::vector<u32> DrawFrom(const Vec3& over, TrackView* view, Vec3* eye) {
        IDirect3DDevice9* d = Device::device;
        GfxTest::BeginGameFrame();
        d->SetPixelShader(nullptr);
        *eye = over + Vec3(0, kHeightAbove, 0);
        *view = TrackViews::Look(0, *eye, over, 1.2f, f32(kHeight) / f32(kWidth), 0.5f, 500.0f, Vec3(0, 0, 1));
        TrackViews::ApplyTrackFog(*view, 0.5f, 500.0f);
        TrackViews::DrawTrack(*Track::current, *view);
        Render::FlushDynamicVertices(2);
        EXPECT_EQ(d->EndScene(), D3D_OK);
        EXPECT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        std::vector<u32> picture = GfxTest::ReadFront(d, kWidth, kHeight);
        if (std::getenv("VELKOR_GOLDEN_PNG")) {
            std::vector<u8> rgba;
            for (u32 c : picture) rgba.insert(rgba.end(), {u8(Red(c)), u8(Green(c)), u8(Blue(c)), 255});
            Gfx::WritePng(std::string(VELKOR_BINARY_DIR) + "/golden_track_textures.png", kWidth, kHeight, rgba);
        }
        return picture;
    }

    track_test::TrackFolder folder_;
};

TEST_F(TrackTexturesGl, TheRoadShowsItsGrainAndTheKerbItsStripes) {
    const std::vector<TrackRender::TrackTriangle> triangles =
        TrackRender::TrackTriangles(track_test::CircuitOf(Circuit::kTrainingRow));
    // Above the middle of the first kerb triangle: kerbs border the road.
    const TrackRender::TrackTriangle* kerb = nullptr;
    for (const TrackRender::TrackTriangle& t : triangles) {
        if (t.kind == TrackRender::kKerbPart) {
            kerb = &t;
            break;
        }
    }
    ASSERT_NE(kerb, nullptr) << "the circuit has no kerb";
    const Vec3 over = (kerb->corners[0] + kerb->corners[1] + kerb->corners[2]) * (1.0f / 3.0f);
    TrackView view;
    Vec3 eye;
    const std::vector<u32> picture = DrawFrom(over, &view, &eye);

    // The road: its pixels spread by the asphalt's grain.
    const std::vector<u32> road = PixelsOf(triangles, TrackRender::kRoadPart, view, eye);
    ASSERT_GT(road.size(), 2000u) << "the road is in view";
    f64 sum = 0, squares = 0;
    for (u32 i : road) {
        const f64 g = Green(picture[i]);
        sum += g;
        squares += g * g;
    }
    const f64 mean = sum / f64(road.size());
    const f64 spread = std::sqrt(std::fmax(squares / f64(road.size()) - mean * mean, 0.0));
    EXPECT_GT(spread, 6.0) << "the road's pixels are alike: no grain on the asphalt (mean green " << mean << ")";

    // The kerb: both stripes, each a good share of its pixels.
    const std::vector<u32> kerbPixels = PixelsOf(triangles, TrackRender::kKerbPart, view, eye);
    ASSERT_GT(kerbPixels.size(), 500u) << "the kerb is in view";
    u32 red = 0, white = 0;
    for (u32 i : kerbPixels) {
        const u32 c = picture[i];
        if (Red(c) > 120 && Green(c) < 90 && Blue(c) < 90) ++red;
        if (Red(c) > 170 && Green(c) > 170 && Blue(c) > 170) ++white;
    }
    EXPECT_GT(red, kerbPixels.size() / 5) << "red stripes on the kerb";
    EXPECT_GT(white, kerbPixels.size() / 5) << "white stripes on the kerb";
}

}  // namespace track_textures_gl_test
