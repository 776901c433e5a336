// The pop video cheat through the OpenGL device: a known view picture (four
// coloured quadrants) drawn into the scene target and composed with a
// chosen look. The pictures are written to "pop_*.png" in the working
// folder for a person to look at.
#include <cmath>
#include <string>
#include <vector>

#include "core/shell/app.h"
#include "core/shell/game_flags.h"
#include "core/shell/main_loop.h"
#include "core/shell/render_view.h"
#include "graphics/effects/view_drawers.h"
#include "platform/gfx/png_writer.h"
#include "tests/graphics/cheat_switches.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/graphics/shader_data.h"
#include "tests/platform/gfx_fixture.h"
#include "track/effects/pop_video.h"

namespace pop_gl {

constexpr u32 kWidth = 640, kHeight = 480;
// Top-left, top-right, bottom-left, bottom-right.
constexpr u32 kRed = 0xE02020, kGreen = 0x20C020, kBlue = 0x2040E0, kYellow = 0xE0E020;

void QuadrantScene() {
    IDirect3DDevice9* d = Device::device;
    const D3DRECT tl{0, 0, 320, 240}, tr{320, 0, 640, 240}, bl{0, 240, 320, 480}, br{320, 240, 640, 480};
    d->Clear(1, &tl, D3DCLEAR_TARGET, 0xFF000000 | kRed, 1.0f, 0);
    d->Clear(1, &tr, D3DCLEAR_TARGET, 0xFF000000 | kGreen, 1.0f, 0);
    d->Clear(1, &bl, D3DCLEAR_TARGET, 0xFF000000 | kBlue, 1.0f, 0);
    d->Clear(1, &br, D3DCLEAR_TARGET, 0xFF000000 | kYellow, 1.0f, 0);
}

// The quadrants with a white bar down the red one, x 200 to 240.
void BarScene() {
    QuadrantScene();
    const D3DRECT bar{200, 0, 240, 240};
    Device::device->Clear(1, &bar, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
}

u32 Rgb(u32 pixel) { return pixel & 0xFFFFFF; }

bool Near(u32 got, u32 want, i32 tolerance = 12) {
    for (u32 shift : {0u, 8u, 16u}) {
        const i32 a = i32((got >> shift) & 0xFF), b = i32((want >> shift) & 0xFF);
        if (std::abs(a - b) > tolerance) return false;
    }
    return true;
}

// The first look count from `from` whose split layout for view 0 is
// `layout` and which does not open from the centre.
i32 CountWithLayout(i32 layout, i32 from = 1) {
    for (i32 n = from;; ++n)
        if (Pop::SplitLayout(u32(n)) == layout && (n & 7) != 0) return n;
}

class PopGl : public GfxTest::GraphicsTest {
protected:
    void SetUp() override {
        if (!rig.StartGl()) GTEST_SKIP() << "no OpenGL 4.5 context";
        Vmode::requested.width.Set(i32(kWidth));
        Vmode::requested.height.Set(i32(kHeight));
        Vmode::requested.windowed.Set(true);
        Vmode::requested.multisamples.Set(Vmode::kSpecial);
        ASSERT_TRUE(Device::SetVideoMode());
        ASSERT_NE(Device::sceneTarget, nullptr);
        shaders.Load();
        MainLoop::render = QuadrantScene;
        MainLoop::frameRender = QuadrantScene;
        App::active = 1;
        Dx::pixelShader.Set(true);
        savedFlags = Game::flags;
        savedState = Pop::state;
        Game::flags = Game::kFlagRaceRunning;
        Pop::state = Pop::State{};
        Pop::state.effectTimer = 100;
        Pop::Register();
        pop.Set(true);
    }
    void TearDown() override {
        MainLoop::render = nullptr;
        MainLoop::frameRender = nullptr;
        App::active = 0;
        RenderView::Reset();
        Game::flags = savedFlags;
        Pop::state = savedState;
        Render::viewDrawers = Render::ViewDrawers{};
    }
    std::vector<u32> Frame(const char* name) {
        Render::RenderFrame(true);
        std::vector<u32> frame = GfxTest::ReadFront(Device::device, kWidth, kHeight);
        std::vector<u8> rgba(frame.size() * 4);
        for (size_t k = 0; k < frame.size(); ++k) {
            rgba[4 * k] = u8(frame[k] >> 16);
            rgba[4 * k + 1] = u8(frame[k] >> 8);
            rgba[4 * k + 2] = u8(frame[k]);
            rgba[4 * k + 3] = 255;
        }
        Gfx::WritePng(std::string("pop_") + name + ".png", kWidth, kHeight, rgba);
        return frame;
    }
    static u32 At(const std::vector<u32>& frame, u32 x, u32 y) { return Rgb(frame.at(y * kWidth + x)); }
    void Look(bool shift, bool matrix, bool split) { Pop::state.looks[0] = Pop::Look{shift, matrix, split, false}; }

    GfxTest::ShaderData shaders;
    u32 savedFlags = 0;
    Pop::State savedState;
    struct Cheat {
        TweakEnum& var;
        explicit Cheat(const char* path) : var(GfxTest::CheatSwitch(path)) { var.Set(0u); }
        ~Cheat() { var.Set(0u); }
        void Set(bool on) { GfxTest::SetCheat(var, on); }
    };
    Cheat pop{"cheats/render/pop_video"};
};

TEST_F(PopGl, LayoutZeroIsMirroredAboutTheCentreLineAndShowsTheLeftTwoThirds) {
    Look(false, false, true);
    Pop::state.effectCount = CountWithLayout(0);
    const std::vector<u32> frame = Frame("layout0");
    // The left panel shows u 0 .. 0.666: red up to x 240, green after.
    EXPECT_TRUE(Near(At(frame, 100, 100), kRed)) << std::hex << At(frame, 100, 100);
    EXPECT_TRUE(Near(At(frame, 290, 100), kGreen)) << std::hex << At(frame, 290, 100);
    EXPECT_TRUE(Near(At(frame, 100, 400), kBlue));
    EXPECT_TRUE(Near(At(frame, 290, 400), kYellow));
    u32 asymmetric = 0, total = 0;
    for (u32 y = 4; y < kHeight; y += 8) {
        for (u32 x = 2; x < kWidth / 2 - 4; x += 8) {
            asymmetric += Near(At(frame, x, y), At(frame, kWidth - 1 - x, y), 16) ? 0 : 1;
            ++total;
        }
    }
    EXPECT_LT(asymmetric, total / 50) << "of " << total;
    // The picture's right third (green beyond u 0.666, x > 426) is nowhere:
    // the plain copy would show green at the top right.
    EXPECT_TRUE(Near(At(frame, 600, 100), kRed)) << std::hex << At(frame, 600, 100);
}

TEST_F(PopGl, TheFourQuadrantAndNineCellLayoutsMirrorTheirPieces) {
    Look(false, false, true);
    Pop::state.effectCount = CountWithLayout(2);
    const std::vector<u32> quads = Frame("layout2");
    // Each quadrant shows the top-left 0.666 x 0.8 piece, mirrored so the
    // corners of the view show its top-left colour.
    EXPECT_TRUE(Near(At(quads, 10, 10), kRed));
    EXPECT_TRUE(Near(At(quads, 630, 10), kRed));
    EXPECT_TRUE(Near(At(quads, 10, 470), kRed));
    EXPECT_TRUE(Near(At(quads, 630, 470), kRed));
    EXPECT_TRUE(Near(At(quads, 310, 230), kYellow)) << std::hex << At(quads, 310, 230);
    Pop::state.effectCount = CountWithLayout(3);
    const std::vector<u32> cells = Frame("layout3");
    // The centre cell is upright; the top-left cell is turned both ways.
    EXPECT_TRUE(Near(At(cells, 220, 170), kRed)) << std::hex << At(cells, 220, 170);
    EXPECT_TRUE(Near(At(cells, 420, 310), kYellow));
    EXPECT_TRUE(Near(At(cells, 10, 10), kYellow)) << std::hex << At(cells, 10, 10);
    EXPECT_TRUE(Near(At(cells, 205, 150), kRed));
}

TEST_F(PopGl, TwoColouredCopiesFadeAcrossTheView) {
    Look(false, false, true);
    Pop::state.effectCount = CountWithLayout(4);
    const std::vector<u32> frame = Frame("layout4");
    // At the left edge the warm upright copy alone: no blue at all.
    const u32 left = At(frame, 4, 100), right = At(frame, 635, 100);
    EXPECT_LT(left & 0xFF, 16u) << std::hex << left;
    EXPECT_GT(left >> 16, 200u) << std::hex << left;
    // At the right edge the cool mirrored copy: the top-left red mirrored
    // there, so no red, and the blue of the red's own blue channel doubled.
    EXPECT_LT(right >> 16, 16u) << std::hex << right;
}

TEST_F(PopGl, AnOpeningLooksFirstStepIsOneFlatColour) {
    Look(false, false, false);
    Pop::state.effectCount = 8;
    Pop::state.effectTimer = 0;
    const std::vector<u32> first = Frame("opening");
    u32 differing = 0;
    for (size_t k = 0; k < first.size(); k += 7) differing += Rgb(first[k]) != Rgb(first[0]) ? 1 : 0;
    EXPECT_EQ(differing, 0u) << std::hex << Rgb(first[0]);
    // Halfway the picture is magnified about its centre.
    Pop::state.effectTimer = 12;
    const std::vector<u32> later = Frame("opening_later");
    EXPECT_TRUE(Near(At(later, 100, 100), kRed));
    EXPECT_TRUE(Near(At(later, 540, 380), kYellow));
}

TEST_F(PopGl, TheColourMatrixRecoloursThePicture) {
    Look(false, true, false);
    Pop::state.effectCount = 3;
    const std::vector<u32> frame = Frame("matrix");
    f32 m[3][3];
    Pop::ColourMatrix(3, m);
    // The red quadrant through the matrix: each output channel is the
    // matrix row times the input colour.
    const f32 in[3] = {224.0f, 32.0f, 32.0f};
    const u32 got = At(frame, 100, 100);
    for (i32 row = 0; row < 3; ++row) {
        f32 want = m[row][0] * in[0] + m[row][1] * in[1] + m[row][2] * in[2];
        want = want > 255.0f ? 255.0f : want;
        const f32 have = f32((got >> (16 - 8 * row)) & 0xFF);
        EXPECT_NEAR(have, want, 8.0f) << "channel " << row << std::hex << " " << got;
    }
}

TEST_F(PopGl, ThePanelShiftMixesThePictureWithItsInsetCopy) {
    MainLoop::render = BarScene;
    MainLoop::frameRender = BarScene;
    Look(true, false, false);
    Pop::state.effectCount = 3;
    // Forty steps into the beat: full alpha and the inset at 10/64, so the
    // second pair shows u 0.156 .. 0.844 across the view.
    Pop::state.beatTimer = 40;
    const std::vector<u32> frame = Frame("shift");
    // The view fills the left 640 texels of the scene target; the second
    // pair is that rectangle inset by 10/64 of the target on every side.
    const f32 d = 10.0f / 64.0f, ub = 640.0f / f32(Device::sceneTargetWidth);
    // Where the second pair reads the bar's middle (texel 220), the first
    // reads the red; at x 220 the first reads the bar and the second the
    // red beyond it: half each.
    const u32 x = u32((220.0f / f32(Device::sceneTargetWidth) - d) / (ub - 2.0f * d) * 640.0f);
    ASSERT_LT(x, 200u);
    const u32 halfway = 0xF08F8F;
    EXPECT_TRUE(Near(At(frame, x, 100), halfway, 16)) << x << std::hex << " " << At(frame, x, 100);
    EXPECT_TRUE(Near(At(frame, 220, 100), halfway, 16)) << std::hex << At(frame, 220, 100);
    // Away from the bar both pairs read the same quadrant.
    EXPECT_TRUE(Near(At(frame, 300, 100), kRed)) << std::hex << At(frame, 300, 100);
    EXPECT_TRUE(Near(At(frame, 500, 400), kYellow)) << std::hex << At(frame, 500, 400);
}

TEST_F(PopGl, ThePanelShiftWithTheColourMatrixRecoloursTheMix) {
    MainLoop::render = BarScene;
    MainLoop::frameRender = BarScene;
    Look(true, true, false);
    Pop::state.beatTimer = 40;
    f32 m[3][3];
    const auto through = [&m](u32 rgb) {
        const f32 in[3] = {f32((rgb >> 16) & 0xFF), f32((rgb >> 8) & 0xFF), f32(rgb & 0xFF)};
        u32 out = 0;
        for (i32 row = 0; row < 3; ++row) {
            const f32 v = m[row][0] * in[0] + m[row][1] * in[1] + m[row][2] * in[2];
            out |= u32(v > 255.0f ? 255.0f : v) << (16 - 8 * row);
        }
        return out;
    };
    // Where one pair reads the bar and the other the red beside it, the
    // matrix recolours their half-and-half mix; away from the bar it
    // recolours the quadrant's own colour.
    const f32 d = 10.0f / 64.0f, ub = 640.0f / f32(Device::sceneTargetWidth);
    const u32 x = u32((220.0f / f32(Device::sceneTargetWidth) - d) / (ub - 2.0f * d) * 640.0f);
    // A look whose matrix tells the mix from the red.
    i32 count = 3;
    for (;; ++count) {
        Pop::ColourMatrix(u32(count), m);
        if (!Near(through(0xF08F8F), through(kRed), 40)) break;
    }
    Pop::state.effectCount = count;
    const std::vector<u32> frame = Frame("shift_matrix");
    const u32 halfway = through(0xF08F8F), red = through(kRed);
    EXPECT_TRUE(Near(At(frame, x, 100), halfway, 16)) << x << std::hex << " " << At(frame, x, 100) << " " << halfway;
    EXPECT_TRUE(Near(At(frame, 220, 100), halfway, 16)) << std::hex << At(frame, 220, 100) << " " << halfway;
    EXPECT_TRUE(Near(At(frame, 300, 100), red, 12)) << std::hex << At(frame, 300, 100) << " " << red;
    EXPECT_TRUE(Near(At(frame, 500, 400), through(kYellow), 12)) << std::hex << At(frame, 500, 400);
}

TEST_F(PopGl, WithoutTheDrawerTheViewIsCopiedPlain) {
    Look(false, false, true);
    Pop::state.effectCount = CountWithLayout(0);
    Render::viewDrawers.pop = nullptr;
    const std::vector<u32> frame = Frame("plain");
    EXPECT_TRUE(Near(At(frame, 100, 100), kRed, 4));
    EXPECT_TRUE(Near(At(frame, 500, 100), kGreen, 4));
}

}  // namespace pop_gl
