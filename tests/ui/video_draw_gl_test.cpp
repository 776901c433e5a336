// The video player's sprite through the OpenGL device: the clip's current
// frame fills the screen, its code cells read back from the picture at the
// places the texture rectangle puts them, at the brightness asked for; a
// movie that failed to open draws nothing.
#include <string>
#include <vector>

#include "graphics/render_flags.h"
#include "ui/video_player.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/graphics/shader_data.h"
#include "tests/platform/gfx_fixture.h"
#include "tools/video/movie_writer.h"
#include "ui/draw_2d.h"

namespace video_draw_gl {

constexpr u32 kWidth = 640, kHeight = 480;

class VideoDrawGl : public GfxTest::GraphicsTest {
protected:
    void SetUp() override {
        if (!rig.StartGl()) GTEST_SKIP() << "no OpenGL 4.5 context";
        Vmode::requested.width.Set(i32(kWidth));
        Vmode::requested.height.Set(i32(kHeight));
        Vmode::requested.windowed.Set(true);
        ASSERT_TRUE(Device::SetVideoMode());
        wide = Vmode::current.widescreen.Get();
        Vmode::current.widescreen.Set(false);
        shaders.Load();
        std::vector<u8> clip;
        std::string error;
        ASSERT_TRUE(Movie::EncodeTestClip(Movie::ClipShape{}, &clip, &error)) << error;
        shaders.Mounts().Put("pcdata/videos/clip.vid", std::string(clip.begin(), clip.end()));
        VideoPlayer::Init();
    }
    void TearDown() override {
        VideoPlayer::Shutdown();
        VideoPlayer::SetFlags(255, 0);
        Ui2D::Reset();
        Vmode::current.widescreen.Set(wide);
    }
    // One frame with the video drawn over black.
    std::vector<u32> Frame() {
        IDirect3DDevice9* d = Device::device;
        EXPECT_EQ(d->BeginScene(), D3D_OK);
        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        Render::ResetStates();
        Render::DiscardDynamicVertices();
        Render::ResetShaderState();
        Render::ResetPixelShaderState();
        Ui2D::SetOrtho43();
        Ui2D::Reset();
        Render::SetRenderFlags(0x1002u);
        VideoPlayer::Draw();
        d->EndScene();
        d->Present(nullptr, nullptr, nullptr, nullptr);
        return GfxTest::ReadFront(d, kWidth, kHeight);
    }
    // The screen pixel showing texel (tx, ty) of a whole-screen sprite.
    static u32 At(const std::vector<u32>& frame, f32 tx, f32 ty) {
        f32 u0, v0, u1, v1;
        VideoPlayer::TextureRect(320, 240, &u0, &v0, &u1, &v1);
        const f32 x = (tx / 1024.0f - u0) / (u1 - u0) * f32(kWidth);
        const f32 y = (ty / 512.0f - v0) / (v1 - v0) * f32(kHeight);
        return frame.at(u32(y) * kWidth + u32(x));
    }
    // The number the code cells show; -1 when a cell is neither clearly on
    // nor off for a white of the given level.
    static int Shown(const std::vector<u32>& frame, int white) {
        int value = 0;
        for (u32 i = 0; i < Movie::kCodeCells; ++i) {
            const f32 tx = f32(Movie::CellCentreX(320, i)) + 0.5f, ty = f32(Movie::CellCentreY()) + 0.5f;
            const int green = int((At(frame, tx, ty) >> 8) & 0xFF);
            if (std::abs(green - white) < 24) {
                value = value * 2 + 1;
            } else if (green < 24) {
                value = value * 2;
            } else {
                return -1;
            }
        }
        return value;
    }
    GfxTest::ShaderData shaders;
    bool wide = false;
};

TEST_F(VideoDrawGl, TheCurrentFrameFillsTheScreenAtTheAskedBrightness) {
    VideoPlayer::Open("video|clip.vid", false);
    ASSERT_TRUE(VideoPlayer::IsOpen());
    for (int i = 0; i < 24; ++i) VideoPlayer::Decode();
    std::vector<u32> frame = Frame();
    EXPECT_EQ(Shown(frame, 255), 9);
    // The colour bars along the bottom: the first grey, the last red.
    const u32 grey = At(frame, 20.0f, 230.0f), red = At(frame, 300.0f, 230.0f);
    EXPECT_NEAR(int((grey >> 8) & 0xFF), 0xC0, 12);
    EXPECT_NEAR(int((red >> 16) & 0xFF), 0xC0, 12);
    EXPECT_LT(int((red >> 8) & 0xFF), 24);
    // Half brightness halves the picture.
    VideoPlayer::SetFlags(128, 0);
    for (int i = 0; i < 12; ++i) VideoPlayer::Decode();
    frame = Frame();
    EXPECT_EQ(Shown(frame, 128), 14);
}

TEST_F(VideoDrawGl, AMovieThatFailedToOpenDrawsNothing) {
    VideoPlayer::Open("video|missing.vid", false);
    const std::vector<u32> frame = Frame();
    for (u32 y : {10u, 240u, 470u})
        for (u32 x : {10u, 320u, 630u}) EXPECT_EQ(frame.at(y * kWidth + x) & 0xFFFFFF, 0u) << x << "," << y;
}

}  // namespace video_draw_gl
