// The render cheats' screen passes through the OpenGL device: the scene
// (white on the left half, a dark blue-grey on the right) is drawn into the
// scene target and composed with each cheat on, one picture each. Kill and
// grow colour and the sketch on plain paper are compared with the picture
// worked out here from the pass's colour and constant; edged, emboss and
// toon are checked for what makes them: their marks where the scene has its
// edge and nowhere else.
#include <cmath>
#include <vector>

#include "core/shell/app.h"
#include "core/shell/game_flags.h"
#include "core/shell/main_loop.h"
#include "core/shell/render_view.h"
#include "core/text/text.h"
#include "core/tweak/tweak_kinds.h"
#include "graphics/device_resources.h"
#include "graphics/effects/render_cheats.h"
#include "tests/graphics/cheat_switches.h"
#include "graphics/render_target.h"
#include "graphics/texture.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/graphics/shader_data.h"
#include "tests/platform/gfx_fixture.h"

namespace render_cheats_gl {

using GfxTest::CheatSwitch;
using GfxTest::SetCheat;

constexpr u32 kWidth = 640, kHeight = 480;
constexpr u32 kWhite = 0xFFFFFF, kBlueGrey = 0x406080;

void CheatTestScene() {
    IDirect3DDevice9* d = Device::device;
    const D3DRECT left{0, 0, 320, 480}, right{320, 0, 640, 480};
    d->Clear(1, &left, D3DCLEAR_TARGET, 0xFF000000 | kWhite, 1.0f, 0);
    d->Clear(1, &right, D3DCLEAR_TARGET, 0xFF000000 | kBlueGrey, 1.0f, 0);
}

struct Rgb {
    f32 r, g, b;  // 0..255
};
Rgb Channels(u32 c) { return {f32((c >> 16) & 0xFF), f32((c >> 8) & 0xFF), f32(c & 0xFF)}; }
f32 Grey(const Rgb& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }
f32 Clamp255(f32 v) { return v < 0.0f ? 0.0f : v > 255.0f ? 255.0f : v; }
// The modulate-2x scale of a vertex colour byte.
f32 Scale(i32 byte) { return f32(byte) * 2.0f / 255.0f; }

class RenderCheatsGl : public GfxTest::GraphicsTest {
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
        MainLoop::render = CheatTestScene;
        MainLoop::frameRender = CheatTestScene;
        App::active = 1;
        Dx::pixelShader.Set(true);
        savedFlags = Game::flags;
        Game::flags = Game::kFlagFrontend;
        Render::ResetPaper();
    }
    void TearDown() override {
        MainLoop::render = nullptr;
        MainLoop::frameRender = nullptr;
        App::active = 0;
        RenderView::Reset();
        Game::flags = savedFlags;
        Render::sketchPaper = nullptr;
    }
    std::vector<u32> Frame() {
        Render::RenderFrame(true);
        return GfxTest::ReadFront(Device::device, kWidth, kHeight);
    }
    static Rgb At(const std::vector<u32>& frame, u32 x, u32 y) { return Channels(frame.at(y * kWidth + x)); }

    GfxTest::ShaderData shaders;
    u32 savedFlags = 0;
    // The cheats, all off between tests.
    struct Cheat {
        TweakEnum& var;
        explicit Cheat(const char* path) : var(CheatSwitch(path)) { var.Set(0u); }
        ~Cheat() { var.Set(0u); }
        void Set(bool on) { SetCheat(var, on); }
    };
    Cheat sketch{"cheats/render/sketch"};
    Cheat edged{"cheats/render/edged"};
    Cheat emboss{"cheats/render/emboss"};
    Cheat toon{"cheats/render/toon"};
    Cheat grow{"cheats/render/grow_color"};
    Cheat kill{"cheats/render/kill_color"};
};

::testing::AssertionResult Near(const Rgb& got, const Rgb& want, f32 tolerance = 2.5f) {
    if (std::fabs(got.r - want.r) > tolerance || std::fabs(got.g - want.g) > tolerance ||
        std::fabs(got.b - want.b) > tolerance) {
        return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << "), want ("
                                             << want.r << ", " << want.g << ", " << want.b << ")";
    }
    return ::testing::AssertionSuccess();
}

// Kill colour: towards the grey by the constant; grow colour: away from it
// by 1 + 2 x the constant, clamped; both times the doubled view colour.
Rgb KillOf(u32 scene, f32 k) {
    const Rgb c = Channels(scene);
    const f32 grey = Grey(c), s = Scale(128);
    return {Clamp255((c.r + (grey - c.r) * k) * s), Clamp255((c.g + (grey - c.g) * k) * s),
            Clamp255((c.b + (grey - c.b) * k) * s)};
}
Rgb GrowOf(u32 scene, f32 k) {
    const Rgb c = Channels(scene);
    const f32 grey = Grey(c), s = Scale(128), t = 1.0f + 2.0f * k;
    return {Clamp255(Clamp255(grey + (c.r - grey) * t) * s), Clamp255(Clamp255(grey + (c.g - grey) * t) * s),
            Clamp255(Clamp255(grey + (c.b - grey) * t) * s)};
}

TEST_F(RenderCheatsGl, KillAndGrowColourGiveTheWorkedOutPicture) {
    struct Case {
        bool killCheat;
        u32 flags;
        i32 weather;
        f32 constant;
    };
    TweakEnum* weather = dynamic_cast<TweakEnum*>(TweakRegistry::Find("game/weather"));
    ASSERT_NE(weather, nullptr);
    const u32 savedWeather = weather->index;
    const Case cases[] = {
        {true, Game::kFlagFrontend, 0, 1.0f}, {true, 0, 0, 0.25f},  {true, 0, 1, 0.4f}, {true, 0, 2, 0.6f},
        {false, Game::kFlagFrontend, 0, 0.3f}, {false, 0, 0, 0.225f}, {false, 0, 2, 0.3f},
    };
    for (const Case& c : cases) {
        kill.Set(c.killCheat);
        grow.Set(!c.killCheat);
        Game::flags = c.flags;
        weather->Set(u32(c.weather));
        const std::vector<u32> frame = Frame();
        ASSERT_EQ(frame.size(), size_t(kWidth) * kHeight);
        for (u32 y : {4u, 240u, 475u}) {
            const Rgb wantLeft = c.killCheat ? KillOf(kWhite, c.constant) : GrowOf(kWhite, c.constant);
            const Rgb wantRight = c.killCheat ? KillOf(kBlueGrey, c.constant) : GrowOf(kBlueGrey, c.constant);
            EXPECT_TRUE(Near(At(frame, 100, y), wantLeft)) << c.killCheat << " " << c.weather;
            EXPECT_TRUE(Near(At(frame, 500, y), wantRight)) << c.killCheat << " " << c.weather << " " << c.flags;
        }
    }
    weather->Set(savedWeather);
}

TEST_F(RenderCheatsGl, SketchOnPlainPaperShowsThePencilColour) {
    // White paper: the picture is the scene's grey in the sketch colour
    // (red x 17/16, blue x 15/16), lit by twice the paper brightness (0.5).
    IDirect3DTexture9* paper = Device::CreateTexture(8, 8, 1, 7);
    ASSERT_NE(paper, nullptr);
    D3DLOCKED_RECT locked{};
    ASSERT_TRUE(SUCCEEDED(paper->LockRect(0, &locked, nullptr, 0)));
    for (u32 y = 0; y < 8; ++y)
        for (u32 x = 0; x < 8; ++x) static_cast<u32*>(locked.pBits)[y * u32(locked.Pitch) / 4 + x] = 0xFFFFFFFF;
    paper->UnlockRect(0);
    Render::sketchPaper = Texture::WrapDeviceTexture(paper, 0);
    sketch.Set(true);
    auto pencil = [](u32 scene) {
        const f32 grey = Grey(Channels(scene)) / 255.0f;
        return Rgb{Clamp255(grey * Scale(136) * 255.0f), Clamp255(grey * Scale(128) * 255.0f),
                   Clamp255(grey * Scale(120) * 255.0f)};
    };
    // In the frontend the view is copied as it lies.
    Game::flags = Game::kFlagFrontend;
    std::vector<u32> frame = Frame();
    EXPECT_TRUE(Near(At(frame, 100, 240), pencil(kWhite)));
    EXPECT_TRUE(Near(At(frame, 500, 240), pencil(kBlueGrey)));
    // In the race the special mode's screen rectangle reaches one more view
    // out to the right and down: the scene's top-left quarter fills the screen.
    Game::flags = 0;
    frame = Frame();
    for (u32 x : {100u, 500u, 630u}) EXPECT_TRUE(Near(At(frame, x, 240), pencil(kWhite))) << x;
}

TEST_F(RenderCheatsGl, EdgePassesMarkTheScenesEdgeAndNothingElse) {
    const i32 step = MainLoop::stepCount;
    i32 edge[3];
    Render::EdgeColour(step, 128, 128, 128, edge);
    const Rgb edgeColour{Clamp255(Scale(edge[0]) * 255.0f), Clamp255(Scale(edge[1]) * 255.0f),
                         Clamp255(Scale(edge[2]) * 255.0f)};
    // The brightest pixel of a row near the scene's edge, and the flat areas.
    auto brightestNearEdge = [&](const std::vector<u32>& frame) {
        Rgb best{0, 0, 0};
        for (u32 x = 316; x <= 324; ++x) {
            const Rgb c = At(frame, x, 240);
            if (c.r + c.g + c.b > best.r + best.g + best.b) best = c;
        }
        return best;
    };
    auto darkestNearEdge = [&](const std::vector<u32>& frame) {
        f32 least = 1e9f;
        for (u32 x = 316; x <= 324; ++x) {
            const Rgb c = At(frame, x, 240);
            least = std::fmin(least, c.r + c.g + c.b);
        }
        return least;
    };

    edged.Set(true);
    std::vector<u32> frame = Frame();
    EXPECT_TRUE(Near(brightestNearEdge(frame), edgeColour, 4.0f));
    EXPECT_TRUE(Near(At(frame, 100, 240), Rgb{0, 0, 0}));
    EXPECT_TRUE(Near(At(frame, 500, 240), Rgb{0, 0, 0}));
    edged.Set(false);

    // Emboss: flat areas mid-grey, the edge in relief.
    emboss.Set(true);
    frame = Frame();
    const f32 flat = 0.5f * Scale(128) * 255.0f;
    EXPECT_TRUE(Near(At(frame, 100, 240), Rgb{flat, flat, flat}));
    EXPECT_TRUE(Near(At(frame, 500, 240), Rgb{flat, flat, flat}));
    const Rgb relief = brightestNearEdge(frame);
    EXPECT_GT(std::fabs(relief.r - flat) + std::fabs(darkestNearEdge(frame) / 3.0f - flat), 60.0f);
    emboss.Set(false);

    // Toon: the scene brightened by 1.25, black along its edge.
    toon.Set(true);
    frame = Frame();
    const f32 s = Scale(160);
    const Rgb right = Channels(kBlueGrey);
    EXPECT_TRUE(Near(At(frame, 100, 240), Rgb{255, 255, 255}));
    EXPECT_TRUE(Near(At(frame, 500, 240), Rgb{Clamp255(right.r * s), Clamp255(right.g * s), Clamp255(right.b * s)}));
    EXPECT_LT(darkestNearEdge(frame), 30.0f);
    toon.Set(false);
}

TEST_F(RenderCheatsGl, WithoutPixelShadersTheSceneIsCopiedPlainUnderTheBanner) {
    // The banner's bands: opaque black down to 64 of 480, then fading to
    // nothing at 256 (its text lies at the top centre).
    Text::SetLookupHook([](TextId id) -> const char* { return id == 23 ? "Kill colour" : "%1"; });
    kill.Set(true);
    Dx::pixelShader.Set(false);
    const std::vector<u32> frame = Frame();
    Text::SetLookupHook(nullptr);
    auto darkened = [](u32 scene, f32 black) {
        const Rgb c = Channels(scene);
        return Rgb{c.r * (1.0f - black), c.g * (1.0f - black), c.b * (1.0f - black)};
    };
    struct Row {
        u32 y;
        f32 black;
    };
    for (const Row& row : {Row{10, 1.0f}, Row{60, 1.0f}, Row{160, 96.5f / 192.0f}, Row{300, 0.0f}, Row{470, 0.0f}}) {
        EXPECT_TRUE(Near(At(frame, 100, row.y), darkened(kWhite, row.black), 4.0f)) << row.y;
        EXPECT_TRUE(Near(At(frame, 500, row.y), darkened(kBlueGrey, row.black), 4.0f)) << row.y;
    }
    // With no cheat on there is no banner.
    kill.Set(false);
    const std::vector<u32> plain = Frame();
    EXPECT_TRUE(Near(At(plain, 100, 10), Channels(kWhite)));
}

}  // namespace render_cheats_gl
