// The material state: up to four texture layers with a mode each (the four
// modes are also the pixel-shader key), a render-flag word, a vertex key and
// a filter per layer. With pixel shaders the shader combines the layers in
// one pass. Without them, a layer that the texture stages cannot combine is
// drawn in a pass of its own, blended over the first pass's pixels, with a
// fog colour that leaves fogged pixels as the blend would find them.
//
// Every textured draw sets its state with SetTexturedState or SetMaterialState
// (or SetPlainState for one plain texture or none), then draws, and draws
// again for as long as CommitState() applies another pass.
#pragma once

#include "core/types.h"

class Texture;

namespace Render {

constexpr u32 kMaterialLayers = 4;
// The mode of one texture over the vertex colour's alpha (SetPlainState).
constexpr u8 kPlainLayerMode = 33;

// The material waiting for its passes. A material hook may change the
// layer count, textures, modes and vertex kind.
struct PendingMaterial {
    u8 modes[kMaterialLayers] = {};
    u32 flags = 0;
    u32 vertexKey = 0;  // byte 0 kind, byte 1 layer count, byte 2 environment layer
    u32 layerCount = 0;
    Texture* textures[kMaterialLayers] = {};
    i32 filters[kMaterialLayers] = {};
    i32 environmentLayer = -1;
};
using MaterialHook = void (*)(PendingMaterial& material);
// Installed by drawing code around some of its draws; the frame's reset
// removes it.
void SetMaterialHook(MaterialHook hook);

// textures[indices[k]] is layer k's texture (a negative index: none);
// filters null means four zeros.
void SetMaterialState(Texture* const* textures, const i32* indices, const u8* modes, u32 flags, u32 vertexKey,
                      const i32* filters);
// Layer k is textures[k].
void SetTexturedState(Texture* const* textures, const u8* modes, u32 flags, u32 vertexKey, const i32* filters);
// One layer of mode 33 for a texture, none for null, under the render flags
// in force.
void SetPlainState(Texture* texture, u32 vertexKey);

// One pass of the layer-blend table for the next layer.
struct LayerPass {
    i32 blend = -1;     // the pass's blend mode; -1 keeps the material's
    i32 fogLevel = -1;  // grey level of the pass's fog colour; -1 keeps it
    bool keepFog = false;  // the next material keeps the changed fog colour
    bool skip = false;     // the layer is not drawn
    u32 stages = 1;        // layers combined in this pass
    u32 secondOp = 0;      // D3DTOP of the combined second stage
};
// modes: the layers from the next one on (count of them left).
LayerPass LayerBlend(const u8* modes, u32 count, bool firstPass);

// Applies the pending material for one pass without pixel shaders; true
// when another pass is needed.
bool FlushPendingState(bool firstPass);
// Applies the next pass when one is wanted and says so (draw again then);
// false when the material is done.
bool CommitState();
// The pass number of the material in force (0 before the first).
u32 PassNumber();
// Whether the last material had a layer.
bool TexturesInUse();
const PendingMaterial& Pending();

// Clears the pending material and its passes (the frame's reset).
void ResetPendingMaterial();

}  // namespace Render
