// Texture stages and material state on the recording device: the filter,
// mip and address states of binding a texture, the caches, the mip biases,
// the toon cheat's mip level, the layer-blend table and the passes drawn
// without pixel shaders with their blend modes and fog colours.
#include <cstring>

#include "core/tweak/tweak_kinds.h"
#include "core/tweak/tweak_var.h"
#include "graphics/material_state.h"
#include "graphics/render_flags.h"
#include "graphics/shader_keys.h"
#include "graphics/shader_select.h"
#include "graphics/texture.h"
#include "graphics/texture_settings.h"
#include "graphics/texture_stages.h"
#include "graphics/vertex_constants.h"
#include "graphics/video_mode.h"
#include "tests/graphics/graphics_fixture.h"

namespace texture_stages_test {

namespace TS = TextureSettings;
using namespace Render;

// Sampler states are 32-bit words, and a float state such as the mip bias travels as its bit
// pattern. Copying the bytes gets the float back: 0xBF000000 reads as -0.5, where a plain
// conversion would give a huge whole number.
f32 BiasOf(u32 bits) {
    f32 f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// The toon cheat: the race's cheat list owns it; tests register a stand-in
// while it is not registered.
TweakEnum* ToonCheat() {
    // The lookup runs on every call, so a registered cheat is preferred. The cast gives null both
    // for a missing variable and for one of another kind.
    if (auto* var = dynamic_cast<TweakEnum*>(TweakRegistry::Find("cheats/render/toon"))) return var;
    // Static, so the name is registered at most once here. It is never deleted, so the pointers
    // handed out stay valid for the whole run.
    static TweakBool* standIn = new TweakBool("cheats/render/toon", false);
    return standIn;
}

class TextureStages : public GfxTest::GraphicsTest {
protected:
    void SetUp() override {
        StartWithMode();
        ResetStates();
        ResetStageCache();
    }
    // The mip level and the cheat are globals that outlive the fixture; left set, they would limit
    // the mip levels in whichever test runs next.
    void TearDown() override {
        toonMipLevel = -1;
        ToonCheat()->Set(0u);
        ResetStageCache();
    }
    // A texture of levels mip levels and the flag bits given.
    static Texture MakeTexture(i32 levels, i32 flags) {
        // The low bits of the flags hold the level count less one, so four levels with 0x400 give
        // 0x403. The count must be at least 1: with 0 the -1 would set every flag bit.
        Texture t;
        t.flags = (levels - 1) | flags;
        return t;
    }
};

// One bind: the texture's levels and flags, the layer mode and filter passed to the call, the
// settings in force, then the sampler states wanted.
struct BindCase {
    const char* what;
    i32 levels, flags;
    u32 mode;
    i32 filter;
    u32 minSetting, mipSetting, forceAniso;
    i32 anisotropy;
    u32 wantMin, wantMag, wantMip, wantAniso, wantU, wantV;
};

TEST_F(TextureStages, BindingSetsFiltersMipFilterAnisotropyAndAddressing) {
    constexpr u32 N = D3DTEXF_NONE, P = D3DTEXF_POINT, L = D3DTEXF_LINEAR, A = D3DTEXF_ANISOTROPIC;
    constexpr u32 C = D3DTADDRESS_CLAMP, W = D3DTADDRESS_WRAP, kAny = 0xFFFFFFFFu;
    // The magnifying filter setting is anisotropic in every row. A negative filter asks for its
    // size as anisotropy, held to the setting: -3 under 16 gives 3, -8 under 4 gives 4. Modes 0x10
    // and 20 both have bit 4 set, mode 1 does not.
    const BindCase cases[] = {
        {"one level: no mip filter whatever the setting", 1, 0, 0x10, 0, A, 2, 0, 16, A, A, N, 1, C, C},
        {"a mode without bit 4 mip-maps by point", 4, 0, 1, 0, A, 2, 0, 16, A, A, P, 1, C, C},
        {"a mode with bit 4 keeps the linear mip filter", 4, 0, 20, 0, A, 2, 0, 16, A, A, L, 1, C, C},
        {"wrap in v, clamp in u", 1, 0x200, 1, 0, L, 2, 0, 16, L, A, N, 1, C, W},
        {"wrap in u and v", 1, 0x300, 1, 0, L, 2, 0, 16, L, A, N, 1, W, W},
        {"detail textures filter linearly", 4, 0x400, 1, 0, A, 2, 0, 16, L, L, P, kAny, C, C},
        {"a filter above 0 for both", 1, 0, 1, 1, A, 2, 0, 16, P, P, N, kAny, C, C},
        {"a negative filter caps the anisotropy", 1, 0, 1, -3, A, 2, 0, 16, A, A, N, 3, C, C},
        {"the anisotropy setting caps a negative filter", 1, 0, 1, -8, A, 2, 0, 4, A, A, N, 4, C, C},
        {"force_aniso max with anisotropy 2 gives 2", 1, 0, 1, 0, A, 2, 3, 2, A, A, N, 2, C, C},
        {"force_aniso min gives 2", 1, 0, 1, 0, A, 2, 1, 16, A, A, N, 2, C, C},
    };
    // Detail textures are expected to fall back to linear filtering only while this is off, so it
    // is fixed before the rows run.
    Dx::detailAnisotropy.Set(false);
    for (const BindCase& c : cases) {
        SCOPED_TRACE(c.what);
        TS::minFilter.Set(c.minSetting);
        TS::magFilter.Set(D3DTEXF_ANISOTROPIC);
        TS::mipFilter.Set(c.mipSetting);
        TS::forceAniso.Set(c.forceAniso);
        TS::anisotropy.Set(c.anisotropy);
        // Both resets come before the bind. Each row's texture is a local that may land at the
        // previous one's address, and a remembered pointer would make the new bind look like a
        // repeat and leave the old sampler states in place.
        ResetStates();
        ResetStageCache();
        SetRenderFlags(0);
        Texture t = MakeTexture(c.levels, c.flags);
        BindTexture(&t, 1, 0, c.mode, c.filter);
        EXPECT_EQ(CachedSamplerState(1, D3DSAMP_MINFILTER), c.wantMin);
        EXPECT_EQ(CachedSamplerState(1, D3DSAMP_MAGFILTER), c.wantMag);
        EXPECT_EQ(CachedSamplerState(1, D3DSAMP_MIPFILTER), c.wantMip);
        // Rows that end up without an anisotropic filter leave the anisotropy unchecked.
        if (c.wantAniso != kAny) {
            EXPECT_EQ(CachedSamplerState(1, D3DSAMP_MAXANISOTROPY), c.wantAniso);
        }
        EXPECT_EQ(CachedSamplerState(1, D3DSAMP_ADDRESSU), c.wantU);
        EXPECT_EQ(CachedSamplerState(1, D3DSAMP_ADDRESSV), c.wantV);
        EXPECT_EQ(BoundTexture(1), &t);
    }
}

TEST_F(TextureStages, TheSameTextureTwiceReachesTheDeviceOnceAFrame) {
    Texture t = MakeTexture(1, 0);
    // Counted from here, because setting up the device and its states may already have recorded
    // calls.
    const size_t before = Count("SetTexture");
    BindTexture(&t, 0, 0, 1, 0);
    BindTexture(&t, 0, 0, 1, 0);
    EXPECT_EQ(Count("SetTexture"), before + 1);
    const size_t samplers = Count("SetSamplerState");
    // Resetting the cache stands for the start of a new frame: the same pointer no longer counts
    // as bound.
    ResetStageCache();
    BindTexture(&t, 0, 0, 1, 0);
    EXPECT_EQ(Count("SetTexture"), before + 2) << "a new frame binds again";
    EXPECT_GT(Count("SetSamplerState"), samplers) << "and sends the sampler states again";
    UnbindTexture(0);
    EXPECT_EQ(BoundTexture(0), nullptr);
}

// A new or reset device holds none of the states the stage cache remembers:
// after a video mode is set, the same state goes to the device again.
TEST_F(TextureStages, ANewDeviceIsSentTheStageStatesAgain) {
    SetStageState(3, D3DTSS_RESULTARG, D3DTA_TEMP);
    const size_t once = Count("SetTextureStageState");
    SetStageState(3, D3DTSS_RESULTARG, D3DTA_TEMP);
    EXPECT_EQ(Count("SetTextureStageState"), once) << "the cache holds it";
    ASSERT_TRUE(Device::SetVideoMode());
    // Cleared after the mode is set, so that only the call made by the next line can satisfy the
    // count.
    Calls().Clear();
    SetStageState(3, D3DTSS_RESULTARG, D3DTA_TEMP);
    EXPECT_EQ(Calls().Count(Gfx::Call("SetTextureStageState").Arg(0, 3u).Arg(1, u32(D3DTSS_RESULTARG))), 1u);
}

// The settings that feed the extra bias, the layer class asked about and the bias wanted. Filter 2
// is linear and 3 anisotropic, as in Direct3D.
struct BiasCase {
    const char* what;
    bool noMipbias;
    i32 downsize;
    bool detailAniso;
    u32 minFilter;
    i32 anisotropy;
    u32 layerClass;
    f32 want;
};

// In these rows the bias is -1 without working anisotropy and 0 with it, and down-sizing by one
// takes off one more: linear goes from -1 to -2, anisotropic 2 from 0 to -1. An anisotropy of 1
// counts as linear, and no_mipbias overrides the rest with 0.
TEST_F(TextureStages, ExtraMipBiasFollowsDownSizeAndAnisotropy) {
    const BiasCase cases[] = {
        {"no_mipbias", true, 1, true, 3, 16, 0, 0.0f},
        {"linear, full size", false, 0, false, 2, 16, 0, -1.0f},
        {"linear, down-sized", false, 1, false, 2, 16, 0, -2.0f},
        {"anisotropic 16", false, 0, false, 3, 16, 0, 0.0f},
        {"anisotropic 2, full size", false, 0, false, 3, 2, 0, 0.0f},
        {"anisotropic 2, down-sized", false, 1, false, 3, 2, 0, -1.0f},
        {"anisotropic 1 counts as none", false, 0, false, 3, 1, 0, -1.0f},
        {"detail class without detail anisotropy", false, 0, false, 3, 16, 1, -1.0f},
        {"detail class with detail anisotropy", false, 0, true, 3, 16, 1, 0.0f},
    };
    for (const BiasCase& c : cases) {
        SCOPED_TRACE(c.what);
        Dx::noMipbias.Set(c.noMipbias);
        TS::downsize.Set(c.downsize);
        Dx::detailAnisotropy.Set(c.detailAniso);
        TS::minFilter.Set(c.minFilter);
        TS::magFilter.Set(c.minFilter);
        TS::anisotropy.Set(c.anisotropy);
        // An exact comparison is fine, as these small whole numbers have no rounding in a float.
        EXPECT_EQ(ExtraMipBias(c.layerClass), c.want);
    }
}

TEST_F(TextureStages, MipBiasByClassHeldToTheLevelsAndTheDetailBias) {
    TS::minFilter.Set(2u);
    TS::magFilter.Set(2u);
    TS::mipBias.Set(0.5f);
    ResetStageCache();
    // The setting of 0.5 plus the -1 that linear filtering adds at full size. Class 2 below gets
    // the 0.5 alone.
    EXPECT_EQ(MipBias(0), -0.5f);
    EXPECT_EQ(MipBias(1), -0.5f);
    EXPECT_EQ(MipBias(2), 0.5f);
    // The flags choose the class: none for 0, 0x400 for 1 and 0x20000 for 2. The last texture has
    // a single level, so its bias of 0.5 is held to 0.
    Texture plain = MakeTexture(4, 0), detail = MakeTexture(4, 0x400), second = MakeTexture(1, 0x20000);
    BindTexture(&plain, 0, 0, 1, 0);
    BindTexture(&detail, 1, 0, 1, 0);
    BindTexture(&second, 2, 0, 1, 0);
    EXPECT_EQ(BiasOf(CachedSamplerState(0, D3DSAMP_MIPMAPLODBIAS)), -0.5f);
    EXPECT_EQ(BiasOf(CachedSamplerState(1, D3DSAMP_MIPMAPLODBIAS)), -0.5f);
    EXPECT_EQ(BiasOf(CachedSamplerState(2, D3DSAMP_MIPMAPLODBIAS)), 0.0f) << "held to levels - 1";

    SetDetailMipBias(2.0f);
    // The detail bias is added for class 1: 0.5 - 1 + 2 = 1.5.
    EXPECT_EQ(MipBias(1), 1.5f);
    // Unknown is not the same as null, which means nothing is bound. Without forgetting the
    // textures, binding the same detail texture again would count as a repeat and keep the old
    // -0.5.
    EXPECT_EQ(BoundTexture(1), kUnknownTexture) << "every stage binds again";
    BindTexture(&detail, 1, 0, 1, 0);
    EXPECT_EQ(BiasOf(CachedSamplerState(1, D3DSAMP_MIPMAPLODBIAS)), 1.5f);
}

// All textures here have four levels, so the highest level is 3. A level of 9 is cut to 3, and
// both an unset level (-1) and a detail texture give 3 as well; with the cheat off the state is 0.
TEST_F(TextureStages, TheToonCheatLimitsTheMipLevelOfPlainLayers) {
    struct {
        const char* what;
        bool toon;
        i32 level, flags;
        u32 mode;
        bool noMaxMiplevel;
        u32 want;
    } cases[] = {
        {"cheat off", false, 1, 0, 1, false, 0},
        {"the level set by the drawing code", true, 1, 0, 1, false, 1},
        {"held to levels - 1", true, 9, 0, 1, false, 3},
        {"no level set: no limit", true, -1, 0, 1, false, 3},
        {"detail textures: no limit", true, 1, 0x400, 1, false, 3},
        {"layer modes above 12 keep level 0", true, 1, 0, 14, false, 0},
        {"dx/no_maxmiplevel", true, 1, 0, 1, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ToonCheat()->Set(c.toon ? 1u : 0u);
        toonMipLevel = c.level;
        Dx::noMaxMiplevel.Set(c.noMaxMiplevel);
        ResetStageCache();
        Texture t = MakeTexture(4, c.flags);
        BindTexture(&t, 0, 0, c.mode, 0);
        EXPECT_EQ(CachedSamplerState(0, D3DSAMP_MAXMIPLEVEL), c.want);
    }
}

// A blend of -1 keeps the material's own blend and a fog level of -1 leaves the fog colour alone.
// Other fog levels are greys, so 128 becomes 0xFF808080 when the pass is drawn. Mode 15 has both
// at -1 yet is still drawn, unlike 9 and 41.
TEST_F(TextureStages, TheLayerBlendTableGivesEachModeItsPass) {
    struct {
        u8 mode;
        i32 blend, fog;
        bool keepFog, skip;
    } table[] = {
        {2, 3, 255, false, false}, {12, 3, 255, false, false}, {3, 4, 128, false, false}, {4, 7, 0, true, false},
        {5, 2, 0, false, false},   {6, 8, 0, false, false},    {7, 5, 0, false, false},   {9, -1, -1, false, true},
        {41, -1, -1, false, true}, {15, -1, -1, false, false}, {1, 1, -1, false, false},  {20, 1, -1, false, false},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(int(row.mode));
        // The last argument says whether this is the material's first pass; false asks for the
        // layer as a later pass, which needs a blend of its own.
        const LayerPass pass = LayerBlend(&row.mode, 1, false);
        EXPECT_EQ(pass.blend, row.blend);
        EXPECT_EQ(pass.fogLevel, row.fog);
        EXPECT_EQ(pass.keepFog, row.keepFog);
        EXPECT_EQ(pass.skip, row.skip);
        EXPECT_EQ(pass.stages, 1u);
    }
    // A first pass keeps the material's blend and takes a multiplying second
    // layer along when the card has two stages.
    Dx::multitexture.Set(2);
    // A second layer of mode 3 joins with a doubled multiply and one of mode 2 with a plain
    // multiply. Mode 5 cannot join and is left for a pass of its own, even with two stages.
    const u8 mul2[2] = {1, 3}, mul[2] = {33, 2}, add[2] = {1, 5};
    EXPECT_EQ(LayerBlend(mul2, 2, true).blend, -1);
    EXPECT_EQ(LayerBlend(mul2, 2, true).stages, 2u);
    EXPECT_EQ(LayerBlend(mul2, 2, true).secondOp, u32(D3DTOP_MODULATE2X));
    EXPECT_EQ(LayerBlend(mul, 2, true).secondOp, u32(D3DTOP_MODULATE));
    EXPECT_EQ(LayerBlend(add, 2, true).stages, 1u);
    Dx::multitexture.Set(1);
    EXPECT_EQ(LayerBlend(mul2, 2, true).stages, 1u);
}

class MaterialPasses : public TextureStages {
protected:
    // The base set-up goes first, since it starts the device and resets the states. Pixel shaders
    // are then turned off so that layers are split into passes, and the fog 10, 20, 30 is what the
    // tests read back as 0xFF0A141E.
    void SetUp() override {
        TextureStages::SetUp();
        Dx::pixelShader.Set(false);
        SetFogColour(10, 20, 30, true);
        for (Texture& t : layers) t = MakeTexture(1, 0);
        // The table points into the fixture's own array, so a bound pointer tells exactly which
        // layer reached a stage.
        for (u32 k = 0; k < 4; ++k) table[k] = &layers[k];
    }
    u32 Fog() { return CachedRenderState(D3DRS_FOGCOLOR); }
    // The blend mode is a number packed into the render flags, so it is masked and shifted down to
    // compare with the layer-blend table.
    u32 Blend() { return (GetRenderFlags() & RenderFlags::kBlendBits) >> RenderFlags::kBlendShift; }
    u32 Depth() { return (GetRenderFlags() & RenderFlags::kDepthModeBits) >> RenderFlags::kDepthModeShift; }

    Texture layers[4];
    Texture* table[4];
};

TEST_F(MaterialPasses, ADoubleMultiplyLayerIsOnePassWithTwoStagesElseASecondGreyFoggedPass) {
    const u8 modes[4] = {1, 3, 0, 0};
    Dx::multitexture.Set(2);
    // Setting the state prepares the first pass. Each CommitState after that moves to the next
    // pass and returns false when none is left, so its result must be checked in order.
    SetTexturedState(table, modes, 0, 0, nullptr);
    EXPECT_EQ(CachedStageState(0, D3DTSS_COLOROP), u32(D3DTOP_SELECTARG1));
    EXPECT_EQ(CachedStageState(1, D3DTSS_COLOROP), u32(D3DTOP_MODULATE2X));
    EXPECT_EQ(BoundTexture(1), &layers[1]);
    EXPECT_FALSE(CommitState()) << "one pass";

    Dx::multitexture.Set(1);
    SetTexturedState(table, modes, 0, 0, nullptr);
    EXPECT_EQ(CachedStageState(1, D3DTSS_COLOROP), u32(D3DTOP_DISABLE));
    EXPECT_EQ(Blend(), 0u);
    EXPECT_EQ(BoundTexture(0), &layers[0]);
    ASSERT_TRUE(CommitState()) << "a second pass";
    EXPECT_EQ(Blend(), 4u);
    EXPECT_EQ(Depth(), 4u) << "equal depth, no write: only the first pass's pixels";
    // Mid grey is neutral for a doubled multiply: 128/255 times 2 is about 1, so a fully fogged
    // pixel keeps what the first pass drew instead of being fogged twice.
    EXPECT_EQ(Fog(), 0xFF808080u);
    EXPECT_EQ(BoundTexture(0), &layers[1]);
    EXPECT_EQ(CachedStageState(0, D3DTSS_COLOROP), u32(D3DTOP_SELECTARG1));
    EXPECT_EQ(PassNumber(), 2u);
    EXPECT_FALSE(CommitState());

    // The next material finds its own fog colour again.
    const u8 plain[4] = {1, 0, 0, 0};
    SetTexturedState(table, plain, 0, 0, nullptr);
    EXPECT_EQ(Fog(), 0xFF0A141Eu);
    EXPECT_EQ(BoundTexture(1), nullptr);
}

// The fog colour follows the blend: white changes nothing when multiplied, so mode 2 takes it,
// while modes 5, 6 and 7 take black.
TEST_F(MaterialPasses, EachBlendingLayerGetsItsFogColourAndAScreenLayerKeepsItForTheNextMaterial) {
    struct {
        u8 mode;
        u32 blend, fog;
    } rows[] = {{2, 3, 0xFFFFFFFFu}, {5, 2, 0xFF000000u}, {6, 8, 0xFF000000u}, {7, 5, 0xFF000000u}};
    Dx::multitexture.Set(1);
    for (const auto& row : rows) {
        SCOPED_TRACE(int(row.mode));
        const u8 modes[4] = {1, row.mode, 0, 0};
        // Depth mode 2 is passed in by the material. The switch to equal depth (4) for a second
        // pass happens only when the material names no mode.
        SetTexturedState(table, modes, RenderFlags::DepthMode(2), 0, nullptr);
        ASSERT_TRUE(CommitState());
        EXPECT_EQ(Blend(), row.blend);
        EXPECT_EQ(Fog(), row.fog);
        EXPECT_EQ(Depth(), 2u) << "a depth mode of the material's own stays";
        EXPECT_FALSE(CommitState());
    }
    // Mode 4 is the table's row that keeps its fog. Its black lasts through one more material, so
    // the plain one has to be set twice before the usual colour returns.
    const u8 screen[4] = {1, 4, 0, 0}, plain[4] = {1, 0, 0, 0};
    SetTexturedState(table, screen, 0, 0, nullptr);
    ASSERT_TRUE(CommitState());
    EXPECT_EQ(Blend(), 7u);
    EXPECT_FALSE(CommitState());
    SetTexturedState(table, plain, 0, 0, nullptr);
    EXPECT_EQ(Fog(), 0xFF000000u) << "kept for the next material";
    SetTexturedState(table, plain, 0, 0, nullptr);
    EXPECT_EQ(Fog(), 0xFF0A141Eu) << "then restored";
}

TEST_F(MaterialPasses, UndrawnLayersAreSkippedAndThreeLayersTakeTwoPasses) {
    Dx::multitexture.Set(4);
    // Layers 0 and 1 share the first pass as a multiply. Layer 3 waits for a second pass and is
    // bound to stage 0 there, even though four stages are allowed.
    const u8 modes[4] = {1, 2, 9, 2};
    SetTexturedState(table, modes, 0, 0, nullptr);
    EXPECT_EQ(BoundTexture(1), &layers[1]);
    ASSERT_TRUE(CommitState());
    EXPECT_EQ(BoundTexture(0), &layers[3]) << "layer 2 (mode 9) is not drawn";
    EXPECT_EQ(Blend(), 3u);
    EXPECT_FALSE(CommitState());
}

TEST_F(MaterialPasses, WithPixelShadersOnePassBindsEveryLayerWithItsFilterAndUnbindsTheRest) {
    Dx::pixelShader.Set(true);
    Texture extra = MakeTexture(1, 0);
    // Stage 3 is filled beforehand, so finding it empty later proves that the three-layer material
    // cleared a leftover texture.
    BindTexture(&extra, 3, 0, 1, 0);
    const u8 modes[4] = {1, 3, 2, 0};
    // One filter per layer, with the same meaning as in a bind: 1 gives point sampling on layer 1,
    // and -2 caps the anisotropy of layer 2 at 2.
    const i32 filters[4] = {0, 1, -2, 0};
    SetTexturedState(table, modes, RenderFlags::BlendMode(1), 0, filters);
    EXPECT_EQ(BoundTexture(0), &layers[0]);
    EXPECT_EQ(BoundTexture(2), &layers[2]);
    EXPECT_EQ(BoundTexture(3), nullptr);
    EXPECT_EQ(CachedSamplerState(1, D3DSAMP_MINFILTER), u32(D3DTEXF_POINT));
    EXPECT_EQ(CachedSamplerState(2, D3DSAMP_MAXANISOTROPY), 2u);
    // The material's own blend stays, because with pixel shaders the modes of layers 1 and 2 do
    // not turn into blended passes.
    EXPECT_EQ(Blend(), 1u);
    EXPECT_TRUE(TexturesInUse());
    EXPECT_FALSE(CommitState());
    SetPlainState(nullptr, 0);
    EXPECT_FALSE(TexturesInUse());
    EXPECT_EQ(BoundTexture(0), nullptr);
}

TEST_F(MaterialPasses, AMaterialHookChangesTheLayersUntilTheFrameEnds) {
    Dx::pixelShader.Set(true);
    // The hook edits the pending material before its textures are bound: cutting the count to 1
    // leaves stage 1 empty although the modes name two layers.
    SetMaterialHook([](PendingMaterial& m) { m.layerCount = 1; });
    const u8 modes[4] = {1, 3, 0, 0};
    SetTexturedState(table, modes, 0, 0, nullptr);
    EXPECT_EQ(BoundTexture(1), nullptr);
    // This also drops the hook, so the same material gets its second layer back.
    ResetStageCache();
    SetTexturedState(table, modes, 0, 0, nullptr);
    EXPECT_EQ(BoundTexture(1), &layers[1]);
}

TEST_F(MaterialPasses, AnEnvironmentLayerGeneratesItsCoordinatesScaledByItsExtraValue) {
    // Or-ed in, so the level count in the low bits survives.
    layers[1].flags |= TexFlag::kEnvironment;
    layers[1].extra = 0.5f;
    const u8 modes[4] = {1, 2, 0, 0};
    Dx::pixelShader.Set(true);
    SetTexturedState(table, modes, 0, ShaderKey(2, 0, 0, 0), nullptr);
    // The key went in with kind 2 and comes out with 3, and byte 2 now holds the index of the
    // layer whose coordinates are generated.
    EXPECT_EQ(KeyByte(CurrentVertexShaderKey(), 0), 3) << "the generating variant of the kind";
    EXPECT_EQ(KeyByte(CurrentVertexShaderKey(), 2), 1) << "the environment layer";
    // The layer's extra value reaches the shader as the scale for both coordinates, in the first
    // two parts of constant 15.
    const f32* c15 = VertexConstant(15);
    EXPECT_EQ(c15[0], 0.5f);
    EXPECT_EQ(c15[1], 0.5f);
    EXPECT_EQ(CachedStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS), u32(D3DTTFF_DISABLE)) << "the shader generates them";

    Dx::pixelShader.Set(false);
    Dx::multitexture.Set(4);
    // Forgets the textures bound by the shader half, so the same layers are bound again and their
    // stage states set up afresh for drawing without shaders.
    ResetStageCache();
    Calls().Clear();
    SetTexturedState(table, modes, 0, ShaderKey(2, 0, 0, 0), nullptr);
    // Without a shader the stage itself transforms the coordinates: stage 1 is marked as
    // generated, takes two coordinates and gets one matrix, while stage 0 stays untransformed.
    EXPECT_EQ(generatedStage, 1);
    EXPECT_EQ(CachedStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS), u32(D3DTTFF_COUNT2));
    EXPECT_EQ(Count("SetTransform"), 1u) << "the stage's texture matrix";
    EXPECT_EQ(CachedStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS), u32(D3DTTFF_DISABLE));
}

}  // namespace texture_stages_test
