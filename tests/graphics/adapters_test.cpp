// The adapter survey, the capability limits and the texture budget on cards
// the recording backend poses as.
#include "core/tweak/tweak_file.h"
#include "graphics/adapters.h"
#include "graphics/texture_settings.h"
#include "tests/graphics/graphics_fixture.h"

namespace {

using GfxTest::GraphicsTest;
using namespace TextureSettings;

class Adapters : public GraphicsTest {};

// The survey runs inside Start(), so its text and the limits drawn from it are in place when the
// body looks. The expected strings are searched for one by one, so their order is free, except
// where one string spans several lines: DXT1 must follow directly after the heading for X8R8G8B8.
TEST_F(Adapters, TheSurveyReportsTheCardAndItsModes) {
    Start();
    const std::string log = Log();
    for (const char* line : {"Device #0 capabilities:\n", " VendorId: 0x00001D0F\n", " DeviceId: 0x00000100\n",
                             " DriverVersion: 00060000-00010001\n",
                             " DeviceIdentifier: 7E1C0001-1234-5678-0102-030405060708\n", "\n TextureCaps:\n",
                             "  HWTRANSFORMANDLIGHT\n", " MaxTextureWidth:       2048\n",
                             " VertexShaderVersion:       2.0\n", "\tModes:\n", "\t\t640x480, 60hz, X8R8G8B8\n",
                             "\t\t1920x1080, 75hz, R5G6B5\n", "\tTextures for mode X8R8G8B8:\n\t\tDXT1\n",
                             "\tRender targets for mode R5G6B5:\n", "Adjusting settings for device #0:\n",
                             "\tLimiting max refresh rate to 75\n", "\tLimiting screen width to 640-1920\n",
                             "\tLimiting screen height to 480-1080\n", "\tLimiting max texture size to 2048\n"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line;
    }
    // The listed modes set the range, and both requested and current are narrowed by it. One is
    // probed at its upper width and the other at its lower height, so limiting just one of the two
    // fails here.
    EXPECT_EQ(Vmode::requested.width.max, 1920);
    EXPECT_EQ(Vmode::current.height.min, 480);
    EXPECT_EQ(Dx::refreshRate.max, 75);
    EXPECT_EQ(maxSize.value, 2048);
    EXPECT_EQ(Dx::multitexture.value, 4);  // the card has eight stages; the variable stops at four
}

TEST_F(Adapters, DisplayFormatNames) {
    EXPECT_STREQ(Device::DisplayFormatName(D3DFMT_R8G8B8), "R8G8B8");
    EXPECT_STREQ(Device::DisplayFormatName(D3DFMT_X1R5G5B5), "X1R5G5B5");
    // This function gives DXT1 as hex rather than by name. The value is a four-character code
    // stored lowest byte first: 'D' 0x44, 'X' 0x58, 'T' 0x54, '1' 0x31, which together read
    // 0x31545844.
    EXPECT_STREQ(Device::DisplayFormatName(D3DFMT_DXT1), "0x31545844");
}

TEST_F(Adapters, ANegativeAdapterTakesTheFirstUsableOne) {
    struct Case {
        bool failFirstIdentifier;
        i32 chosen;
    };
    for (const Case c : {Case{false, 0}, Case{true, 1}}) {
        TestSupport::GraphicsRig own;
        Dx::adapter.min = -1;  // as a settings line's range clause would widen it
        Dx::adapter.value = -1;
        IDirect3D9* d3d = Gfx::CreateRecordingDirect3D(Gfx::CapsProfile::Full().WithAdapters(2));
        // The failure has to be armed after the object is created and before the start queries it.
        // With the first identifier query failing, adapter 0 is passed over and adapter 1 is
        // chosen.
        if (c.failFirstIdentifier) Gfx::RecorderOf(d3d)->FailNth("GetAdapterIdentifier", 1, E_FAIL);
        Render::StartWith(d3d);
        EXPECT_EQ(Dx::adapter.value, c.chosen);
        // Compares two booleans: the report for device 0 must be present when its identifier could
        // be read and absent when it could not.
        EXPECT_EQ(own.LogText().find("Device #0 capabilities") != std::string::npos, !c.failFirstIdentifier);
    }
}

TEST_F(Adapters, MissingCapabilitiesNarrowTheirVariables) {
    struct Case {
        const char* name;
        // Both members are plain function pointers, so the lambdas in the table can capture
        // nothing: change edits the profile it is handed, and check reads the global variables as
        // the start left them.
        void (*change)(Gfx::CapsProfile&);
        const char* line;
        bool (*check)();
    };
    // Neighbouring cases mark where a limit begins. Losing just the plain stencil increment keeps
    // the saturating one and the 8 stencil bits; losing both forces the bits to 0 but leaves
    // stencilIncr on. The size limit follows the smaller side, so 2048 x 512 gives 512, yet videos
    // stay on there and go off at 512 x 512. Without anisotropy the filters fall from index 3, no
    // longer allowed, to 2.
    const Case cases[] = {
        {"no modulate 2x",
         [](Gfx::CapsProfile& p) { p.caps.TextureOpCaps &= ~D3DTEXOPCAPS_MODULATE2X; },
         "\tLimiting multitexturing to 1\n\tNo modulate 2x mode\n",
         [] { return Dx::multitexture.max == 1 && !Dx::modulate2x.Get() && !Dx::modulate2x.IsAllowed(1); }},
        {"no pixel shaders", [](Gfx::CapsProfile& p) { p.WithoutPixelShaders(); },
         "\tDisabling vertex shaders due to lack of pixel shaders\n",
         [] { return !Dx::pixelShader.Get() && !Dx::vertexShader.Get(); }},
        {"no plain stencil increment", [](Gfx::CapsProfile& p) { p.caps.StencilCaps &= ~D3DSTENCILCAPS_INCR; },
         "\tNo stencil increment\n",
         [] { return !Dx::stencilIncr.IsAllowed(1) && Dx::stencilIncrSat.Get() && Vmode::requested.stencilBits.value == 8; }},
        {"no increment at all", [](Gfx::CapsProfile& p) { p.WithoutStencilIncrement(); }, "\tNo stencil buffer\n",
         [] { return Vmode::requested.stencilBits.max == 0 && Dx::stencilIncr.Get(); }},
        {"no stencil at all", [](Gfx::CapsProfile& p) { p.caps.StencilCaps = D3DSTENCILCAPS_KEEP; },
         "\tNo stencil buffer\n",
         [] { return Vmode::requested.stencilBits.max == 0 && Vmode::current.stencilBits.value == 0; }},
        {"2048 x 512 textures", [](Gfx::CapsProfile& p) { p.caps.MaxTextureHeight = 512; },
         "\tLimiting max texture size to 512\n", [] { return Dx::videos.Get() && maxSize.value == 512; }},
        {"512 x 512 textures", [](Gfx::CapsProfile& p) { p.WithMaxTextureSize(512); },
         "\tDisabling videos due to limited texture size\n", [] { return !Dx::videos.Get(); }},
        {"square textures", [](Gfx::CapsProfile& p) { p.caps.TextureCaps |= D3DPTEXTURECAPS_SQUAREONLY; },
         "\tTextures must be square\n", [] { return maxAspect.max == 1; }},
        {"no anisotropy", [](Gfx::CapsProfile& p) { p.caps.RasterCaps &= ~D3DPRASTERCAPS_ANISOTROPY; },
         "\tNo anisotropic minify texture filtering\n\tNo anisotropic magnify texture filtering\n",
         [] { return minFilter.index == 2 && magFilter.index == 2 && !minFilter.IsAllowed(3); }},
        {"no linear mip filter",
         [](Gfx::CapsProfile& p) { p.caps.TextureFilterCaps &= ~D3DPTFILTERCAPS_MIPFLINEAR; },
         "\tNo trilinear mipmap filtering\n", [] { return mipFilter.index == 1; }},
        {"no dithering", [](Gfx::CapsProfile& p) { p.caps.RasterCaps &= ~D3DPRASTERCAPS_DITHER; },
         "\tNo dithering\n", [] { return !dither.Get(); }},
        {"no hardware t&l", [](Gfx::CapsProfile& p) { p.caps.DevCaps &= ~D3DDEVCAPS_HWTRANSFORMANDLIGHT; },
         "\tNo hardware t&l\n", [] { return !Dx::hardwareTnl.Get(); }},
    };
    for (const Case& c : cases) {
        TestSupport::GraphicsRig own;
        Gfx::CapsProfile card = Gfx::CapsProfile::Full();
        // The profile must be changed before the start, since that is when the limits are worked
        // out from it.
        c.change(card);
        own.Start(card);
        EXPECT_NE(own.LogText().find(c.line), std::string::npos) << c.name << "\n" << own.LogText();
        EXPECT_TRUE(c.check()) << c.name;
    }
}

TEST_F(Adapters, LimitsHoldAgainstLaterSettings) {
    Start(Gfx::CapsProfile::Full().WithoutPixelShaders());
    Dx::pixelShader.SetFromText("on", true);
    EXPECT_FALSE(Dx::pixelShader.Get());
    // A list of allowed values narrows what the card can do and never
    // widens it: not from the settings file, a card file or the console.
    for (const char* line : {"dx/pixel_shader = true (false, true)", "dx/pixel_shader = (true)",
                             "dx/pixel_shader = ()", "dx/pixel_shader = on (true)"}) {
        Tweak::ApplyLine(line, true, false);
        EXPECT_FALSE(Dx::pixelShader.Get()) << line;
        EXPECT_FALSE(Dx::pixelShader.IsAllowed(1)) << line;
        // Whatever list a line offers, the value in force must stay an allowed one. With only
        // false left by the card, "(true)" and "()" have nothing in common with it, and taking
        // them literally would leave the variable without a legal value.
        EXPECT_TRUE(Dx::pixelShader.IsAllowed(Dx::pixelShader.index)) << line;
    }
    // Ranges hold in the same way as lists: 4096 is cut to 1920, the widest mode the card reports.
    Vmode::requested.width.SetFromText("4096", true);
    EXPECT_EQ(Vmode::requested.width.value, 1920);
}

class TextureBudget : public GraphicsTest {};

// Level n scales textures to 1/2^n of their size, so 2 means 1/4 and 8 means 1/256. Memory sets a
// base level and shrink is subtracted from it, never going below 0: 2 MB gives 4, and shrink -4
// makes that 8; 40 MB with shrink 3 stays at 0. Lack of DXT costs 8 MB one more level, from 2 to
// 3.
TEST_F(TextureBudget, LevelFromMemoryDxtAndShrink) {
    struct Case {
        u32 megabytes;
        bool dxt;
        i32 shrink;
        i32 level;
        const char* line;
    };
    const Case cases[] = {
        {8, true, 0, 2, "Textures will be scaled to 1/4 size\n"},
        {8, false, 0, 3, "Adjusting for lack of DXTn compressed texture support\n"},
        {0, true, 0, 1, "Card returned bogus video memory amount: taking a wild guess\n"},
        {20, true, 1, 0, "Textures will be displayed at full resolution\n"},
        {20, true, -2, 3, "Textures will be scaled to 1/8 size\n"},
        {2, true, 0, 4, "2 meg of texture memory\n"},
        {5, true, 0, 3, "5 meg of texture memory\n"},
        {31, true, 0, 1, "31 meg of texture memory\n"},
        {512, true, 0, 0, "Clamping to 256 maximum\n"},
        {2, true, -4, 8, "Textures will be scaled to 1/256 size\n"},
        {40, true, 3, 0, "Textures will be displayed at full resolution\n"},
    };
    for (const Case& c : cases) {
        TestSupport::GraphicsRig own;
        // The profile takes bytes: 8 << 20 is 8388608. The largest case, 512 MB, still fits in 32
        // bits.
        Gfx::CapsProfile card = Gfx::CapsProfile::Full().WithTextureMemory(c.megabytes << 20);
        if (!c.dxt) card.WithoutDxt();
        own.Start(card);
        // The expected levels depend on shrink, so it has to be set before SetVideoMode, after
        // which the level is read.
        shrink.Set(c.shrink);
        ASSERT_TRUE(Device::SetVideoMode());
        EXPECT_EQ(downsize.value, c.level) << c.megabytes << " MB, shrink " << c.shrink;
        EXPECT_NE(own.LogText().find(c.line), std::string::npos) << c.megabytes << " MB\n" << own.LogText();
    }
}

TEST_F(TextureBudget, LoadFormatsFallBackToWhatTheCardAccepts) {
    struct Case {
        const char* name;
        // Formats taken away from the full card. An empty list means that even the full card makes
        // this type fall back.
        std::vector<D3DFORMAT> missing;
        u32 type;
        u32 format;
        const char* line;
    };
    // A fallback can itself be missing: without DXT5 and A4R4G4B4, kDxt5 goes past kRgba4444 to
    // kRgba32, and the log names just the two ends. The kAlpha line starts from TEX_RGBA4444
    // because that, not its own type, is the format it loads as beforehand.
    const Case cases[] = {
        {"no DXT5", {D3DFMT_DXT5}, kDxt5, kRgba4444, "Changing TEX_DXT5 load format from TEX_DXT5 to TEX_RGBA4444\n"},
        {"no DXT", {D3DFMT_DXT1, D3DFMT_DXT5}, kDxt1, kRgba16,
         "Changing TEX_DXT1 load format from TEX_DXT1 to TEX_RGBA16\n"},
        {"no DXT5, no 4444", {D3DFMT_DXT5, D3DFMT_A4R4G4B4}, kDxt5, kRgba32, "from TEX_DXT5 to TEX_RGBA32\n"},
        {"no palettes", {D3DFMT_P8}, kPal, kRgb16, "Changing TEX_PAL load format from TEX_PAL to TEX_RGB16\n"},
        {"no 24-bit", {}, kRgb24, kRgb32, "Changing TEX_RGB24 load format from TEX_RGB24 to TEX_RGB32\n"},
        {"video frames", {}, kYuy2, kRgb16, "Changing TEX_YUY2 load format from TEX_YUY2 to TEX_RGB16\n"},
        {"no 4444 for alpha", {D3DFMT_A4R4G4B4}, kAlpha, kRgba32, "Changing TEX_ALPHA load format from TEX_RGBA4444 to TEX_RGBA32\n"},
    };
    for (const Case& c : cases) {
        TestSupport::GraphicsRig own;
        Gfx::CapsProfile card = Gfx::CapsProfile::Full();
        std::erase_if(card.textureFormats, [&](D3DFORMAT f) {
            return std::find(c.missing.begin(), c.missing.end(), f) != c.missing.end();
        });
        own.Start(card);
        ASSERT_TRUE(Device::SetVideoMode());
        // The variable for a texture type holds its load format as an index, and those indices are
        // the type constants themselves, so the two compare directly.
        EXPECT_EQ(TypeVar(c.type)->index, c.format) << c.name;
        EXPECT_NE(own.LogText().find(c.line), std::string::npos) << c.name << "\n" << own.LogText();
        // Paletted loading stays with the paletted type.
        EXPECT_FALSE(TypeVar(kRgb16)->IsAllowed(kPal)) << c.name;
    }
}

}  // namespace
