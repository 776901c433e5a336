// Render flags on the recording device: which states a request sends, the
// masks, the frame's reset, the colour-write stand-in, fog, stencil and the
// sun light.
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "core/shell/app.h"
#include "core/shell/main_loop.h"
#include "graphics/render_flags.h"
#include "graphics/shader_values.h"
#include "graphics/texture_settings.h"
#include "tests/graphics/graphics_fixture.h"

namespace {

using RS = std::pair<u32, u32>;  // state, value
using namespace RenderFlags;

// Fixture in which each test starts with every cached state forgotten and the call log empty, so
// what Sent() returns was caused by the test itself. Tests that call Render::ResetStates again
// must also clear the log again, because the reset sends fixed states of its own.
class RenderFlagsTest : public GfxTest::GraphicsTest {
protected:
    void SetUp() override {
        StartWithMode();
        // At 32 bits dithering stays off whatever the setting says, which is why DITHERENABLE is 0
        // in the full list of states below.
        Vmode::current.colorBits.value = 32;
        // Has to be on for the COLORWRITEENABLE cases: with it off, a request with kNoColourWrite
        // is turned into blend mode 15 and that state is not sent.
        Dx::colorWriteEnable.Set(true);
        Render::ResetStates();
        // Last, since the reset above has itself put SetRenderState calls in the log.
        Calls().Clear();
    }
    // The SetRenderState calls since the log was last cleared, in order.
    std::vector<RS> Sent() {
        // Other device calls are left out, but the order of the state calls is kept, so comparing
        // with a list checks order as well as content.
        std::vector<RS> out;
        for (const Gfx::GfxCall& c : Calls().Calls()) {
            if (c.method == "SetRenderState") out.emplace_back(u32(c.args[0]), u32(c.args[1]));
        }
        return out;
    }
    // Render states are 32-bit words, and the fog distances travel as the bit pattern of the
    // float, not as a converted number: 10.0f must not turn into 10.
    static u32 Bits(f32 v) {
        u32 b;
        std::memcpy(&b, &v, 4);
        return b;
    }
};

// One step from a known word to another. The resulting word is made of the bits of current outside
// mask and, inside it, the requested bits after the AND, OR and XOR masks.
struct FlagCase {
    const char* name;
    u32 current;     // requested first, with every mask open
    u32 requested;   // then this, through the masks below
    u32 mask;
    u32 andMask, orMask, xorMask;
    std::vector<RS> sent;
    u32 word;        // GetRenderFlags afterwards
};

// The lists hold only differences from the word before. Blend mode 1 over 0x1002 sends no BLENDOP,
// because mode 0 already adds; depth mode 5 after 6 differs in ZWRITEENABLE alone. With the mask
// kCullBits, 0xFFFFFFFD gives cull bits 1 and the old 0x1000 stays, hence 0x1001.
TEST_F(RenderFlagsTest, ARequestSendsOnlyTheStatesWhoseBitsAndValuesChanged) {
    const FlagCase cases[] = {
        {"mask 0 changes nothing", 0x1002, 0xFFFFFFFF, 0, kAll, 0, 0, {}, 0x1002},
        {"blend mode 1 over 0x1002: only blend states", 0x1002, 0x11002, kAll, kAll, 0, 0,
         {{D3DRS_ALPHABLENDENABLE, 1}, {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA}, {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA}},
         0x11002},
        {"the same word again", 0x11002, 0x11002, kAll, kAll, 0, 0, {}, 0x11002},
        {"cull clockwise", 0, kCullClockwise, kAll, kAll, 0, 0, {{D3DRS_CULLMODE, D3DCULL_CW}}, 1},
        {"no culling wins over clockwise", 0, 3, kAll, kAll, 0, 0, {{D3DRS_CULLMODE, D3DCULL_NONE}}, 3},
        {"wireframe", 0, kWireframe, kAll, kAll, 0, 0, {{D3DRS_FILLMODE, D3DFILL_WIREFRAME}}, 4},
        {"wireframe wins over points", 0, 0xC, kAll, kAll, 0, 0, {{D3DRS_FILLMODE, D3DFILL_WIREFRAME}}, 0xC},
        {"points", 0, kPointFill, kAll, kAll, 0, 0, {{D3DRS_FILLMODE, D3DFILL_POINT}}, 8},
        {"stencil and specular", 0, 0x60, kAll, kAll, 0, 0,
         {{D3DRS_STENCILENABLE, 1}, {D3DRS_SPECULARENABLE, 1}}, 0x60},
        {"no clipping", 0, kNoClipping, kAll, kAll, 0, 0, {{D3DRS_CLIPPING, 0}}, 0x80},
        {"no colour write keeps alpha", 0, kNoColourWrite, kAll, kAll, 0, 0, {{D3DRS_COLORWRITEENABLE, 8}}, 0x400},
        {"no alpha write keeps colour", 0, kNoAlphaWrite, kAll, kAll, 0, 0, {{D3DRS_COLORWRITEENABLE, 7}}, 0x800},
        {"both write bits", 0, 0xC00, kAll, kAll, 0, 0, {{D3DRS_COLORWRITEENABLE, 0}}, 0xC00},
        {"the group trigger alone sends nothing new", 0, kGroupTrigger, kAll, kAll, 0, 0, {}, 0x8000},
        {"depth mode 1", 0, DepthMode(1), kAll, kAll, 0, 0,
         {{D3DRS_ZENABLE, D3DZB_FALSE}, {D3DRS_ZWRITEENABLE, 0}, {D3DRS_ZFUNC, D3DCMP_ALWAYS}}, 0x1000},
        {"depth mode 4", 0, DepthMode(4), kAll, kAll, 0, 0,
         {{D3DRS_ZWRITEENABLE, 0}, {D3DRS_ZFUNC, D3DCMP_EQUAL}}, 0x4000},
        {"depth mode 5 after 6", DepthMode(6), DepthMode(5), kAll, kAll, 0, 0, {{D3DRS_ZWRITEENABLE, 1}}, 0x5000},
        {"depth mode 7", 0, DepthMode(7), kAll, kAll, 0, 0,
         {{D3DRS_ZENABLE, D3DZB_FALSE}, {D3DRS_ZWRITEENABLE, 0}, {D3DRS_ZFUNC, D3DCMP_NEVER}}, 0x7000},
        {"alpha test on", 0, AlphaRef(0x80), kAll, kAll, 0, 0,
         {{D3DRS_ALPHAREF, 0x80}, {D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL}, {D3DRS_ALPHATESTENABLE, 1}},
         0x80000000},
        {"reference 0 turns the test off whatever bit 23 says", AlphaRef(0x80), kAlphaLess, kAll, kAll, 0, 0,
         {{D3DRS_ALPHATESTENABLE, 0}}, 0x800000},
        {"a new reference only", AlphaRef(0x80) | kAlphaLess, AlphaRef(0x40) | kAlphaLess, kAll, kAll, 0, 0,
         {{D3DRS_ALPHAREF, 0x40}}, 0x40800000},
        {"blend mode 9 reverse-subtracts (the source stays ONE)", 0, BlendMode(9), kAll, kAll, 0, 0,
         {{D3DRS_ALPHABLENDENABLE, 1}, {D3DRS_BLENDOP, D3DBLENDOP_REVSUBTRACT}, {D3DRS_DESTBLEND, D3DBLEND_ONE}},
         0x90000},
        {"unused blend modes blend like mode 0", BlendMode(1), BlendMode(20), kAll, kAll, 0, 0,
         {{D3DRS_ALPHABLENDENABLE, 0}, {D3DRS_SRCBLEND, D3DBLEND_ONE}, {D3DRS_DESTBLEND, D3DBLEND_ZERO}}, 0x140000},
        {"anisotropy bits send nothing", 0, kAnisoBits, kAll, kAll, 0, 0, {}, kAnisoBits},
        {"the mask keeps the other bits", 0x1002, 0xFFFFFFFD, kCullBits, kAll, 0, 0,
         {{D3DRS_CULLMODE, D3DCULL_CW}}, 0x1001},
        {"the AND mask holds depth back", 0, DepthMode(2), kAll, ~kDepthModeBits, 0, 0, {}, 0},
        {"the OR mask forces depth off", 0, DepthMode(2), kAll, ~kDepthModeBits, kDepthModeOff, 0,
         {{D3DRS_ZENABLE, D3DZB_FALSE}, {D3DRS_ZWRITEENABLE, 0}, {D3DRS_ZFUNC, D3DCMP_ALWAYS}}, 0x1000},
        {"the XOR mask turns a mirrored world's culling round", 0, 0, kAll, kAll, 0, 1,
         {{D3DRS_CULLMODE, D3DCULL_CW}}, 1},
        {"the XOR mask flips a clockwise request back", 0, 1, kAll, kAll, 0, 1, {}, 0},
    };
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Forgets the states of the last case and opens the masks it left behind. The full request
        // that follows makes every state known again; without it the request under test would send
        // all the states of its mask, changed or not.
        Render::ResetStates();
        Render::SetRenderFlags(c.current, kAll);
        // Set only after the reset, which overwrites all three masks, and after the first request,
        // which must not go through them. The bare names are the live masks in RenderFlags, those
        // with c. are the case's.
        andMask = c.andMask;
        orMask = c.orMask;
        xorMask = c.xorMask;
        // Drops the calls of the reset and of the starting word, leaving just the step under test.
        Calls().Clear();
        Render::SetRenderFlags(c.requested, c.mask);
        EXPECT_EQ(Sent(), c.sent);
        // The word kept is the one after the masks, not the one asked for: DepthMode(2) with the
        // depth bits cut by the AND mask and kDepthModeOff put in by the OR mask reads back as
        // 0x1000.
        EXPECT_EQ(Render::GetRenderFlags(), c.word);
    }
    // The last case leaves the XOR mask at 1; the reset puts it back to 0.
    Render::ResetStates();
}

TEST_F(RenderFlagsTest, TheFirstRequestOfAFrameSendsEveryStateOfItsMask) {
    Render::SetRenderFlags(0x1002);
    // 0x1002 is cull bits 2 (no culling) and depth mode 1 (no test, no write). The remaining
    // entries are what zero bits stand for, COLORWRITEENABLE 15 being colour 7 plus alpha 8.
    // ALPHAREF and ALPHAFUNC are missing because a reference of 0 only switches the test off.
    const std::vector<RS> all = {{D3DRS_CULLMODE, D3DCULL_NONE},      {D3DRS_FILLMODE, D3DFILL_SOLID},
                                 {D3DRS_STENCILENABLE, 0},            {D3DRS_SPECULARENABLE, 0},
                                 {D3DRS_CLIPPING, 1},                 {D3DRS_FOGENABLE, 0},
                                 {D3DRS_DITHERENABLE, 0},             {D3DRS_COLORWRITEENABLE, 15},
                                 {D3DRS_ZENABLE, D3DZB_FALSE},        {D3DRS_ZWRITEENABLE, 0},
                                 {D3DRS_ZFUNC, D3DCMP_ALWAYS},        {D3DRS_ALPHATESTENABLE, 0},
                                 {D3DRS_ALPHABLENDENABLE, 0},         {D3DRS_BLENDOP, D3DBLENDOP_ADD},
                                 {D3DRS_SRCBLEND, D3DBLEND_ONE},      {D3DRS_DESTBLEND, D3DBLEND_ZERO}};
    EXPECT_EQ(Sent(), all);

    // The next frame: the same word is sent again in full.
    Render::ResetStates();
    // The reset's fixed states would otherwise stand in front of the expected list.
    Calls().Clear();
    Render::SetRenderFlags(0x1002);
    EXPECT_EQ(Sent(), all);

    // A narrow first request sends its own states only; the rest stay due.
    Render::ResetStates();
    Calls().Clear();
    Render::SetRenderFlags(0x1002, kDepthModeBits);
    EXPECT_EQ(Sent(), (std::vector<RS>{{D3DRS_ZENABLE, D3DZB_FALSE}, {D3DRS_ZWRITEENABLE, 0},
                                       {D3DRS_ZFUNC, D3DCMP_ALWAYS}}));
    Calls().Clear();
    Render::SetRenderFlags(0x1002, kCullBits);
    EXPECT_EQ(Sent(), (std::vector<RS>{{D3DRS_CULLMODE, D3DCULL_NONE}}));
}

// Asks for the same word each time, so a second send can only come from the states having been
// forgotten between frames.
void OverlayRender() { Render::SetRenderFlags(0x1002); }

TEST_F(RenderFlagsTest, EveryFrameSendsItsStatesAgain) {
    MainLoop::render = OverlayRender;
    MainLoop::frameRender = OverlayRender;
    App::active = 1;
    Render::RenderFrame(false);
    Render::RenderFrame(false);
    // The callbacks and the active switch are globals that outlive the test, so they are put back
    // before the checks.
    MainLoop::render = nullptr;
    MainLoop::frameRender = nullptr;
    App::active = 0;
    EXPECT_EQ(Calls().Count(Gfx::Call("SetRenderState").Arg(0, D3DRS_CULLMODE).Arg(1, D3DCULL_NONE)), 2u);
    EXPECT_EQ(Calls().Count(Gfx::Call("SetRenderState").Arg(0, D3DRS_ZENABLE).Arg(1, D3DZB_FALSE)), 2u);
    // OverlayRender's word does not touch SHADEMODE. It comes from the frame's reset, once per
    // frame, and so marks the place of the reset in the order checked below.
    EXPECT_EQ(Calls().Count(Gfx::Call("SetRenderState").Arg(0, D3DRS_SHADEMODE).Arg(1, D3DSHADE_GOURAUD)), 2u);
    // The reset comes after BeginScene and before the mode draws.
    EXPECT_TRUE(Calls().InOrder({Gfx::Call("BeginScene"), Gfx::Call("SetRenderState").Arg(0, D3DRS_SHADEMODE),
                                 Gfx::Call("Clear"), Gfx::Call("SetRenderState").Arg(0, D3DRS_CULLMODE),
                                 Gfx::Call("EndScene")}));
}

TEST_F(RenderFlagsTest, WithoutAColourWriteMaskBlendMode15StandsIn) {
    Dx::colorWriteEnable.Set(false);
    Render::SetRenderFlags(kNoColourWrite | BlendMode(1) | DepthMode(2));
    // Both the no-colour-write bit and the requested blend mode 1 are gone from the word; the
    // depth mode passes through untouched.
    EXPECT_EQ(Render::GetRenderFlags(), BlendMode(15) | DepthMode(2));
    EXPECT_EQ(Calls().Count(Gfx::Call("SetRenderState").Arg(0, D3DRS_COLORWRITEENABLE)), 0u);
    // Source times ZERO plus destination times ONE leaves the target's pixel as it was, the same
    // result as writing no colour.
    EXPECT_TRUE(Calls().InOrder({Gfx::Call("SetRenderState").Arg(0, D3DRS_ALPHABLENDENABLE).Arg(1, 1u),
                                 Gfx::Call("SetRenderState").Arg(0, D3DRS_BLENDOP).Arg(1, D3DBLENDOP_ADD),
                                 Gfx::Call("SetRenderState").Arg(0, D3DRS_SRCBLEND).Arg(1, D3DBLEND_ZERO),
                                 Gfx::Call("SetRenderState").Arg(0, D3DRS_DESTBLEND).Arg(1, D3DBLEND_ONE)}));
    // A request without the write bits keeps its own blend mode.
    Render::SetRenderFlags(BlendMode(2));
    EXPECT_EQ(Render::GetRenderFlags(), BlendMode(2));
}

// Dithering needs all three: 16 bits, the setting on and kNoDither clear. Each other row breaks
// one of these or has a deeper mode.
TEST_F(RenderFlagsTest, DitherFollowsTheColourDepthAndTheSetting) {
    const struct {
        i32 bits;
        bool dither;
        u32 flags;
        u32 expected;
    } cases[] = {{16, true, 0, 1}, {16, true, kNoDither, 0}, {16, false, 0, 0}, {24, true, 0, 0}, {32, true, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        Vmode::current.colorBits.value = c.bits;
        TextureSettings::dither.Set(c.dither);
        // Must follow the change of setting, as it is the reset that turns dither off into
        // kNoDither in the OR mask. It also makes the cached state unknown, so an expected 0 was
        // really written by the request.
        Render::ResetStates();
        Calls().Clear();
        Render::SetRenderFlags(c.flags);
        EXPECT_EQ(Render::CachedRenderState(D3DRS_DITHERENABLE), c.expected);
    }
}

TEST_F(RenderFlagsTest, TheFrameResetFillsTheMasks) {
    // A cheat the render code does not own: registered here when nobody did.
    std::unique_ptr<TweakBool> own;
    // The local object, where one is made, has to live to the end of the test, because wire points
    // into it.
    auto* wire = dynamic_cast<TweakEnum*>(TweakRegistry::Find("cheats/render/wireframe"));
    if (!wire) {
        own = std::make_unique<TweakBool>("cheats/render/wireframe", false);
        wire = own.get();
    }
    wire->Set(1u);
    TextureSettings::dither.Set(false);
    TextureSettings::forceAniso.Set(2u);
    // Wrong values on purpose: an AND mask of 0 would drop every requested bit, so the checks show
    // that the reset writes the masks anew.
    andMask = 0;
    xorMask = 1;
    Calls().Clear();
    Render::ResetStates();
    EXPECT_EQ(andMask, kAll);
    EXPECT_EQ(xorMask, 0u);
    // One bit from each setting above: the wireframe cheat, dither off, and forced anisotropy 2.
    EXPECT_EQ(orMask, kWireframe | kNoDither | kAnisoHigh);
    EXPECT_EQ(Render::GetRenderFlags(), 0u);
    EXPECT_EQ(Render::CachedRenderState(D3DRS_CULLMODE), Render::kStateUnknown);
    // The fixed states go to the device every frame, around the cache.
    EXPECT_EQ(Calls().Count(Gfx::Call("SetRenderState").Arg(0, D3DRS_LIGHTING).Arg(1, 0u)), 1u);
    EXPECT_EQ(Calls().Count(Gfx::Call("SetRenderState").Arg(0, D3DRS_DIFFUSEMATERIALSOURCE).Arg(1, D3DMCS_COLOR1)), 1u);
    EXPECT_EQ(Render::CachedRenderState(D3DRS_LIGHTING), Render::kStateUnknown);

    // Every draw of the frame is wireframe until the composition clears it.
    Render::SetRenderFlags(0);
    EXPECT_EQ(Render::CachedRenderState(D3DRS_FILLMODE), D3DFILL_WIREFRAME);
    // The masks are applied when a word is requested, so the same request of 0 that gave wireframe
    // gives solid fill once the bits are gone.
    orMask &= ~(kWireframe | kPointFill);
    Render::SetRenderFlags(0);
    EXPECT_EQ(Render::CachedRenderState(D3DRS_FILLMODE), D3DFILL_SOLID);
    wire->Set(0u);
}

// The two bits give levels 1 to 4, cut to the setting but never below 1: both bits with a setting
// of 2 give 2, and with a setting of 0 still 1.
TEST_F(RenderFlagsTest, AnisotropyOfTheFlagsIsLimitedByTheSetting) {
    TextureSettings::anisotropy.value = 16;
    EXPECT_EQ(Render::FlagAnisotropy(0), 1u);
    EXPECT_EQ(Render::FlagAnisotropy(kAnisoLow), 2u);
    EXPECT_EQ(Render::FlagAnisotropy(kAnisoHigh), 3u);
    EXPECT_EQ(Render::FlagAnisotropy(kAnisoBits), 4u);
    TextureSettings::anisotropy.value = 2;
    EXPECT_EQ(Render::FlagAnisotropy(kAnisoBits), 2u);
    TextureSettings::anisotropy.value = 0;
    EXPECT_EQ(Render::FlagAnisotropy(kAnisoBits), 1u);
}

TEST_F(RenderFlagsTest, FogFollowsTheNoFogBitAndTheShaderSwitch) {
    // Sent first so that FOGENABLE is already known to be 0; SetFog then has only the mode and the
    // distances to send.
    Render::SetRenderFlags(kNoFog);
    Dx::vertexShader.Set(false);
    Calls().Clear();
    Render::SetFog(10.0f, 200.0f);
    EXPECT_EQ(Sent(), (std::vector<RS>{{D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR},
                                       {D3DRS_FOGSTART, Bits(10.0f)},
                                       {D3DRS_FOGEND, Bits(200.0f)}}));  // FOGENABLE stays 0
    EXPECT_FALSE(Render::IsFogOn());
    // The fog switch is on: clearing the no-fog bit turns fog on.
    Render::SetRenderFlags(0);
    EXPECT_TRUE(Render::IsFogOn());
    Render::FogOff();
    EXPECT_FALSE(Render::IsFogOn());
    // The trigger bit makes this a different word from the last one. Fog must stay off all the
    // same, because FogOff cleared the switch and not a flag bit.
    Render::SetRenderFlags(kGroupTrigger);
    EXPECT_FALSE(Render::IsFogOn());

    // With vertex shaders the distances are for the shaders only.
    Dx::vertexShader.Set(true);
    Render::SetFog(5.0f, 50.0f);
    // Start 1 and end 0 make the linear formula (end - d) / (end - start) give d itself. The real
    // distances are kept in shaderValues, and the fog group loses its valid bit.
    EXPECT_EQ(Render::CachedRenderState(D3DRS_FOGSTART), Bits(1.0f));
    EXPECT_EQ(Render::CachedRenderState(D3DRS_FOGEND), Bits(0.0f));
    EXPECT_EQ(Render::shaderValues.fogStart, 5.0f);
    EXPECT_EQ(Render::shaderValues.fogEnd, 50.0f);
    EXPECT_EQ(Render::shaderValues.valid & Render::kGroupFog, 0u);
}

// The channels are packed as 0xFFRRGGBB, so 10, 20, 30 becomes 0xFF0A141E. The second colour
// reaches the device without replacing the remembered one; had it been remembered, the restore
// would find it in the cache and send nothing.
TEST_F(RenderFlagsTest, FogColourIsRememberedOnlyWhenAsked) {
    Render::SetFogColour(10, 20, 30, true);
    EXPECT_EQ(Render::CachedRenderState(D3DRS_FOGCOLOR), 0xFF0A141Eu);
    Render::SetFogColour(200, 0, 0, false);
    EXPECT_EQ(Render::CachedRenderState(D3DRS_FOGCOLOR), 0xFFC80000u);
    Calls().Clear();
    Render::RestoreFogColour();
    EXPECT_EQ(Sent(), (std::vector<RS>{{D3DRS_FOGCOLOR, 0xFF0A141Eu}}));
}

// Op n normally becomes D3DSTENCILOP n + 1. A missing saturating operation falls back to the
// wrapping one (4 to 7, 5 to 8) and a missing wrapping one to the saturating (7 to 4, 8 to 5),
// with increment and decrement decided separately.
TEST_F(RenderFlagsTest, StencilOperationsTheCardLacksAreSwapped) {
    const struct {
        bool incrSat, decrSat, incr, decr;
        u32 op[8];  // D3DSTENCILOP of ops 0..7
    } cases[] = {
        {true, true, true, true, {1, 2, 3, 4, 5, 6, 7, 8}},
        {false, false, true, true, {1, 2, 3, 7, 8, 6, 7, 8}},
        {true, true, false, false, {1, 2, 3, 4, 5, 6, 4, 5}},
        {false, true, true, false, {1, 2, 3, 7, 5, 6, 7, 5}},
    };
    for (const auto& c : cases) {
        Dx::stencilIncrSat.Set(c.incrSat);
        Dx::stencilDecrSat.Set(c.decrSat);
        Dx::stencilIncr.Set(c.incr);
        Dx::stencilDecr.Set(c.decr);
        for (u32 op = 0; op < 8; ++op) EXPECT_EQ(Render::StencilOperation(op), c.op[op]) << "op " << op;
    }
    Dx::stencilIncrSat.Set(false);
    Calls().Clear();
    // Function 7 becomes D3DCMP_ALWAYS, again one higher. The operations are fail 0, depth fail 3
    // and pass 2; op 3 comes out as INCR because the saturating form is off and stencilIncr is
    // still on from the last case.
    Render::SetStencil(7, 1, 0, 3, 2, 0xFF, 0x0F);
    EXPECT_EQ(Sent(), (std::vector<RS>{{D3DRS_STENCILFUNC, D3DCMP_ALWAYS},
                                       {D3DRS_STENCILREF, 1},
                                       {D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP},
                                       {D3DRS_STENCILZFAIL, D3DSTENCILOP_INCR},
                                       {D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE},
                                       {D3DRS_STENCILMASK, 0xFF},
                                       {D3DRS_STENCILWRITEMASK, 0x0F}}));
    // The same again goes nowhere.
    Calls().Clear();
    Render::SetStencil(7, 1, 0, 3, 2, 0xFF, 0x0F);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(RenderFlagsTest, TheSunLightSetsLightMaterialAndAmbient) {
    Dx::modulate2x.Set(true);
    // All bits set, so that every group the two setters invalidate shows up as a cleared bit.
    Render::shaderValues.valid = ~0u;
    Render::SetLightScales(2, 2, 2, 2);
    Render::SetSunLight(Vec3(0, -1, 0), 0.5f, 0.25f, 1.0f, 0.2f, 0.4f, 0.6f);
    IDirect3DDevice9* d = Device::device;
    D3DLIGHT9 light{};
    ASSERT_EQ(d->GetLight(0, &light), D3D_OK);
    EXPECT_EQ(light.Type, D3DLIGHT_DIRECTIONAL);
    EXPECT_EQ(light.Diffuse.r, 0.5f);
    EXPECT_EQ(light.Diffuse.b, 1.0f);
    EXPECT_EQ(light.Direction.y, -1.0f);
    EXPECT_EQ(light.Falloff, 1.0f);
    D3DMATERIAL9 material{};
    ASSERT_EQ(d->GetMaterial(&material), D3D_OK);
    EXPECT_EQ(material.Power, 12.0f);
    EXPECT_EQ(material.Specular.a, 0.0f);
    EXPECT_EQ(Calls().Count(Gfx::Call("LightEnable").Arg(0, 0u).Arg(1, 1)), 1u);
    // The ambient floats become bytes, 0.2 x 255 = 51, 0.4 giving 102 and 0.6 giving 153, with the
    // top byte left at 0.
    EXPECT_EQ(Render::CachedRenderState(D3DRS_AMBIENT), (51u << 16) | (102u << 8) | 153u);
    // With modulate-2x on, the requested scale of 2 is stored halved.
    EXPECT_EQ(Render::shaderValues.lightScale[0], 1.0f);
    EXPECT_EQ(Render::shaderValues.valid, ~0u & ~(Render::kGroupLight | Render::kGroupSun | Render::kGroupReflection));

    // Without modulate-2x every colour is doubled; doubled ambient saturates
    // instead of spilling into the next channel.
    Dx::modulate2x.Set(false);
    // Red 0.8 doubles to 1.6, or 408, and is held at 255; green 0.1 doubles to 0.2, which is 51.
    Render::SetSunLight(Vec3(1, 0, 0), 0.5f, 0.5f, 0.5f, 0.8f, 0.1f, 0.0f);
    EXPECT_EQ(Render::shaderValues.sunDiffuse.x, 1.0f);
    EXPECT_EQ(Render::CachedRenderState(D3DRS_AMBIENT), (255u << 16) | (51u << 8));
}

TEST_F(RenderFlagsTest, SettersThatChangeNothingKeepTheirGroupsValid) {
    Render::shaderValues.valid = ~0u;
    // This and the next two calls count on the scales, Z and W standing at 1 when the test starts.
    Render::SetLightScales(1, 1, 1, 1);
    Render::SetShaderValueZ(1);
    Render::SetShaderValueW(1);
    EXPECT_EQ(Render::shaderValues.valid, ~0u);
    Render::SetShaderValueW(0.5f);
    EXPECT_EQ(Render::shaderValues.valid, ~u32(Render::kGroupValues));
    // A change in the fourth scale alone is enough to invalidate the light group.
    Render::SetLightScales(1, 1, 1, 2);
    EXPECT_EQ(Render::shaderValues.valid & Render::kGroupLight, 0u);
}

TEST_F(RenderFlagsTest, TheCacheCountsRequestsAndSends) {
    Render::StateCounts& counts = Render::RenderStateCounts();
    // A copy, while counts is a reference to the running totals; the totals are not assumed to
    // start at 0, so only differences are checked.
    const Render::StateCounts before = counts;
    Render::SetRenderState(D3DRS_TEXTUREFACTOR, 5);
    Render::SetRenderState(D3DRS_TEXTUREFACTOR, 5);
    // States past the cache always go through.
    Render::SetRenderState(D3DRS_SCISSORTESTENABLE, 0);
    Render::SetRenderState(D3DRS_SCISSORTESTENABLE, 0);
    EXPECT_EQ(counts.requested - before.requested, 4u);
    // One send for TEXTUREFACTOR, whose repeat the cache holds back, and two for
    // SCISSORTESTENABLE, though its value is the same both times.
    EXPECT_EQ(counts.sent - before.sent, 3u);
    EXPECT_EQ(Calls().Count(Gfx::Call("SetRenderState")), 3u);
}

}  // namespace
