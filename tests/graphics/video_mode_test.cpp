// Setting video modes on the recording backend: the format tables, creation
// then reset, the fall-back walk, the current variables and the scene target.
#include "graphics/render_target.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/platform/gfx_fixture.h"

namespace {

using GfxTest::GraphicsTest;

// Checks how a requested video mode becomes a device, against a backend that records calls and can
// be told to fail the nth one. Device::SetVideoMode turns the Vmode::requested variables into
// present parameters, creates the device the first time and resets it after that, then clears the
// buffers and fills Vmode::current. VideoMode::Apply wraps it in a walk over lesser modes until
// one works. The tests read the results from the call log, the text log, the present parameters
// and the device state, so failures must be queued before the call they are meant for.
TEST(VideoModeTables, BackBufferCandidates) {
    struct Case {
        i32 colour, alpha;
        D3DFORMAT first, second;
    };
    // The match is on the exact pair of colour and alpha bits. Pairs without an entry, such as
    // 24/4 or 20/0, get R5G6B5 and then X1R5G5B5. Where both candidates are equal there is nothing
    // different to try second.
    const Case cases[] = {
        {24, 8, D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8}, {24, 0, D3DFMT_X8R8G8B8, D3DFMT_R8G8B8},
        {16, 0, D3DFMT_R5G6B5, D3DFMT_R5G6B5},     {15, 1, D3DFMT_A1R5G5B5, D3DFMT_A1R5G5B5},
        {15, 0, D3DFMT_X1R5G5B5, D3DFMT_X1R5G5B5}, {16, 8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5},
        {24, 4, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5},   {20, 0, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5},
    };
    for (const Case& c : cases) {
        D3DFORMAT a = 0, b = 0;
        Device::BackBufferFormats(c.colour, c.alpha, &a, &b);
        EXPECT_EQ(a, c.first) << c.colour << "/" << c.alpha;
        EXPECT_EQ(b, c.second) << c.colour << "/" << c.alpha;
    }
}

TEST(VideoModeTables, DepthStencilFormats) {
    struct Case {
        i32 depth, stencil;
        D3DFORMAT format;
    };
    // Again an exact match, not the nearest one: 24/1 gives D16 and not D24X4S4, and 32/8 loses
    // both its depth and its stencil bits to D16.
    const Case cases[] = {{24, 8, D3DFMT_D24S8}, {24, 4, D3DFMT_D24X4S4}, {24, 0, D3DFMT_D24X8},
                          {32, 0, D3DFMT_D32},   {15, 1, D3DFMT_D15S1},   {16, 0, D3DFMT_D16},
                          {32, 8, D3DFMT_D16},   {16, 8, D3DFMT_D16},     {24, 1, D3DFMT_D16}};
    for (const Case& c : cases) EXPECT_EQ(Device::DepthStencilFormat(c.depth, c.stencil), c.format) << c.depth << "/" << c.stencil;
}

// Start sets up the backend without a device, so a test's first SetVideoMode is the one that
// creates it.
class VideoModes : public GraphicsTest {};

TEST_F(VideoModes, TheFirstSetCreatesTheDeviceAndLaterSetsResetIt) {
    Start();
    ASSERT_TRUE(Device::SetVideoMode());
    EXPECT_EQ(Count("CreateDevice"), 1u);
    EXPECT_EQ(Render::deviceState.load(), u32(Render::kDeviceReady));
    EXPECT_EQ(Device::presentParams.BackBufferFormat, D3DFMT_A8R8G8B8);
    EXPECT_EQ(Device::presentParams.AutoDepthStencilFormat, D3DFMT_D24S8);
    EXPECT_EQ(Device::presentParams.SwapEffect, D3DSWAPEFFECT_DISCARD);
    EXPECT_EQ(Device::presentParams.PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE);
    // Every buffer of the chain starts black.
    EXPECT_EQ(Calls().Count(Gfx::Call("Clear").Arg(1, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)
                                .Arg(2, 0xFF000000u)),
              3u);
    // One present for each clear moves the chain on, so that the next clear meets another buffer.
    EXPECT_EQ(Count("Present"), 3u);
    EXPECT_TRUE(LogHas("Trying vmode 640x480, c24, a8, z24, stencil8, aa=0, 3buf=0, vsync=0, refresh=0, fullscreen\n"));
    EXPECT_TRUE(LogHas("Set vmode 640x480, c24, a8, z24, stencil8, aa=0, 3buf=0, vsync=0, refresh=0, fullscreen\n"));
    EXPECT_EQ(Device::clearOnce, 1);

    Vmode::requested.width.Set(800);
    Vmode::requested.height.Set(600);
    Vmode::requested.windowed.Set(true);
    ASSERT_TRUE(Device::SetVideoMode());
    // The log still holds the first set's calls, so a count of one means that the second set
    // created nothing.
    EXPECT_EQ(Count("CreateDevice"), 1u);
    EXPECT_EQ(Calls().Count(Gfx::Call("Reset").Arg(0, 800u).Arg(1, 600u).Arg(3, 1)), 1u);
    EXPECT_EQ(Vmode::current.width.value, 800);
    EXPECT_EQ(Vmode::current.height.value, 600);
    EXPECT_TRUE(Vmode::current.windowed.Get());
    // Direct3D 9 requires a refresh rate of 0 for a windowed device.
    EXPECT_EQ(Device::presentParams.FullScreen_RefreshRateInHz, 0u);
    // The interval changes with the window too: the fullscreen set above, also without vsync,
    // asked for IMMEDIATE.
    EXPECT_EQ(Device::presentParams.PresentationInterval, D3DPRESENT_INTERVAL_DEFAULT);
}

TEST_F(VideoModes, BehaviourFlagsFollowTheDeviceSwitches) {
    struct Case {
        bool tnl, vertexShader, pure;
        u32 flags;
    };
    // In Direct3D 9 terms 0x40 is hardware, 0x80 mixed and 0x20 software vertex processing, and
    // 0x10 marks a pure device. A pure device needs hardware processing, so the pure switch has no
    // effect in the last two cases.
    const Case cases[] = {{true, true, true, 0x50}, {true, true, false, 0x40}, {true, false, true, 0x80},
                          {false, true, true, 0x20}};
    for (const Case& c : cases) {
        // The flags are passed when a device is created, and a later set merely resets it, so each
        // case needs a backend of its own.
        TestSupport::GraphicsRig own;
        Gfx::Recorder& r = own.Start();
        Dx::hardwareTnl.Set(c.tnl);
        Dx::vertexShader.Set(c.vertexShader);
        Dx::pureDevice.Set(c.pure);
        ASSERT_TRUE(Device::SetVideoMode());
        EXPECT_EQ(r.Log().Count(Gfx::Call("CreateDevice").Arg(3, c.flags)), 1u) << c.flags;
    }
}

TEST_F(VideoModes, TwentyFourBitsWithoutAlphaTryTwoFormats) {
    Gfx::CapsProfile card = Gfx::CapsProfile::Full();
    // The second candidate for 24/0 is R8G8B8, which is added here so that the card accepts it
    // once X8R8G8B8 has failed.
    card.renderTargetFormats.push_back(D3DFMT_R8G8B8);
    Gfx::Recorder& r = Start(card);
    Vmode::requested.alphaBits.Set(0);
    r.FailNth("CreateDevice", 1, D3DERR_NOTAVAILABLE);
    ASSERT_TRUE(Device::SetVideoMode());
    EXPECT_EQ(Count("CreateDevice"), 2u);
    EXPECT_EQ(Device::presentParams.BackBufferFormat, D3DFMT_R8G8B8);
}

// Both candidates for 24/8 are A8R8G8B8, so a second call would repeat the first. The failure
// shows in the return value and in the missing "Set vmode" line; no error text is logged.
TEST_F(VideoModes, TwentyFourBitsWithAlphaTriesOnceAndReportsFailureSilently) {
    Gfx::Recorder& r = Start();
    r.FailNth("CreateDevice", 1, D3DERR_NOTAVAILABLE);
    // Keeps what Start logged out of the comparison below.
    const std::string before = Log();
    EXPECT_FALSE(Device::SetVideoMode());
    EXPECT_EQ(Count("CreateDevice"), 1u);
    EXPECT_EQ(Log().substr(before.size()),
              "Trying vmode 640x480, c24, a8, z24, stencil8, aa=0, 3buf=0, vsync=0, refresh=0, fullscreen\n");
    EXPECT_EQ(Render::deviceState.load(), 0u);
}

TEST_F(VideoModes, TheFallbackWalksTheDepthRows) {
    Gfx::Recorder& r = Start();
    Vmode::requested.depthBits.Set(32);
    Vmode::requested.stencilBits.Set(8);
    // Row 0 (32, 8) and row 1 (24, 8) fail; (24, 4) is a format this card
    // lacks; (24, 0) works.
    r.FailNth("CreateDevice", 1, D3DERR_NOTAVAILABLE);
    r.FailNth("CreateDevice", 2, D3DERR_NOTAVAILABLE);
    VideoMode::Apply();
    // Calls one and two fail by order, call three because the card lacks the format, and call four
    // succeeds.
    EXPECT_EQ(Count("CreateDevice"), 4u);
    EXPECT_EQ(Vmode::current.colorBits.value, 24);
    EXPECT_EQ(Vmode::current.alphaBits.value, 8);
    EXPECT_EQ(Vmode::current.depthBits.value, 24);
    EXPECT_EQ(Vmode::current.stencilBits.value, 0);
    // The current variables hold the row that worked, 24/0, and not the 32/8 that was asked for.
    EXPECT_EQ(Device::presentParams.AutoDepthStencilFormat, D3DFMT_D24X8);
}

TEST_F(VideoModes, TheFallbackSkipsColourRowsTheCardRuledOut) {
    Gfx::CapsProfile card = Gfx::CapsProfile::Full();
    // The caps are changed before Start, which reads them and takes the alpha bits out of the
    // request.
    card.caps.Caps3 &= ~D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD;  // no alpha in the back buffer
    Gfx::Recorder& r = Start(card);
    EXPECT_TRUE(LogHas("\tNo framebuffer alpha\n"));
    EXPECT_EQ(Vmode::requested.alphaBits.value, 0);
    // Row 0 (24, 0) and row 2 (24, 0) try two formats on seven depth rows
    // each; row 1 (24, 8) cannot be had and costs no call; (16, 0) works.
    for (u32 i = 1; i <= 28; ++i) r.FailNth("CreateDevice", i, D3DERR_NOTAVAILABLE);
    VideoMode::Apply();
    // The failures use up 2 rows * 2 formats * 7 depth rows = 28 calls, so call 29 is the first
    // one for (16, 0). A call spent on the alpha row would shift this count.
    EXPECT_EQ(Count("CreateDevice"), 29u);
    EXPECT_EQ(Vmode::current.colorBits.value, 16);
    EXPECT_EQ(Vmode::current.alphaBits.value, 0);
}

TEST_F(VideoModes, PassTwoFallsBackTo640By480WithoutMultisampling) {
    Gfx::Recorder& r = Start();
    Vmode::requested.width.Set(1024);
    Vmode::requested.height.Set(768);
    Vmode::requested.multisamples.Set(4u);
    Vmode::requested.widescreen.Set(true);
    // Pass one: seven depth rows for each colour row, two formats for (24, 0).
    const u32 passOne = 7 * (1 + 1 + 2 + 1 + 1 + 1);
    for (u32 i = 1; i <= passOne; ++i) r.FailNth("CreateDevice", i, D3DERR_NOTAVAILABLE);
    VideoMode::Apply();
    // Call 50 is the first of pass two and the first that is allowed to work.
    EXPECT_EQ(Count("CreateDevice"), passOne + 1);
    EXPECT_EQ(Vmode::current.width.value, 640);
    EXPECT_EQ(Vmode::current.height.value, 480);
    EXPECT_EQ(Vmode::current.multisamples.index, 0u);
    // The request itself loses its widescreen setting, so a later set does not ask for it again.
    EXPECT_FALSE(Vmode::requested.widescreen.Get());
}

TEST_F(VideoModes, TripleheadFollowsVeryWideModes) {
    Gfx::CapsProfile card = Gfx::CapsProfile::Full();
    // The default request is fullscreen, so the card has to list this size.
    card.modes.push_back({3840, 1024, 60, D3DFMT_X8R8G8B8});
    Start(card);
    struct Case {
        i32 w, h;
        f32 squeeze;
    };
    // 3840x1024 is 3.75 times as wide as high and gives 0.2667 * 1.3333 = 0.3556; 1920x1080, at
    // 1.78, still counts as a normal screen. The wide mode comes first, so the next case also
    // shows the value going back to 1.
    const Case cases[] = {{3840, 1024, 1024.0f / 3840.0f * 1.3333334f}, {1024, 768, 1.0f}, {1920, 1080, 1.0f}};
    for (const Case& c : cases) {
        Vmode::requested.width.Set(c.w);
        Vmode::requested.height.Set(c.h);
        ASSERT_TRUE(Device::SetVideoMode()) << Calls().Text();
        EXPECT_FLOAT_EQ(Vmode::triplehead.value, c.squeeze) << c.w << "x" << c.h;
    }
}

TEST_F(VideoModes, SpecialMultisamplingDrawsIntoASceneTarget) {
    Start();
    Vmode::requested.multisamples.Set(Vmode::kSpecial);
    ASSERT_TRUE(Device::SetVideoMode());
    ASSERT_NE(Device::sceneTarget, nullptr);
    EXPECT_EQ(Device::sceneTargetWidth, 1024);  // 640 rounded up to a power of two
    // 480 is rounded up to 512 by the same rule, each side on its own.
    EXPECT_EQ(Device::sceneTargetHeight, 512);
    EXPECT_NE(Device::sceneTarget->texture, nullptr);
    EXPECT_NE(Device::sceneTarget->depthSurface, nullptr);
    EXPECT_EQ(Device::presentParams.SwapEffect, D3DSWAPEFFECT_COPY);
    // The scene target has a depth surface of its own, so the device is not asked for an automatic
    // one.
    EXPECT_EQ(Device::presentParams.EnableAutoDepthStencil, 0);
    EXPECT_TRUE(LogHas("Yay! Got alpha in custom render target\n"));
    EXPECT_EQ(Vmode::current.multisamples.index, Vmode::kSpecial);

    // Back to plain multisampling: the target goes.
    Vmode::requested.multisamples.Set(0u);
    // The special setting lives in the request, so the target is released by the next set and not
    // by the change of the variable.
    ASSERT_TRUE(Device::SetVideoMode());
    EXPECT_EQ(Device::sceneTarget, nullptr);
    EXPECT_EQ(Device::sceneTargetWidth, 0);
}

TEST_F(VideoModes, TheStartingClearsAskOnlyForWhatTheModeHasAndLeaveItBlack) {
    // A clear that names a part the targets lack is refused whole, and the
    // buffers would keep what they held (here: zero, transparent).
    struct Case {
        i32 depth, stencil;
        u32 multisamples;
        u32 flags;
    };
    // The flags follow the depth format really chosen and not the requested bits, which is why
    // 32/8 asks for no stencil.
    const Case cases[] = {
        {24, 8, 0, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL},
        {24, 0, 0, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER},
        {32, 8, 0, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER},  // D16: the stencil bits ask for nothing that exists
        {24, 8, Vmode::kSpecial, D3DCLEAR_TARGET},        // no automatic depth buffer
    };
    Start();
    Vmode::requested.windowed.Set(true);
    for (const Case& c : cases) {
        Vmode::requested.depthBits.Set(c.depth);
        Vmode::requested.stencilBits.Set(c.stencil);
        Vmode::requested.multisamples.Set(c.multisamples);
        // The device lives on through the cases, so the calls of the case before must go or the
        // counts would add up.
        Calls().Clear();
        ASSERT_TRUE(Device::SetVideoMode()) << c.depth << "/" << c.stencil << "/" << c.multisamples;
        EXPECT_EQ(Count("Clear"), 3u);
        // Together with the total of three above, this leaves no room for a clear with other
        // flags.
        EXPECT_EQ(Calls().Count(Gfx::Call("Clear").Arg(1, c.flags)), 3u) << c.depth << "/" << c.stencil;
        const std::vector<u32> front = GfxTest::ReadFront(Device::device, 640, 480);
        ASSERT_EQ(front.size(), 640u * 480u);
        // The first and last pixel of the front buffer, opaque black; a refused clear would leave
        // 0 here.
        EXPECT_EQ(front.front(), 0xFF000000u) << c.depth << "/" << c.stencil << "/" << c.multisamples;
        EXPECT_EQ(front.back(), 0xFF000000u);
    }
}

TEST_F(VideoModes, AFailedSceneTargetFallsBackToTheAutomaticDepthBuffer) {
    Gfx::Recorder& r = Start();
    // The device is made with a plain mode first, so the failure below hits the scene target's
    // texture on a working device.
    ASSERT_TRUE(Device::SetVideoMode());
    Vmode::requested.multisamples.Set(Vmode::kSpecial);
    r.FailNth("CreateTexture", 1, D3DERR_OUTOFVIDEOMEMORY, true);
    ASSERT_TRUE(Device::SetVideoMode());
    r.ClearFailures();
    EXPECT_TRUE(LogHas("Failed to create custom render target: falling over backwards\n"));
    EXPECT_EQ(Device::sceneTarget, nullptr);
    // The request drops to 0 along with the current value, so later sets do not try the scene
    // target again.
    EXPECT_EQ(Vmode::requested.multisamples.index, 0u);
    EXPECT_EQ(Vmode::current.multisamples.index, 0u);
    EXPECT_EQ(Device::presentParams.EnableAutoDepthStencil, 1);
}

// Losing the scene target calls for a second reset, with the automatic depth buffer on. The
// success of the first reset must not stand for the whole set when that second one fails.
TEST_F(VideoModes, AFailedResetAfterTheSceneTargetIsNoSuccess) {
    Gfx::Recorder& r = Start();
    ASSERT_TRUE(Device::SetVideoMode());
    Vmode::requested.multisamples.Set(Vmode::kSpecial);
    r.FailNth("CreateTexture", 1, D3DERR_OUTOFVIDEOMEMORY, true);
    r.FailNth("Reset", 2, D3DERR_DEVICELOST);  // the mode's reset works, the one without the target fails
    EXPECT_FALSE(Device::SetVideoMode());
    EXPECT_FALSE(LogHas("Set vmode 640x480, c24, a8, z24, stencil8, aa=17"));
    // Just the ready bit is tested, since other state bits may be set after a lost device.
    EXPECT_EQ(Render::deviceState.load() & Render::kDeviceReady, 0u);
    // Removes the queued failures, so that the walk below is judged on the modes alone.
    r.ClearFailures();
    // The caller's fall-back then finds a mode that works.
    VideoMode::Apply();
    EXPECT_EQ(Render::deviceState.load(), u32(Render::kDeviceReady));
}

}  // namespace
