// The frame on the recording backend: the deferred Present, presenting at
// once, lost devices and their reset, and requests from the console.
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/console/console.h"
#include "core/shell/app.h"
#include "core/shell/main_loop.h"
#include "core/memory/memory_context.h"
#include "core/shell/render_view.h"
#include "graphics/dynamic_vertices.h"
#include "graphics/render_target.h"
#include "core/tweak/tweak_kinds.h"
#include "core/tweak/tweak_var.h"
#include "platform/window.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/support/tweak_values_guard.h"

namespace {

int g_draws = 0;
void CountingRender() { ++g_draws; }
void OtherRender() {}

class Frame : public GfxTest::GraphicsTest {
protected:
    void SetUp() override {
        StartWithMode();
        MainLoop::render = CountingRender;
        MainLoop::frameRender = CountingRender;
        App::active = 1;
        g_draws = 0;
        Calls().Clear();
    }
    void TearDown() override {
        MainLoop::render = nullptr;
        MainLoop::frameRender = nullptr;
        App::active = 0;
    }
    std::optional<size_t> Find(const char* method, size_t from = 0) { return Calls().Find(Gfx::Call(method), from); }
};

TEST_F(Frame, ThePresentWaitsForTheNextFrame) {
    Render::RenderFrame(false);
    EXPECT_EQ(g_draws, 1);
    EXPECT_EQ(Count("BeginScene"), 1u);
    EXPECT_EQ(Count("EndScene"), 1u);
    EXPECT_EQ(Count("Present"), 0u);
    EXPECT_TRUE(Render::deviceState.load() & Render::kDevicePresentPending);

    Render::RenderFrame(false);
    const auto present = Find("Present");
    const auto secondBegin = Find("BeginScene", *Find("EndScene") + 1);
    ASSERT_TRUE(present && secondBegin);
    EXPECT_LT(*present, *secondBegin);  // frame 1 is shown just before frame 2 is drawn
    EXPECT_EQ(Count("Present"), 1u);
    EXPECT_EQ(Render::FrameCounter() >= 2u, true);
}

TEST_F(Frame, PausedFramesAndTheLoadingScreenPresentAtOnce) {
    Render::RenderFrame(true);
    ASSERT_TRUE(Find("Present"));
    EXPECT_GT(*Find("Present"), *Find("EndScene"));
    EXPECT_FALSE(Render::deviceState.load() & Render::kDevicePresentPending);

    Calls().Clear();
    Render::deviceState.fetch_or(Render::kDevicePresentNow);
    Render::RenderFrame(false);
    EXPECT_EQ(Count("Present"), 1u);
    EXPECT_EQ(Render::deviceState.load(), u32(Render::kDeviceReady));
}

// The track's sky covers the screen in a race view, so the colour target is
// cleared only while it is not shown (here: no sky, as outside a race).
void ShowSky(bool on) {
    auto* sky = dynamic_cast<TweakEnum*>(TweakRegistry::Find("track/show/sky"));
    if (sky) sky->Set(on ? 1u : 0u);
}

TEST_F(Frame, AFrameBeginsWithItsClearsAndUnbindsAtTheEnd) {
    TestSupport::TweakValuesGuard guard{"track/show/"};
    ShowSky(false);
    Render::RenderFrame(false);
    // The first frame after a mode set clears the colour once more.
    EXPECT_EQ(Calls().Count(Gfx::Call("Clear").Arg(1, D3DCLEAR_TARGET)), 1u);
    EXPECT_EQ(Calls().Count(Gfx::Call("Clear").Arg(1, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)), 1u);
    EXPECT_TRUE(Calls().InOrder({Gfx::Call("BeginScene"), Gfx::Call("Clear"), Gfx::Call("SetViewport"),
                                 Gfx::Call("SetStreamSource").Arg(1, nullptr), Gfx::Call("SetIndices"),
                                 Gfx::Call("SetTexture").Arg(0, 3u), Gfx::Call("EndScene")}));
    Calls().Clear();
    Render::RenderFrame(false);
    EXPECT_EQ(Calls().Count(Gfx::Call("Clear").Arg(1, D3DCLEAR_TARGET)), 0u);

    // With the sky shown only depth and stencil are cleared.
    ShowSky(true);
    Calls().Clear();
    Render::RenderFrame(false);
    EXPECT_EQ(Calls().Count(Gfx::Call("Clear").Arg(1, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)), 1u);
    EXPECT_EQ(Count("Clear"), 1u);
}

TEST_F(Frame, TheFrameClearAsksOnlyForTheDepthAndStencilTheTargetsHave) {
    TestSupport::TweakValuesGuard guard{"track/show/"};
    ShowSky(false);
    struct Case {
        i32 depth, stencil;
        u32 multisamples;
        u32 flags;
    };
    const Case cases[] = {
        {24, 8, 0, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL},
        {32, 8, 0, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER},                   // D16 has no stencil
        {24, 8, Vmode::kSpecial, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL},  // the scene target's D24S8
        {32, 8, Vmode::kSpecial, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER},
    };
    for (const Case& c : cases) {
        Vmode::requested.depthBits.Set(c.depth);
        Vmode::requested.stencilBits.Set(c.stencil);
        Vmode::requested.multisamples.Set(c.multisamples);
        ASSERT_TRUE(Device::SetVideoMode());
        EXPECT_EQ(Vmode::current.stencilBits.value, c.stencil);
        Calls().Clear();
        Render::RenderFrame(true);
        // The clear-once of the new mode, then the frame's own.
        EXPECT_EQ(Count("Clear"), 2u);
        EXPECT_EQ(Calls().Count(Gfx::Call("Clear").Arg(1, c.flags)), 1u)
            << c.depth << "/" << c.stencil << "/" << c.multisamples;
    }
}

TEST_F(Frame, ANewRenderFunctionWaitsForItsFirstStep) {
    MainLoop::render = OtherRender;
    Render::RenderFrame(false);
    EXPECT_EQ(Count("BeginScene"), 0u);
    MainLoop::frameRender = OtherRender;
    Render::RenderFrame(false);
    EXPECT_EQ(Count("BeginScene"), 1u);
}

TEST_F(Frame, ALostDeviceStopsDrawingUntilItCanBeReset) {
    // Made in the test's memory level, which releases it.
    RenderTarget& target = *new (Mem::Alloc(sizeof(RenderTarget))) RenderTarget(64, 32, true, false, false);
    ASSERT_NE(target.texture, nullptr);
    rig.Recorder().ScriptPresentLost(1);
    Render::RenderFrame(true);
    EXPECT_TRUE(Render::deviceState.load() & Render::kDeviceLost);
    EXPECT_FALSE(Render::deviceState.load() & Render::kDevicePresentPending);

    // Still lost for two frames: nothing is drawn.
    rig.Recorder().ScriptCooperativeLevel({D3DERR_DEVICELOST, D3DERR_DEVICELOST});
    g_draws = 0;
    Calls().Clear();
    Render::RenderFrame(false);
    Render::RenderFrame(false);
    EXPECT_EQ(g_draws, 0);
    EXPECT_EQ(Count("BeginScene"), 0u);
    EXPECT_EQ(Count("Reset"), 0u);

    // Then the device may be reset: the target is released first and made again.
    Render::RenderFrame(false);
    EXPECT_EQ(g_draws, 1);
    EXPECT_TRUE(Calls().InOrder({Gfx::Call("Reset"), Gfx::Call("CreateTexture").Arg(0, 64u), Gfx::Call("BeginScene")}));
    EXPECT_NE(target.texture, nullptr);
    EXPECT_NE(target.depthSurface, nullptr);
    EXPECT_EQ(Render::deviceState.load() & (Render::kDeviceLost | Render::kDeviceReady), u32(Render::kDeviceReady));
}

TEST_F(Frame, ALostPresentWaitsForTheFocusOnlyInTheBackground) {
    const struct {
        const char* what;
        HRESULT cooperative;  // what the device says after the lost Present
        bool waits;
    } cases[] = {
        // A full-screen window that had no focus when its device was lost,
        // and has it now: the next frame resets the device.
        {"with the focus", D3DERR_DEVICENOTRESET, false},
        {"in the background", D3DERR_DEVICELOST, true},
    };
    for (const auto& c : cases) {
        Plat::Message m;
        while (Plat::PeekMessage(&m, true)) {
        }
        Render::deviceState.fetch_or(Render::kDeviceReady);
        Render::RenderFrame(false);
        rig.Recorder().ScriptPresentLost(1);
        rig.Recorder().ScriptCooperativeLevel({c.cooperative});
        const size_t resets = Count("Reset");
        Render::RenderFrame(false);  // presents the last frame: lost
        bool killFocus = false;
        while (Plat::PeekMessage(&m, true)) killFocus = killFocus || m.message == Plat::WM_KILLFOCUS;
        EXPECT_EQ(killFocus, c.waits) << c.what;
        // While the window has the focus, frames reset the device and draw.
        g_draws = 0;
        Render::RenderFrame(false);
        EXPECT_EQ(Count("Reset"), resets + 1) << c.what;
        EXPECT_GE(g_draws, 1) << c.what;
        EXPECT_FALSE(Render::deviceState.load() & Render::kDeviceLost) << c.what;
    }
}

TEST_F(Frame, AFailedResetIsTriedAgainNextFrame) {
    rig.Recorder().ScriptPresentLost(1);
    Render::RenderFrame(true);
    rig.Recorder().FailNth("Reset", 1, D3DERR_DEVICELOST);
    g_draws = 0;
    Render::RenderFrame(false);
    EXPECT_EQ(Render::deviceState.load(), u32(Render::kDeviceLost | Render::kDeviceReady));
    EXPECT_EQ(g_draws, 0);
    Render::RenderFrame(false);
    EXPECT_EQ(g_draws, 1);
    EXPECT_EQ(Count("Reset"), 2u);
}

TEST_F(Frame, AModeChangeWaitsForTheWindowAndTheDevice) {
    Vmode::requested.width.Set(800);
    Vmode::requested.height.Set(600);
    Render::deviceState.fetch_or(Render::kDeviceNewVideoMode);
    App::active = 0;
    Render::RenderFrame(false);
    EXPECT_EQ(Count("Reset"), 0u);
    EXPECT_EQ(g_draws, 1);  // the frame is still drawn
    EXPECT_TRUE(Render::deviceState.load() & Render::kDeviceNewVideoMode);

    App::active = 1;
    rig.Recorder().ScriptCooperativeLevel({D3DERR_DEVICELOST});
    Render::RenderFrame(false);
    EXPECT_EQ(Count("Reset"), 0u);
    EXPECT_EQ(g_draws, 1);  // nothing drawn while the device is lost
    EXPECT_TRUE(Render::deviceState.load() & Render::kDeviceNewVideoMode);

    Render::RenderFrame(false);
    EXPECT_EQ(Calls().Count(Gfx::Call("Reset").Arg(0, 800u).Arg(1, 600u)), 1u);
    EXPECT_FALSE(Render::deviceState.load() & Render::kDeviceNewVideoMode);
    EXPECT_EQ(Vmode::current.width.value, 800);
    EXPECT_EQ(g_draws, 2);
}

TEST_F(Frame, AFailedBeginSceneSkipsTheFrame) {
    rig.Recorder().FailNth("BeginScene", 1, D3DERR_INVALIDCALL);
    const u32 before = Render::FrameCounter();
    Render::RenderFrame(true);
    EXPECT_EQ(g_draws, 0);
    EXPECT_EQ(Count("EndScene"), 0u);
    EXPECT_EQ(Count("Present"), 0u);
    EXPECT_EQ(Render::FrameCounter(), before);
}

TEST_F(Frame, TheSceneTargetIsDrawnIntoAndComposedOntoTheBackBuffer) {
    Vmode::requested.multisamples.Set(Vmode::kSpecial);
    ASSERT_TRUE(Device::SetVideoMode());
    ASSERT_NE(Device::sceneTarget, nullptr);
    Render::InitPrimitiveTables();
    Calls().Clear();
    Render::RenderFrame(true);
    EXPECT_EQ(g_draws, 1);
    // Drawn into the target, addressed like the 640 x 480 screen, then one
    // quad a view onto the back buffer.
    EXPECT_TRUE(Calls().InOrder({Gfx::Call("BeginScene"), Gfx::Call("SetRenderTarget"), Gfx::Call("SetDepthStencilSurface"),
                                 Gfx::Call("SetViewport"), Gfx::Call("GetBackBuffer"), Gfx::Call("SetRenderTarget"),
                                 Gfx::Call("DrawIndexedPrimitive").Arg(0, D3DPT_TRIANGLELIST).Arg(5, 2u),
                                 Gfx::Call("EndScene"), Gfx::Call("Present")}));
    D3DVIEWPORT9 vp{};
    IDirect3DSurface9* level = nullptr;
    ASSERT_EQ(Device::sceneTarget->texture->GetSurfaceLevel(0, &level), D3D_OK);
    Device::SetRenderTarget(level, nullptr);
    level->Release();
    Device::SetViewport(0.0f, 0.0f, 0.5f, 1.0f);
    ASSERT_EQ(Device::device->GetViewport(&vp), D3D_OK);
    EXPECT_EQ(vp.Width, 320u);
    EXPECT_EQ(vp.Height, 480u);
}

TEST_F(Frame, AFadingViewAfterAnOpaqueOneSendsOnlyTheBlendStates) {
    Vmode::requested.multisamples.Set(Vmode::kSpecial);
    ASSERT_TRUE(Device::SetVideoMode());
    RenderView::Reset();
    RenderView* left = RenderView::Add();
    RenderView* right = RenderView::Add();
    ASSERT_TRUE(left && right);
    left->w = right->w = right->x = 0.5f;
    right->words[0] = 100;  // fading
    Render::InitPrimitiveTables();
    Calls().Clear();
    Render::RenderFrame(true);
    const auto first = Find("DrawIndexedPrimitive");
    ASSERT_TRUE(first);
    const auto second = Find("DrawIndexedPrimitive", *first + 1);
    ASSERT_TRUE(second);
    std::vector<std::pair<u64, u64>> between;
    for (size_t i = *first + 1; i < *second; ++i) {
        const Gfx::GfxCall& c = Calls().Calls()[i];
        if (c.method == "SetRenderState") between.emplace_back(c.args[0], c.args[1]);
    }
    EXPECT_EQ(between, (std::vector<std::pair<u64, u64>>{{D3DRS_ALPHABLENDENABLE, 1},
                                                         {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
                                                         {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA}}));
    EXPECT_EQ(Render::GetRenderFlags(), 0x11002u);
}

// The console message is handed to its drawer over the mode's picture, while
// the scene is still open; without a message nothing is drawn.
struct FrameMessageSeen {
    std::string text;
    int drawsBefore = 0;
    size_t endScenesBefore = 0;
};
std::vector<FrameMessageSeen> g_frameMessages;
Gfx::CallLog* g_frameCalls = nullptr;
size_t FrameEndScenes() { return g_frameCalls->Count(Gfx::Call("EndScene")); }

void RecordFrameMessage(const char* text) { g_frameMessages.push_back({text, g_draws, FrameEndScenes()}); }

TEST_F(Frame, TheConsoleMessageIsDrawnOverTheModesPicture) {
    g_frameMessages.clear();
    g_frameCalls = &Calls();
    Console::messageDrawer = RecordFrameMessage;
    Console::message[0] = '\0';
    Render::RenderFrame(false);
    EXPECT_TRUE(g_frameMessages.empty());

    std::strcpy(Console::message, "Lap record");
    Render::RenderFrame(false);
    ASSERT_EQ(g_frameMessages.size(), 1u);
    EXPECT_EQ(g_frameMessages[0].text, "Lap record");
    EXPECT_EQ(g_frameMessages[0].drawsBefore, 2);     // the mode drew this frame first
    EXPECT_EQ(g_frameMessages[0].endScenesBefore, FrameEndScenes() - 1);  // the scene was still open

    Console::message[0] = '\0';
    Console::messageDrawer = nullptr;
    g_frameCalls = nullptr;
}

TEST_F(Frame, NoDeviceNoFrame) {
    Render::deviceState.store(0);
    Render::RenderFrame(true);
    EXPECT_EQ(g_draws, 0);
    EXPECT_EQ(Calls().Size(), 0u);
}

}  // namespace
