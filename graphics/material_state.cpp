/*
 * Turns a material of up to four texture layers into device state. SetMaterialState copies the
 * caller's arrays into one pending record, lets the hook change it, and with pixel shaders binds
 * everything at once. Without them it applies the first pass through FlushPendingState, and the
 * caller then draws and calls CommitState in turn until that returns false. The layer reached and
 * the fog state are shared between these calls, so setting a new material before the loop ends
 * drops the passes still due.
 */
#include "graphics/material_state.h"

#include "graphics/device_vars.h"
#include "graphics/render_flags.h"
#include "graphics/shader_keys.h"
#include "graphics/shader_select.h"
#include "graphics/texture.h"
#include "graphics/texture_stages.h"
#include "graphics/vertex_constants.h"

namespace Render {

namespace {

PendingMaterial g_msPending;
MaterialHook g_msHook = nullptr;
bool g_msTexturesInUse = false;
// Passes without pixel shaders.
u32 g_msPassNumber = 0;
// The first layer that no pass has drawn yet; it moves on by the number of stages each pass used.
u32 g_msNextLayer = 0;
bool g_msAnotherPass = false;
// Set while a pass's own fog colour is in force, so that a later pass knows it has to restore the
// former one.
bool g_msFogChanged = false;
bool g_msKeepFog = false;

// The low five bits choose the blend, the higher ones are flags: 33 gives 1 and 41 gives 9.
constexpr u8 kLayerModeBits = 0x1F;

// The variant of a vertex kind that generates the environment layer's
// coordinates (2 -> 3, 4 -> 5, 6 -> 7).
u32 GeneratedKind(u32 kind) { return (kind == 2 || kind == 4 || kind == 6) ? kind + 1 : kind; }

// The environment layer (a texture with the environment flag), or -1.
i32 EnvironmentLayer(const PendingMaterial& m) {
    // The first flagged texture wins; layers without a texture are passed over.
    for (u32 k = 0; k < m.layerCount; ++k) {
        if (m.textures[k] && (m.textures[k]->flags & TexFlag::kEnvironment)) return i32(k);
    }
    return -1;
}

// Stage 0's operations of a pass's layer: the texture alone or times the
// vertex colour (bit 3), its alpha alone, times the vertex alpha (bit 5) or
// the vertex alpha alone (no texture bit).
u32 FirstStageColourOp(u8 mode) {
    if (!(mode & 0x08)) return D3DTOP_SELECTARG1;
    return Dx::modulate2x.Get() ? D3DTOP_MODULATE2X : D3DTOP_MODULATE;
}

// Mode 33 (0x21) has bits 0 and 5, so texture and vertex alpha are multiplied; mode 1 takes the
// texture's alpha alone.
u32 FirstStageAlphaOp(u8 mode) {
    if (!(mode & 0x01)) return D3DTOP_SELECTARG2;
    return (mode & 0x20) ? D3DTOP_MODULATE : D3DTOP_SELECTARG1;
}

// Layers of mode 9 are drawn only by pixel shaders. The base layer is
// always drawn: its mode holds the base flags, and the 2D drawing's base of
// 41 (the texture times the vertex colour and alpha) shares those low bits.
void SkipUndrawnLayers() {
    if (g_msNextLayer == 0) return;
    while (g_msNextLayer < g_msPending.layerCount && (g_msPending.modes[g_msNextLayer] & kLayerModeBits) == 9) ++g_msNextLayer;
}

}  // namespace

void SetMaterialHook(MaterialHook hook) { g_msHook = hook; }

const PendingMaterial& Pending() { return g_msPending; }
u32 PassNumber() { return g_msPassNumber; }
bool TexturesInUse() { return g_msTexturesInUse; }

void ResetPendingMaterial() {
    g_msPending = PendingMaterial{};
    g_msHook = nullptr;
    g_msTexturesInUse = false;
    g_msPassNumber = 0;
    g_msNextLayer = 0;
    g_msAnotherPass = false;
    g_msFogChanged = false;
    g_msKeepFog = false;
    stageVertexKind = 0;
    generatedStage = -1;
    passTextureScale = 1.0f;
}

// Reads the modes without changing any state. With a count of 0 it leaves modes unread and returns
// the defaults, whose one stage FlushPendingState cuts to none.
LayerPass LayerBlend(const u8* modes, u32 count, bool firstPass) {
    LayerPass pass;
    if (count == 0) return pass;
    switch (modes[0] & kLayerModeBits) {
        case 1:
        case 20:
            // As a later pass this layer is blended. As the first it may take the next layer along
            // if the card has two stages: modes 1, 2 become one pass with MODULATE, modes 1, 3 one
            // with MODULATE2X.
            if (!firstPass) {
                pass.blend = 1;
            } else if (Dx::multitexture.Get() >= 2 && count >= 2) {
                const u8 next = modes[1] & kLayerModeBits;
                if (next == 2 || next == 3) {
                    pass.stages = 2;
                    pass.secondOp = next == 2 ? D3DTOP_MODULATE : D3DTOP_MODULATE2X;
                }
            }
            break;
        case 2:
        case 12: pass.blend = 3; pass.fogLevel = 255; break;
        // The fog levels of modes 2 and 3 fit their stage operations above: multiplying by 255/255
        // changes nothing, and neither, nearly, does doubling a product with 128/255.
        case 3: pass.blend = 4; pass.fogLevel = 128; break;
        case 4: pass.blend = 7; pass.fogLevel = 0; pass.keepFog = true; break;
        case 5: pass.blend = 2; pass.fogLevel = 0; break;
        case 6: pass.blend = 8; pass.fogLevel = 0; break;
        case 7: pass.blend = 5; pass.fogLevel = 0; break;
        case 9: pass.skip = true; break;
        default: break;
    }
    return pass;
}

void SetMaterialState(Texture* const* textures, const i32* indices, const u8* modes, u32 flags, u32 vertexKey,
                      const i32* filters) {
    PendingMaterial& m = g_msPending;
    m.flags = flags;
    // Just the kind byte is kept, because the layer count and environment layer of the key are
    // worked out again below.
    m.vertexKey = vertexKey & 0xFFu;
    m.layerCount = 0;
    for (u32 k = 0; k < kMaterialLayers; ++k) {
        m.modes[k] = modes ? modes[k] : 0;
        m.filters[k] = filters ? filters[k] : 0;
        m.textures[k] = nullptr;
    }
    while (m.layerCount < kMaterialLayers && m.modes[m.layerCount] != 0) ++m.layerCount;
    // Layers end at the first mode 0, so modes 1, 0, 2, 0 give one layer. Only the sign of an
    // index is checked here; the caller must keep it inside textures.
    for (u32 k = 0; k < m.layerCount; ++k) {
        const i32 index = indices ? indices[k] : -1;
        m.textures[k] = index >= 0 && textures ? textures[index] : nullptr;
    }
    m.environmentLayer = -1;
    // The hook runs once the layers are filled but before the environment layer, vertex kind and
    // shader keys are derived, so its changes reach all of them. It may raise the layer count,
    // hence the limit after it.
    if (g_msHook) g_msHook(m);
    if (m.layerCount > kMaterialLayers) m.layerCount = kMaterialLayers;

    u32 kind = m.vertexKey & 0xFFu;
    if (kind != 0) {
        m.environmentLayer = EnvironmentLayer(m);
        if (m.environmentLayer >= 0) kind = GeneratedKind(kind);
    }
    stageVertexKind = kind;
    generatedStage = kind == 3 ? m.environmentLayer : -1;

    if (Dx::pixelShader.Get()) {
        SetRenderFlags(m.flags);
        if (kind != 0) {
            if (m.environmentLayer >= 0) {
                const f32 e = m.textures[m.environmentLayer]->extra;
                if (f32* r = MarkVertexRange(15, 1)) {
                    r[0] = e;
                    r[1] = e;
                    r[2] = 0.0f;
                    r[3] = 0.0f;
                }
            }
            const u32 env = m.environmentLayer >= 0 ? u32(m.environmentLayer) : 0;
            SelectShaders(ShaderKey(u8(kind), u8(m.layerCount), u8(env), 0));
        }
        SelectPixelShader(ShaderKey(m.modes[0], m.modes[1], m.modes[2], m.modes[3]));
        // Stages without a texture in this material are unbound, or the previous material's
        // textures would stay on them.
        for (u32 k = 0; k < kTextureStages; ++k) {
            if (k < m.layerCount && m.textures[k]) {
                BindTexture(m.textures[k], k, m.flags, m.modes[k], m.filters[k]);
            } else if (BoundTexture(k) != nullptr) {
                UnbindTexture(k);
            }
        }
        g_msTexturesInUse = m.layerCount > 0;
        // The shader combines all layers in one pass, so the caller's first CommitState must
        // return false.
        g_msAnotherPass = false;
        return;
    }

    m.vertexKey = ShaderKey(u8(kind), u8(m.layerCount), u8(m.environmentLayer >= 0 ? m.environmentLayer : 0), 0);
    passTextureScale = m.environmentLayer >= 0 ? m.textures[m.environmentLayer]->extra : 1.0f;
    g_msTexturesInUse = m.layerCount > 0;
    g_msPassNumber = 0;
    g_msNextLayer = 0;
    // The first pass is applied at once, so the caller can draw straight away.
    FlushPendingState(true);
}

void SetTexturedState(Texture* const* textures, const u8* modes, u32 flags, u32 vertexKey, const i32* filters) {
    static const i32 kLayerIndices[kMaterialLayers] = {0, 1, 2, 3};
    SetMaterialState(textures, kLayerIndices, modes, flags, vertexKey, filters);
}

// A null texture gives mode 0 and so no layers. The one-entry texture array is enough because the
// other indices are negative.
void SetPlainState(Texture* texture, u32 vertexKey) {
    const u8 modes[kMaterialLayers] = {u8(texture ? kPlainLayerMode : 0), 0, 0, 0};
    const i32 indices[kMaterialLayers] = {0, -1, -1, -1};
    Texture* const textures[1] = {texture};
    SetMaterialState(textures, indices, modes, GetRenderFlags(), vertexKey, nullptr);
}

// Takes the next layer, or two when they combine, sets fog, flags, vertex shader and stages for
// it, then moves on to the next layer to be drawn.
bool FlushPendingState(bool firstPass) {
    PendingMaterial& m = g_msPending;
    if (firstPass) {
        g_msNextLayer = 0;
        SkipUndrawnLayers();
    }
    const u32 left = g_msNextLayer < m.layerCount ? m.layerCount - g_msNextLayer : 0;
    const LayerPass pass = LayerBlend(m.modes + g_msNextLayer, left, firstPass);

    // Fog colour of the pass.
    if (pass.fogLevel >= 0) {
        const u8 level = u8(pass.fogLevel);
        SetFogColour(level, level, level, false);
        g_msFogChanged = true;
        g_msKeepFog = pass.keepFog;
    } else if (g_msFogChanged) {
        // After a mode 4 pass the next material's first pass, if it has no fog level of its own,
        // leaves the fog colour alone once and clears the mark; the next such pass restores it.
        if (firstPass && g_msKeepFog) {
            g_msKeepFog = false;
        } else {
            RestoreFogColour();
            g_msFogChanged = false;
        }
    }

    // Render flags: a blending pass touches only the pixels the first wrote.
    u32 flags = m.flags;
    if (pass.blend >= 0) {
        flags = (flags & ~RenderFlags::kBlendBits) | RenderFlags::BlendMode(u32(pass.blend));
        // A depth mode chosen by the material wins. The change is made to a local copy, so each
        // pass starts from the material's own flags.
        if ((flags & RenderFlags::kDepthModeBits) == 0) flags |= RenderFlags::DepthMode(4);
    }
    SetRenderFlags(flags);

    // The vertex choice for this pass: its first layer's coordinates.
    const u32 kind = KeyByte(m.vertexKey, 0);
    if (kind != 0) {
        SelectShaders(ShaderKey(u8(kind), u8(m.layerCount), u8(g_msNextLayer), 0));
    }

    // A material without layers uses no stage, yet still counts as a pass that can be drawn.
    const u32 stages = left == 0 ? 0 : (pass.stages < left ? pass.stages : left);
    for (u32 s = 0; s < stages; ++s) {
        const u32 layer = g_msNextLayer + s;
        BindTexture(m.textures[layer], s, flags, m.modes[layer], 0);
        if (s == 0) {
            SetStageState(0, D3DTSS_COLOROP, FirstStageColourOp(m.modes[layer]));
            SetStageState(0, D3DTSS_ALPHAOP, FirstStageAlphaOp(m.modes[layer]));
        } else {
            SetStageState(s, D3DTSS_COLOROP, pass.secondOp ? pass.secondOp : D3DTOP_MODULATE);
            SetStageState(s, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
        }
    }
    // Switches off what an earlier pass with more stages may have left on.
    for (u32 s = stages; s < kTextureStages; ++s) {
        SetStageState(s, D3DTSS_COLOROP, D3DTOP_DISABLE);
        SetStageState(s, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        if (BoundTexture(s) != nullptr) UnbindTexture(s);
    }
    g_msNextLayer += stages;
    ++g_msPassNumber;
    SkipUndrawnLayers();
    g_msAnotherPass = g_msNextLayer < m.layerCount;
    return g_msAnotherPass;
}

// True means that a pass was just applied and needs a draw, not that another follows. Modes 1, 5
// draw twice: the first call applies layer 1 and returns true, the second returns false.
bool CommitState() {
    if (!g_msAnotherPass) return false;
    FlushPendingState(false);
    return true;
}

}  // namespace Render
