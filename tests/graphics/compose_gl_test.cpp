// The "special" multisample mode through the OpenGL device: the scene is
// drawn into the scene target and composed onto the back buffer, one quad a
// view through the dynamic vertex rings and the "tex_gouraudalpha_rgb"
// pixel shader, at the brightness the view's colour scale asks for.
#include <vector>

#include "core/shell/app.h"
#include "core/shell/main_loop.h"
#include "core/shell/render_view.h"
#include "graphics/render_target.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/graphics/shader_data.h"
#include "tests/platform/gfx_fixture.h"

namespace {

// The survey limits the screen to the adapter's modes, 640 x 480 the least.
constexpr u32 kComposeWidth = 640, kComposeHeight = 480;

// The scene: white on the left half of the screen, a dark blue-grey on the right.
void ComposeTestScene() {
    IDirect3DDevice9* d = Device::device;
    const D3DRECT left{0, 0, 320, 480}, right{320, 0, 640, 480};
    d->Clear(1, &left, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
    d->Clear(1, &right, D3DCLEAR_TARGET, 0xFF406080, 1.0f, 0);
}

class ComposeGl : public GfxTest::GraphicsTest {
protected:
    void SetUp() override {
        if (!rig.StartGl()) GTEST_SKIP() << "no OpenGL 4.5 context";
        Vmode::requested.width.Set(i32(kComposeWidth));
        Vmode::requested.height.Set(i32(kComposeHeight));
        ASSERT_EQ(Vmode::requested.width.value, i32(kComposeWidth));
        Vmode::requested.windowed.Set(true);
        Vmode::requested.multisamples.Set(Vmode::kSpecial);
        ASSERT_TRUE(Device::SetVideoMode());
        ASSERT_NE(Device::sceneTarget, nullptr);
        shaders.Load();
        MainLoop::render = ComposeTestScene;
        MainLoop::frameRender = ComposeTestScene;
        App::active = 1;
    }
    void TearDown() override {
        MainLoop::render = nullptr;
        MainLoop::frameRender = nullptr;
        App::active = 0;
        RenderView::Reset();
    }
    GfxTest::ShaderData shaders;
    std::vector<u32> Frame() {
        Render::RenderFrame(true);
        return GfxTest::ReadFront(Device::device, kComposeWidth, kComposeHeight);
    }
};

u32 ComposedAt(const std::vector<u32>& frame, u32 x, u32 y) { return frame.at(y * kComposeWidth + x); }

// Channel by channel within one step (the doubled 128 is 256/255 of the texel).
::testing::AssertionResult ComposedNear(u32 got, u32 want) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = int((got >> shift) & 0xFF), b = int((want >> shift) & 0xFF);
        if (a - b > 1 || b - a > 1) {
            return ::testing::AssertionFailure() << std::hex << "got " << got << ", want " << want;
        }
    }
    return ::testing::AssertionSuccess();
}

TEST_F(ComposeGl, AViewAtFullScaleShowsTheSceneAsDrawn) {
    const std::vector<u32> frame = Frame();
    ASSERT_EQ(frame.size(), size_t(kComposeWidth) * kComposeHeight);
    for (u32 y : {2u, 240u, 477u}) {
        EXPECT_TRUE(ComposedNear(ComposedAt(frame, 2, y), 0xFFFFFFFF)) << y;
        EXPECT_TRUE(ComposedNear(ComposedAt(frame, 317, y), 0xFFFFFFFF)) << y;
        EXPECT_TRUE(ComposedNear(ComposedAt(frame, 322, y), 0xFF406080)) << y;
        EXPECT_TRUE(ComposedNear(ComposedAt(frame, 637, y), 0xFF406080)) << y;
    }
}

TEST_F(ComposeGl, EachViewTakesItsOwnColourScale) {
    // Two views side by side: the left at full scale, the right dimmed per channel.
    RenderView::Reset();
    RenderView* left = RenderView::Add();
    RenderView* right = RenderView::Add();
    ASSERT_TRUE(left && right);
    left->w = 0.5f;
    right->x = 0.5f;
    right->w = 0.5f;
    right->r = 1.0f;
    right->g = 0.5f;
    right->b = 0.25f;
    const std::vector<u32> frame = Frame();
    ASSERT_EQ(frame.size(), size_t(kComposeWidth) * kComposeHeight);
    // 0x40 0x60 0x80 scaled by 1, 0.5 and 0.25.
    EXPECT_TRUE(ComposedNear(ComposedAt(frame, 100, 200), 0xFFFFFFFF));
    EXPECT_TRUE(ComposedNear(ComposedAt(frame, 500, 200), 0xFF403020));
}

}  // namespace
