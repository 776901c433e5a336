// Texture-stage operations on the OpenGL device, each drawn into a cell of
// one frame and compared with Direct3D 9's definition of the operation:
// every operation the caps advertise, the argument modifiers and the
// three-argument operations with ARG0.
#include "tests/platform/gfx_gl_golden.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace gfx_gl_stage_operations_test {

using GfxGolden::Picture;
using GfxGolden::Rig;

// Channels are kept as unrounded fractions, byte value over 255, so an operation's rounding
// happens once, when Expected packs the result with Argb.
struct Rgba {
    f32 r, g, b, a;
};

// The shifts are the bit positions of an ARGB colour. For kTexel, 0x60BF4080, this gives r 191/255
// = 0.749, g 64/255 = 0.251, b 128/255 = 0.502 and a 96/255 = 0.376.
Rgba Unpack(D3DCOLOR c) {
    return {GfxGolden::Channel(c, 16) / 255.0f, GfxGolden::Channel(c, 8) / 255.0f, GfxGolden::Channel(c, 0) / 255.0f,
            GfxGolden::Channel(c, 24) / 255.0f};
}

// The inputs every cell draws with: one texel, the vertex colour and the
// texture factor, with values that make sums saturate and differences clamp.
constexpr D3DCOLOR kTexel = 0x60BF4080;
// Against kTexel, blue sums to 128 + 144 = 272 and saturates, while green gives 64 - 96 = -32 and
// clamps to 0 in SUBTRACT.
constexpr D3DCOLOR kDiffuse = 0xC0306090;
constexpr D3DCOLOR kFactor = 0x80A0C020;

// An argument as Direct3D reads it: the selector's colour, its alpha
// replicated, then complemented.
Rgba ArgumentValue(u32 arg) {
    // An argument of 0 is D3DTA_DIFFUSE, so the zeros in the table's ARG0 columns read as kDiffuse
    // here. Operate uses that value just for MULTIPLYADD and LERP, whose rows name a real ARG0.
    Rgba v{};
    switch (arg & D3DTA_SELECTMASK) {
        case D3DTA_TEXTURE: v = Unpack(kTexel); break;
        case D3DTA_TFACTOR: v = Unpack(kFactor); break;
        case D3DTA_DIFFUSE: case D3DTA_CURRENT: v = Unpack(kDiffuse); break;  // stage 0: current is diffuse
        default: break;
    }
    // Both bits may be set together: kFactor with the two modifiers becomes 1 - 128/255 = 127/255
    // in all four channels.
    if (arg & D3DTA_ALPHAREPLICATE) v = {v.a, v.a, v.a, v.a};
    if (arg & D3DTA_COMPLEMENT) v = {1.0f - v.r, 1.0f - v.g, 1.0f - v.b, 1.0f - v.a};
    return v;
}

// Applied where inputs in 0..1 can give a result outside that range. Plain products and weighted
// averages stay inside it and go without.
f32 Saturate(f32 v) { return std::clamp(v, 0.0f, 1.0f); }

// One channel of an operation (c selects the channel of x, y, z; alpha is 3).
f32 Operate(u32 op, const Rgba& x, const Rgba& y, const Rgba& z, int c) {
    auto at = [c](const Rgba& v) { return c == 0 ? v.r : c == 1 ? v.g : c == 2 ? v.b : v.a; };
    const f32 a1 = at(x), a2 = at(y), a0 = at(z);
    // The texture blends take their weight from the texel itself, not from an argument. The
    // blend_texture_alpha row passes the factor and diffuse as arguments and is still weighted by
    // 96/255.
    const f32 texAlpha = Unpack(kTexel).a;
    switch (op) {
        case D3DTOP_SELECTARG1: return a1;
        case D3DTOP_SELECTARG2: return a2;
        case D3DTOP_MODULATE: return a1 * a2;
        case D3DTOP_MODULATE2X: return Saturate(2.0f * a1 * a2);
        case D3DTOP_MODULATE4X: return Saturate(4.0f * a1 * a2);
        case D3DTOP_ADD: return Saturate(a1 + a2);
        case D3DTOP_ADDSIGNED: return Saturate(a1 + a2 - 0.5f);
        // Clamping comes after the doubling, so a sum below 0.5 reaches 0 and one above 1 reaches
        // 1. For red, 0.749 + 0.188 - 0.5 = 0.437 doubles to 0.875.
        case D3DTOP_ADDSIGNED2X: return Saturate(2.0f * (a1 + a2 - 0.5f));
        case D3DTOP_SUBTRACT: return Saturate(a1 - a2);
        case D3DTOP_ADDSMOOTH: return Saturate(a1 + a2 - a1 * a2);
        case D3DTOP_BLENDDIFFUSEALPHA: return a1 * Unpack(kDiffuse).a + a2 * (1.0f - Unpack(kDiffuse).a);
        case D3DTOP_BLENDTEXTUREALPHA: return a1 * texAlpha + a2 * (1.0f - texAlpha);
        case D3DTOP_BLENDFACTORALPHA: return a1 * Unpack(kFactor).a + a2 * (1.0f - Unpack(kFactor).a);
        // This matches BLENDDIFFUSEALPHA because the cells use stage 0, where the current colour
        // is still the diffuse one. A later stage would need the previous stage's alpha instead.
        case D3DTOP_BLENDCURRENTALPHA: return a1 * Unpack(kDiffuse).a + a2 * (1.0f - Unpack(kDiffuse).a);
        // The first argument counts as already multiplied by alpha, so it is added whole; the
        // weights no longer sum to 1 and the result needs clamping.
        case D3DTOP_BLENDTEXTUREALPHAPM: return Saturate(a1 + a2 * (1.0f - texAlpha));
        // These four operations mix a colour channel with x.a, the alpha of colour argument 1,
        // whatever the alpha arguments are. Red with T and D is 0.749 + 0.376 * 0.188 = 0.820.
        case D3DTOP_MODULATEALPHA_ADDCOLOR: return Saturate(a1 + x.a * a2);
        case D3DTOP_MODULATECOLOR_ADDALPHA: return Saturate(a1 * a2 + x.a);
        case D3DTOP_MODULATEINVALPHA_ADDCOLOR: return Saturate((1.0f - x.a) * a2 + a1);
        case D3DTOP_MODULATEINVCOLOR_ADDALPHA: return Saturate((1.0f - a1) * a2 + x.a);
        // The channel index plays no part, so red, green and blue get the same value. Subtracting
        // 0.5 makes the inputs signed, and the factor 4 restores the scale of two halved vectors.
        // With T and D the sum is about -0.047, which clamps to 0.
        case D3DTOP_DOTPRODUCT3:
            return Saturate(4.0f * ((x.r - 0.5f) * (y.r - 0.5f) + (x.g - 0.5f) * (y.g - 0.5f) +
                                    (x.b - 0.5f) * (y.b - 0.5f)));
        case D3DTOP_MULTIPLYADD: return Saturate(a0 + a1 * a2);
        // ARG0 is the share of argument 1, taken channel by channel. In the lerp row red is 0.627
        // * 0.749 + 0.373 * 0.188 = 0.540.
        case D3DTOP_LERP: return a0 * a1 + (1.0f - a0) * a2;
        default: return 0.0f;
    }
}

// One row drives both sides of the comparison: its values go unchanged to SetTextureStageState and
// to Expected. The table fills it by position, so the field order must stay as it is.
struct StageCase {
    const char* name;
    u32 colourOp, colourArg1, colourArg2, colourArg0;
    u32 alphaOp, alphaArg1, alphaArg2, alphaArg0;
};

// What stage 0 gives: DISABLE at stage 0 leaves the diffuse colour, and
// DOTPRODUCT3 as the colour operation puts its result in alpha too.
D3DCOLOR Expected(const StageCase& c) {
    // This has to return before Operate is asked, since Operate has no case for DISABLE and would
    // give black with zero alpha.
    if (c.colourOp == D3DTOP_DISABLE) return kDiffuse;
    const Rgba x = ArgumentValue(c.colourArg1), y = ArgumentValue(c.colourArg2), z = ArgumentValue(c.colourArg0);
    const Rgba ax = ArgumentValue(c.alphaArg1), ay = ArgumentValue(c.alphaArg2), az = ArgumentValue(c.alphaArg0);
    const f32 r = Operate(c.colourOp, x, y, z, 0), g = Operate(c.colourOp, x, y, z, 1),
              b = Operate(c.colourOp, x, y, z, 2);
    // The dot_product3 rows still name an alpha operation. In the first it would select kDiffuse's
    // alpha, 192, whereas the replicated dot product is 0, so the two behaviours can be told
    // apart.
    const f32 a = c.colourOp == D3DTOP_DOTPRODUCT3 ? r : Operate(c.alphaOp, ax, ay, az, 3);
    return GfxGolden::Argb(a, r, g, b);
}

constexpr u32 T = D3DTA_TEXTURE, D = D3DTA_DIFFUSE, F = D3DTA_TFACTOR, C = D3DTA_CURRENT;
// These are flag bits outside D3DTA_SELECTMASK, so they can be combined with a selector by OR
// without changing which colour it picks.
constexpr u32 kComp = D3DTA_COMPLEMENT, kRep = D3DTA_ALPHAREPLICATE;

// A row's index fixes its cell in the frame, so inserting one moves the cells after it. A row with
// a new operation also needs a case in Operate, whose default returns 0.
const StageCase kStageCases[] = {
    {"disable", D3DTOP_DISABLE, T, D, 0, D3DTOP_DISABLE, T, D, 0},
    {"select_arg1", D3DTOP_SELECTARG1, T, D, 0, D3DTOP_SELECTARG1, T, D, 0},
    {"select_arg2", D3DTOP_SELECTARG2, T, D, 0, D3DTOP_SELECTARG2, T, D, 0},
    {"modulate", D3DTOP_MODULATE, T, D, 0, D3DTOP_MODULATE, T, D, 0},
    {"modulate2x", D3DTOP_MODULATE2X, T, D, 0, D3DTOP_MODULATE2X, T, D, 0},
    {"modulate4x", D3DTOP_MODULATE4X, T, D, 0, D3DTOP_MODULATE4X, T, D, 0},
    {"add", D3DTOP_ADD, T, D, 0, D3DTOP_ADD, T, D, 0},
    {"add_signed", D3DTOP_ADDSIGNED, T, D, 0, D3DTOP_ADDSIGNED, T, D, 0},
    {"add_signed2x", D3DTOP_ADDSIGNED2X, T, D, 0, D3DTOP_ADDSIGNED2X, T, D, 0},
    {"subtract", D3DTOP_SUBTRACT, T, D, 0, D3DTOP_SUBTRACT, T, D, 0},
    {"add_smooth", D3DTOP_ADDSMOOTH, T, D, 0, D3DTOP_ADDSMOOTH, T, D, 0},
    {"blend_diffuse_alpha", D3DTOP_BLENDDIFFUSEALPHA, T, F, 0, D3DTOP_BLENDDIFFUSEALPHA, T, F, 0},
    {"blend_texture_alpha", D3DTOP_BLENDTEXTUREALPHA, F, D, 0, D3DTOP_BLENDTEXTUREALPHA, F, D, 0},
    {"blend_factor_alpha", D3DTOP_BLENDFACTORALPHA, T, D, 0, D3DTOP_BLENDFACTORALPHA, T, D, 0},
    {"blend_texture_alpha_pm", D3DTOP_BLENDTEXTUREALPHAPM, F, D, 0, D3DTOP_BLENDTEXTUREALPHAPM, F, D, 0},
    {"blend_current_alpha", D3DTOP_BLENDCURRENTALPHA, T, F, 0, D3DTOP_BLENDCURRENTALPHA, T, F, 0},
    {"modulate_alpha_add_colour", D3DTOP_MODULATEALPHA_ADDCOLOR, T, D, 0, D3DTOP_SELECTARG1, T, D, 0},
    {"modulate_colour_add_alpha", D3DTOP_MODULATECOLOR_ADDALPHA, T, D, 0, D3DTOP_SELECTARG1, T, D, 0},
    {"modulate_inv_alpha_add_colour", D3DTOP_MODULATEINVALPHA_ADDCOLOR, T, D, 0, D3DTOP_SELECTARG1, T, D, 0},
    {"modulate_inv_colour_add_alpha", D3DTOP_MODULATEINVCOLOR_ADDALPHA, T, D, 0, D3DTOP_SELECTARG1, T, D, 0},
    {"dot_product3", D3DTOP_DOTPRODUCT3, T, D, 0, D3DTOP_SELECTARG2, T, D, 0},
    {"dot_product3_factor", D3DTOP_DOTPRODUCT3, F, T, 0, D3DTOP_SELECTARG1, T, D, 0},
    {"multiply_add", D3DTOP_MULTIPLYADD, T, D, F, D3DTOP_MULTIPLYADD, T, D, F},
    {"lerp", D3DTOP_LERP, T, D, F, D3DTOP_LERP, T, D, F},
    {"lerp_by_texture", D3DTOP_LERP, F, D, T, D3DTOP_LERP, F, D, T},
    // Modifiers on the arguments.
    {"complement", D3DTOP_MODULATE, T | kComp, D, 0, D3DTOP_MODULATE, T | kComp, D, 0},
    {"alpha_replicate", D3DTOP_MODULATE, T, D | kRep, 0, D3DTOP_SELECTARG1, T, D, 0},
    {"both_modifiers", D3DTOP_SELECTARG1, F | kComp | kRep, D, 0, D3DTOP_SELECTARG1, F | kComp, D, 0},
    {"current_complement", D3DTOP_ADD, T, C | kComp, 0, D3DTOP_ADD, T, C | kComp, 0},
};

// This compares tables without opening a device. It works in both directions: an advertised
// operation without a row fails, and so does a row whose operation is not advertised.
TEST(GfxGlStageOperations, EveryAdvertisedOperationHasItsDefinition) {
    // The table covers every operation the caps advertise, and the caps
    // advertise only operations the table shows drawn.
    D3DCAPS9 caps = Gfx::CapsProfile::Full().caps;
    std::set<u32> covered;
    for (const StageCase& c : kStageCases) covered.insert(c.colourOp);
    // The D3DTOP values are consecutive from DISABLE to LERP, so the loop also visits operations
    // with no row, such as PREMODULATE and the bump-map ones, and requires their caps bits to be
    // clear.
    for (u32 op = D3DTOP_DISABLE; op <= D3DTOP_LERP; ++op) {
        EXPECT_EQ((caps.TextureOpCaps & D3DTEXOPCAPS(op)) != 0, covered.count(op) != 0) << "operation " << op;
    }
}

TEST(GfxGlStageOperations, EachOperationAsDirect3DDefinesIt) {
    Rig rig;
    GOLDEN_OPEN_OR_SKIP(rig);
    IDirect3DDevice9* d = rig.device;
    // All texels hold the same colour, so neither the texture coordinates nor the filter can
    // affect a cell.
    IDirect3DTexture9* t = GfxGolden::MakeTexture(d, 2, 2, 1, D3DFMT_A8R8G8B8, [](u32, u32, u32) { return kTexel; });
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(d->BeginScene(), D3D_OK);
    d->SetRenderState(D3DRS_LIGHTING, 0);
    d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    d->SetRenderState(D3DRS_TEXTUREFACTOR, kFactor);
    d->SetTexture(0, t);
    Picture want(64, 64, 0x00000000);
    constexpr u32 kCells = sizeof(kStageCases) / sizeof(kStageCases[0]);
    static_assert(kCells <= 64, "one 8x8 cell a case");
    for (u32 i = 0; i < kCells; ++i) {
        const StageCase& c = kStageCases[i];
        // All eight values are set for each row, so nothing carries over from the cell before.
        // Stage 1 is left at its Direct3D default, disabled, which makes stage 0's result the
        // final colour.
        d->SetTextureStageState(0, D3DTSS_COLOROP, c.colourOp);
        d->SetTextureStageState(0, D3DTSS_COLORARG1, c.colourArg1);
        d->SetTextureStageState(0, D3DTSS_COLORARG2, c.colourArg2);
        d->SetTextureStageState(0, D3DTSS_COLORARG0, c.colourArg0);
        d->SetTextureStageState(0, D3DTSS_ALPHAOP, c.alphaOp);
        d->SetTextureStageState(0, D3DTSS_ALPHAARG1, c.alphaArg1);
        d->SetTextureStageState(0, D3DTSS_ALPHAARG2, c.alphaArg2);
        d->SetTextureStageState(0, D3DTSS_ALPHAARG0, c.alphaArg0);
        // Cells are 8 pixels apart and the edges fall halfway between pixel centres, so the fill
        // rule has no ties to settle. Case 9 starts at (9.5, 9.5) and covers pixels 10 to 14 each
        // way.
        const f32 x = static_cast<f32>(i % 8) * 8.0f + 1.5f, y = static_cast<f32>(i / 8) * 8.0f + 1.5f;
        GfxGolden::DrawScreenRect(d, x, y, x + 5.0f, y + 5.0f, kDiffuse);
        GfxGolden::FillRect(want, x, y, x + 5.0f, y + 5.0f, Expected(c));
    }
    std::vector<u32> frame = GfxGolden::Finish(d);
    // One picture for all; a mismatch names the first cell that differs.
    for (u32 i = 0; i < kCells; ++i) {
        const u32 cx = (i % 8) * 8 + 5, cy = (i / 8) * 8 + 3;  // off the rectangle's diagonal
        Picture cell(64, 64, 0);
        // The copy keeps the whole expected picture but marks one pixel inside the cell as
        // mattering, which ties a failure to a single row's name.
        cell.pixels = want.pixels;
        std::fill(cell.care.begin(), cell.care.end(), 0);
        cell.care[cy * 64 + cx] = 1;
        EXPECT_TRUE(GfxGolden::Matches(std::string("stage_op_") + kStageCases[i].name, frame, cell, 2, true));
    }
    // The full comparison adds what the single pixels leave out: the rest of each cell and the
    // untouched gaps between cells.
    EXPECT_TRUE(GfxGolden::Matches("stage_operations", frame, want, 2, true));
    t->Release();
}

}  // namespace gfx_gl_stage_operations_test
