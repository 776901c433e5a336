// The mosaic and kaleidoscope cheats through the OpenGL device: a known view
// picture (four coloured quadrants) is drawn into the scene target and
// composed through the coordinate map. The mosaic's tiles show the quadrants
// swapped with the middle band upright; without the track's drawer the
// composition keeps the plain copy. The pictures are written to
// "view_fx_*.png" in the working folder for a person to look at.
#include <cmath>
#include <string>
#include <vector>

#include "core/shell/app.h"
#include "core/shell/game_flags.h"
#include "core/shell/main_loop.h"
#include "core/shell/render_view.h"
#include "graphics/effects/view_drawers.h"
#include "graphics/game_targets.h"
#include "graphics/render_target.h"
#include "platform/gfx/png_writer.h"
#include "tests/graphics/cheat_switches.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/graphics/shader_data.h"
#include "tests/platform/gfx_fixture.h"
#include "track/effects/haze_grid.h"
#include "track/effects/view_fx.h"
#include "core/tweak/tweak_kinds.h"
#include <bit>

namespace view_fx_gl {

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

u32 Rgb(u32 pixel) { return pixel & 0xFFFFFF; }

bool Near(u32 got, u32 want, i32 tolerance = 12) {
    for (u32 shift : {0u, 8u, 16u}) {
        const i32 a = i32((got >> shift) & 0xFF), b = i32((want >> shift) & 0xFF);
        if (std::abs(a - b) > tolerance) return false;
    }
    return true;
}

class ViewFxGl : public GfxTest::GraphicsTest {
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
        map.Init(256, 256, false, 0, false, false);
        ASSERT_NE(map.texture, nullptr);
        GameTargets::coordinateMap = &map;
        MainLoop::render = QuadrantScene;
        MainLoop::frameRender = QuadrantScene;
        App::active = 1;
        Dx::pixelShader.Set(true);
        savedFlags = Game::flags;
        savedStep = MainLoop::stepCount;
        Game::flags = 0;
        ViewFx::ResetOscillators();
        ViewFx::Register();
    }
    void TearDown() override {
        MainLoop::render = nullptr;
        MainLoop::frameRender = nullptr;
        App::active = 0;
        RenderView::Reset();
        Game::flags = savedFlags;
        MainLoop::stepCount = savedStep;
        Render::viewDrawers = Render::ViewDrawers{};
        GameTargets::coordinateMap = nullptr;
        map.OnDeviceLost();
        ViewFx::ResetOscillators();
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
        Gfx::WritePng(std::string("view_fx_") + name + ".png", kWidth, kHeight, rgba);
        return frame;
    }
    static u32 At(const std::vector<u32>& frame, u32 x, u32 y) { return Rgb(frame.at(y * kWidth + x)); }

    GfxTest::ShaderData shaders;
    RenderTarget map;
    u32 savedFlags = 0;
    i32 savedStep = 0;
    struct Cheat {
        TweakEnum& var;
        explicit Cheat(const char* path) : var(GfxTest::CheatSwitch(path)) { var.Set(0u); }
        ~Cheat() { var.Set(0u); }
        void Set(bool on) { GfxTest::SetCheat(var, on); }
    };
    Cheat mosaic{"cheats/render/mosaic"};
    Cheat kaleidoscope{"cheats/render/kalidescope"};
};

TEST_F(ViewFxGl, MosaicTilesShowTheQuadrantsSwappedWithTheMiddleUpright) {
    mosaic.Set(true);
    const std::vector<u32> frame = Frame("mosaic");
    // The middle tile lies over the view's centre, a quarter of the view's
    // height wide and an eighth tall (60 x 30 of a view 240 tall: 120 x 60
    // pixels here): its corners show the opposite quadrants, its middle band
    // the picture as it is.
    constexpr u32 kTileW = 120, kTileH = 60;
    const u32 x0 = kWidth / 2 - kTileW / 2, y0 = kHeight / 2 - kTileH / 2;
    struct Probe {
        f32 u, v;
        u32 want;
        const char* what;
    };
    for (const Probe& p : {Probe{0.15f, 0.12f, kYellow, "top-left shows bottom-right"},
                           Probe{0.85f, 0.12f, kBlue, "top-right shows bottom-left"},
                           Probe{0.15f, 0.88f, kGreen, "bottom-left shows top-right"},
                           Probe{0.85f, 0.88f, kRed, "bottom-right shows top-left"},
                           Probe{0.15f, 0.42f, kRed, "the band's upper left is upright"},
                           Probe{0.85f, 0.58f, kYellow, "the band's lower right is upright"}}) {
        const u32 x = x0 + u32(p.u * f32(kTileW)), y = y0 + u32(p.v * f32(kTileH));
        EXPECT_TRUE(Near(At(frame, x, y), p.want)) << p.what << ": " << std::hex << At(frame, x, y);
        // The tile to the right is its mirror image.
        const u32 mx = x0 + kTileW + u32((1.0f - p.u) * f32(kTileW));
        EXPECT_TRUE(Near(At(frame, mx, y), p.want)) << p.what << " (mirrored): " << std::hex << At(frame, mx, y);
    }
}

TEST_F(ViewFxGl, KaleidoscopeDrawsTheMapAndMovesWithTheSteps) {
    kaleidoscope.Set(true);
    MainLoop::stepCount = 1000;
    ViewFx::lastUpdateStep = 1000;
    const std::vector<u32> first = Frame("kaleidoscope");
    // Every pixel shows one of the picture's colours; the four all appear.
    u32 seen[4] = {};
    const u32 colours[4] = {kRed, kGreen, kBlue, kYellow};
    for (u32 y = 0; y < kHeight; y += 4) {
        for (u32 x = 0; x < kWidth; x += 4) {
            for (u32 c = 0; c < 4; ++c) seen[c] += Near(At(first, x, y), colours[c]) ? 1 : 0;
        }
    }
    for (u32 c = 0; c < 4; ++c) EXPECT_GT(seen[c], 100u) << c;
    // A plain copy would show the top-left quadrant red over a quarter of
    // the view: the kaleidoscope's tiles break it up.
    u32 redInTopLeft = 0;
    for (u32 y = 0; y < 240; y += 4)
        for (u32 x = 0; x < 320; x += 4) redInTopLeft += Near(At(first, x, y), kRed) ? 1 : 0;
    EXPECT_LT(redInTopLeft, 80u * 60u * 3u / 4u);
    // Some steps later the oscillators have moved the picture.
    for (i32 k = 0; k < 8 * 40; ++k) {
        MainLoop::stepCount += 1;
        ViewFx::MapAlphas alphas{};
        f32 turn = 0.0f;
        ViewFx::Motion(true, MainLoop::stepCount, &alphas, &turn);
        ViewFx::lastUpdateStep = MainLoop::stepCount;
    }
    const std::vector<u32> later = Frame("kaleidoscope_later");
    u32 changed = 0;
    for (size_t k = 0; k < first.size(); k += 16) changed += Rgb(first[k]) != Rgb(later[k]) ? 1 : 0;
    EXPECT_GT(changed, first.size() / 16 / 20);
}

TEST_F(ViewFxGl, WithoutTheDrawerOrPixelShadersTheViewIsCopiedPlain) {
    mosaic.Set(true);
    struct Case {
        bool drawer, pixelShaders;
    };
    for (const Case& c : {Case{false, true}, Case{true, false}}) {
        Render::viewDrawers.mapped = c.drawer ? ViewFx::DrawMapped : nullptr;
        Dx::pixelShader.Set(c.pixelShaders);
        const std::vector<u32> frame = Frame("plain");
        // Below the banner's band, where the banner would fade.
        EXPECT_TRUE(Near(At(frame, 100, 300), kBlue, 16)) << c.drawer << std::hex << " " << At(frame, 100, 300);
        EXPECT_TRUE(Near(At(frame, 500, 400), kYellow, 16)) << c.drawer;
        if (c.pixelShaders) {
            EXPECT_TRUE(Near(At(frame, 100, 100), kRed, 4));
            EXPECT_TRUE(Near(At(frame, 500, 100), kGreen, 4));
        }
    }
}

TEST_F(ViewFxGl, AViewInHazeIsDrawnAsTheGridWithItsEdgesInPlace) {
    HazeGrid::Register();
    Haze::showGrid.Set(true);
    auto hazyView = [] {
        RenderView::Reset();
        RenderView* view = RenderView::Add();
        view->words[1] = std::bit_cast<u32>(1.0f);
        view->words[2] = std::bit_cast<u32>(0.5f);
        view->words[3] = std::bit_cast<u32>(3.0f);
    };
    hazyView();
    const std::vector<u32> grid = Frame("haze_grid");
    Haze::showGrid.Set(false);
    hazyView();
    const std::vector<u32> haze = Frame("haze");
    // Shown, the cells darken the picture by their alpha: most near the
    // middle of the focus row, not at all at the left and right edges.
    const u32 middle = At(grid, 300, 250), edge = At(grid, 2, 300);
    EXPECT_LT(middle & 0xFF, 180u) << std::hex << middle;
    EXPECT_TRUE(Near(edge, kBlue, 16)) << std::hex << edge;
    // Drawn, the edges keep the picture and the rows without weight too.
    EXPECT_TRUE(Near(At(haze, 2, 100), kRed, 16));
    EXPECT_TRUE(Near(At(haze, 637, 400), kYellow, 16));
    EXPECT_TRUE(Near(At(haze, 160, 10), kRed, 16));
}

// The quadrants turned over: top-left yellow, bottom-right red.
void TurnedScene() {
    IDirect3DDevice9* d = Device::device;
    const D3DRECT tl{0, 0, 320, 240}, tr{320, 0, 640, 240}, bl{0, 240, 320, 480}, br{320, 240, 640, 480};
    d->Clear(1, &tl, D3DCLEAR_TARGET, 0xFF000000 | kYellow, 1.0f, 0);
    d->Clear(1, &tr, D3DCLEAR_TARGET, 0xFF000000 | kBlue, 1.0f, 0);
    d->Clear(1, &bl, D3DCLEAR_TARGET, 0xFF000000 | kGreen, 1.0f, 0);
    d->Clear(1, &br, D3DCLEAR_TARGET, 0xFF000000 | kRed, 1.0f, 0);
}

TEST_F(ViewFxGl, TheHazeMixesThePreviousFrameWhereItFades) {
    HazeGrid::Register();
    Haze::prevFrame.Set(true);
    auto hazyView = [] {
        RenderView::Reset();
        RenderView* view = RenderView::Add();
        view->words[1] = std::bit_cast<u32>(1.0f);
        view->words[2] = std::bit_cast<u32>(0.5f);
        view->words[3] = std::bit_cast<u32>(3.0f);
    };
    hazyView();
    Frame("haze_before");
    MainLoop::render = MainLoop::frameRender = TurnedScene;
    hazyView();
    const std::vector<u32> mixed = Frame("haze_mixed");
    Haze::prevFrame.Set(false);
    hazyView();
    const std::vector<u32> alone = Frame("haze_alone");
    // Just left of the middle above the focus row: the red of the frame
    // before under this frame's yellow turns it orange; alone it stays
    // nearly yellow.
    const u32 m = At(mixed, 300, 225), a = At(alone, 300, 225);
    EXPECT_LT(i32(m >> 8 & 0xFF), i32(a >> 8 & 0xFF) - 30) << std::hex << m << " " << a;
    EXPECT_GT(i32(m >> 16), 0xC0) << std::hex << m;
    EXPECT_LT(i32(m & 0xFF), 0x60) << std::hex << m;
    // The edges and the rows without haze show this frame alone.
    EXPECT_TRUE(Near(At(mixed, 2, 100), kYellow, 16)) << std::hex << At(mixed, 2, 100);
    EXPECT_TRUE(Near(At(mixed, 637, 400), kRed, 16)) << std::hex << At(mixed, 637, 400);
    EXPECT_TRUE(Near(At(mixed, 160, 10), kYellow, 16));
}

}  // namespace view_fx_gl
