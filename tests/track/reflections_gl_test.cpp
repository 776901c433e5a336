// The wet road's reflection target on the OpenGL device: with two views the
// road pass lays the whole target over the view it draws, so each view's
// reflection must fill the whole target, not its own part of it; filled
// from the screen copy, the target's alpha (how strongly the road shows
// it) is the view's strength times the gradient, none from the picture's
// top to full from its bottom, with pixel shaders and without. The target
// is written to "reflection_*.png" for a person to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/tweak/owned_tweak.h"
#include "core/tweak/tweak_kinds.h"
#include "core/tweak/tweak_var.h"
#include "graphics/camera.h"
#include "graphics/device_vars.h"
#include "graphics/device.h"
#include "graphics/dynamic_vertices.h"
#include "graphics/game_targets.h"
#include "graphics/material_state.h"
#include "graphics/render_flags.h"
#include "graphics/screen_copy.h"
#include "graphics/texture.h"
#include "graphics/video_mode.h"
#include "platform/gfx/png_writer.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/graphics/shader_data.h"
#include "tests/platform/gfx_fixture.h"
#include "tests/support/tweak_values_guard.h"
#include "track/drawing/track_view.h"
#include "track/effects/reflections.h"
#include "track/track.h"

namespace reflections_gl_test {

constexpr u32 kWidth = 640, kHeight = 480;

void SetInt(const char* path, i32 v) {
    OwnedTweak var(path);
    if (TweakInt* i = var.IntVar()) {
        i->Set(v);
    } else if (TweakEnum* e = var.Enum()) {
        e->Set(u32(v));
    }
}

class ReflectionsGl : public GfxTest::GraphicsTest {
protected:
    void SetUp() override {
        if (!rig.StartGl()) GTEST_SKIP() << "no OpenGL 4.5 context";
        Vmode::requested.width.Set(i32(kWidth));
        Vmode::requested.height.Set(i32(kHeight));
        Vmode::requested.windowed.Set(true);
        ASSERT_TRUE(Device::SetVideoMode());
        shaders.Load();
        // The gradients as the sample data holds them.
        namespace fs = std::filesystem;
        fs::create_directories(shaders.Mounts().Data() / "misc");
        for (const char* name : {"reflection.tex", "ireflection.tex"}) {
            fs::copy_file(fs::path(VELKOR_BINARY_DIR) / "pcdata" / "misc" / name, shaders.Mounts().Data() / "misc" / name,
                          fs::copy_options::overwrite_existing);
        }
        GameTargets::Create();
        ASSERT_NE(GameTargets::shared, nullptr);
        SetInt("game/weather", 2);
        SetInt("camera/num_cameras", 2);
        SetInt("vmode/current/stencil_bits", 8);
        Reflections::Load();
        ASSERT_TRUE(Reflections::Enabled());
        Track::current = &track;
    }
    void TearDown() override {
        ScreenCopy::Forget();
        Track::current = nullptr;
        for (RenderTarget*& t : GameTargets::targets) t = nullptr;
        GameTargets::shared = nullptr;
        GameTargets::coordinateMap = nullptr;
        GameTargets::droplet = nullptr;
    }
    // Clears the whole reflection target to black.
    void ClearTarget() {
        IDirect3DDevice9* d = Device::device;
        IDirect3DSurface9 *old = nullptr, *oldDepth = nullptr, *surface = nullptr;
        d->GetRenderTarget(0, &old);
        d->GetDepthStencilSurface(&oldDepth);
        ASSERT_TRUE(SUCCEEDED(GameTargets::shared->texture->GetSurfaceLevel(0, &surface)) && surface);
        Device::SetRenderTarget(surface, nullptr);
        surface->Release();
        d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        Device::SetRenderTarget(old, oldDepth);
        if (old) old->Release();
        if (oldDepth) oldDepth->Release();
    }
    // A view in one half of the screen, looking along +z.
    static TrackView HalfView(i32 index) {
        TrackView view;
        view.index = index;
        view.viewX = index == 0 ? 0.0f : 0.5f;
        view.viewY = 0.0f;
        view.viewW = 0.5f;
        view.viewH = 1.0f;
        view.aspect = 0.5f;
        view.fov = 1.0f;
        view.zoom = 1.0f;
        view.position = Vec3(0.0f, 1.0f, 0.0f);
        view.forward = Vec3(0.0f, 0.0f, 1.0f);
        view.up = Vec3(0.0f, 1.0f, 0.0f);
        return view;
    }
    // Draws the view's reflection, then the whole target over the screen;
    // the screen as 0xRRGGBB.
    std::vector<u32> Reflect(const TrackView& view, const char* name) {
        IDirect3DDevice9* d = Device::device;
        d->BeginScene();
        Reflections::Draw(view, nullptr);
        f32 strength = 0.0f;
        Texture* target = Reflections::Target(&strength);
        EXPECT_NE(target, nullptr);
        Render::SetProjectionMatrix(Matrix44::identity);
        Render::SetViewMatrix(Matrix44::identity);
        Render::SetWorldMatrix(Matrix44::identity, 1.0f);
        Device::SetViewport(0.0f, 0.0f, 1.0f, 1.0f);
        Render::SetRenderFlags(0x1102);
        Render::SetPlainState(target, 0);
        GfxTest::DrawScreenQuad();
        d->EndScene();
        d->Present(nullptr, nullptr, nullptr, nullptr);
        std::vector<u32> frame = GfxTest::ReadFront(d, kWidth, kHeight);
        std::vector<u8> rgba(frame.size() * 4);
        for (size_t k = 0; k < frame.size(); ++k) {
            frame[k] &= 0xFFFFFF;
            rgba[4 * k] = u8(frame[k] >> 16);
            rgba[4 * k + 1] = u8(frame[k] >> 8);
            rgba[4 * k + 2] = u8(frame[k]);
            rgba[4 * k + 3] = 255;
        }
        Gfx::WritePng(std::string("reflection_") + name + ".png", kWidth, kHeight, rgba);
        return frame;
    }

    TestSupport::TweakValuesGuard guard{"game/", "camera/", "vmode/current/", "track/sky/", "display/reflection/"};
    GfxTest::ShaderData shaders;
    Track track;
};

bool NearSky(u32 pixel) {
    const i32 r = i32(pixel >> 16), g = i32((pixel >> 8) & 0xFF), b = i32(pixel & 0xFF);
    return std::abs(r - 200) <= 8 && std::abs(g - 60) <= 8 && std::abs(b - 30) <= 8;
}

TEST_F(ReflectionsGl, EachOfTwoViewsFillsTheWholeTarget) {
    // Without a screen copy or a sky mesh the reflection is the sky's colour.
    SetInt("track/sky/r", 200);
    SetInt("track/sky/g", 60);
    SetInt("track/sky/b", 30);
    for (i32 index = 1; index >= 0; --index) {
        ClearTarget();
        const std::vector<u32> shown = Reflect(HalfView(index), index == 0 ? "view0" : "view1");
        ASSERT_EQ(shown.size(), size_t(kWidth) * kHeight);
        // The target's left, middle and right: none of it is left from
        // before (black) or from another view.
        for (u32 x : {10u, 160u, 320u, 480u, 630u}) {
            for (u32 y : {10u, 240u, 470u}) {
                EXPECT_TRUE(NearSky(shown[y * kWidth + x])) << "view " << index << " at " << x << "," << y
                                                            << std::hex << " " << shown[y * kWidth + x];
            }
        }
    }
}

// Filled from the screen copy (a white picture, the sky white), the target
// holds the picture and, in its alpha, the strength times the gradient by
// where each of its rows comes from in the picture: a level view with the
// horizon at the middle shows the picture's top in the target's top row
// (none) down to its bottom in the bottom row (full). The target laid over
// black by its alpha shows the alpha; pixel shaders on and off alike.
TEST_F(ReflectionsGl, TheFadeRunsFromNoneAtTheTopToFullAtTheBottom) {
    TestSupport::TweakValuesGuard dx{"dx/pixel_shader"};
    SetInt("track/sky/r", 255);
    SetInt("track/sky/g", 255);
    SetInt("track/sky/b", 255);
    SetInt("camera/num_cameras", 1);
    ScreenCopy::Create();
    ASSERT_NE(ScreenCopy::Target(), nullptr);
    IDirect3DDevice9* d = Device::device;
    TrackView view = HalfView(0);
    view.viewW = 1.0f;
    view.aspect = 0.75f;
    for (const bool shaded : {true, false}) {
        SCOPED_TRACE(shaded ? "pixel shaders" : "no pixel shaders");
        TweakRegistry::Find("dx/pixel_shader")->SetFromText(shaded ? "1" : "0", false);
        Reflections::Load();
        ASSERT_TRUE(Reflections::Enabled());
        d->BeginScene();
        d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFFu, 1.0f, 0);
        ASSERT_TRUE(ScreenCopy::Capture());
        ClearTarget();
        Reflections::Draw(view, nullptr);
        f32 strength = 0.0f;
        Texture* target = Reflections::Target(&strength);
        ASSERT_NE(target, nullptr);
        EXPECT_GT(strength, 0.8f);
        // Shown through the pixel shaders either way.
        TweakRegistry::Find("dx/pixel_shader")->SetFromText("1", false);
        d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        Render::SetProjectionMatrix(Matrix44::identity);
        Render::SetViewMatrix(Matrix44::identity);
        Render::SetWorldMatrix(Matrix44::identity, 1.0f);
        Device::SetViewport(0.0f, 0.0f, 1.0f, 1.0f);
        Render::SetRenderFlags(0x1102 | RenderFlags::BlendMode(1));
        Render::SetPlainState(target, 0);
        GfxTest::DrawScreenQuad();
        d->EndScene();
        d->Present(nullptr, nullptr, nullptr, nullptr);
        const std::vector<u32> shown = GfxTest::ReadFront(d, kWidth, kHeight);
        std::vector<u8> rgba(shown.size() * 4);
        for (size_t k = 0; k < shown.size(); ++k) {
            for (int c = 0; c < 3; ++c) rgba[4 * k + size_t(c)] = u8(shown[k] >> (16 - 8 * c));
            rgba[4 * k + 3] = 255;
        }
        Gfx::WritePng(std::string("reflection_fade_") + (shaded ? "shaded" : "plain") + ".png", kWidth, kHeight, rgba);
        // Each row's level against the gradient's: strength x the row's
        // place down the target (the horizon a hundredth up the view).
        i32 previous = -1;
        for (u32 y = 24; y < kHeight; y += 48) {
            const i32 level = i32((shown[y * kWidth + kWidth / 2] >> 8) & 0xFF);
            const f32 place = (f32(y) + 0.5f) / f32(kHeight) - 0.01f;
            EXPECT_NEAR(f32(level), strength * 255.0f * std::fmax(0.0f, place), 12.0f) << "row " << y;
            EXPECT_GE(level, previous) << "row " << y;
            previous = level;
        }
        EXPECT_LT(i32((shown[2 * kWidth + kWidth / 2] >> 8) & 0xFF), 10) << "none at the top";
        EXPECT_GT(i32((shown[(kHeight - 3) * kWidth + kWidth / 2] >> 8) & 0xFF), 200) << "full at the bottom";
    }
}

}  // namespace reflections_gl_test
