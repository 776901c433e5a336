// The road's speed blur's picture, made on the processor: the blurred
// variants and the sharp pattern read once as colour words, then each frame
// laid over a small square picture as full-picture quads would draw them
// (bilinear reads, wrapped; the vertex grey doubled as the texture stages
// double it; blended by alpha), and the picture's level chain made from it.
//
// The picture is made here rather than drawn into a target: a target drawn
// in the middle of a frame and read by the road makes a software rasteriser
// finish everything queued before it, so the frame's drawing and its
// rasterising take turns instead of running side by side.
#pragma once

#include <vector>

#include "core/types.h"

class Texture;

namespace DetailBlur {

// A texture's top level as A8R8G8B8 words, row by row.
struct Pixels {
    u32 width = 0;
    u32 height = 0;
    std::vector<u32> argb;
    bool Empty() const { return argb.empty(); }
};

// The top level of a texture as read back (DXT1 and DXT5 decoded); empty
// without a texture or for a format not read here.
Pixels ReadTopLevel(const Texture* texture);

// One layer over the square picture: the texture turned by `angle` about
// its centre and shrunk to the square inscribed in it (a variant), or laid
// whole over the whole picture (the sharp pattern); blended in by alpha.
// Null or empty pixels lay the vertex grey itself, as an untextured pass.
struct Layer {
    const Pixels* pixels = nullptr;
    f32 angle = 0.0f;
    bool whole = false;
    u8 alpha = 255;
};

// colourScale: the texture stages' scale of the vertex colour (2 with
// "dx/modulate_2x", else 1).
void Lay(const Layer& layer, f32 colourScale, u32 side, u32* picture);

// Lay in two halves: the layer's colour words as it lies at full alpha
// (they depend on the layer alone, so they can be kept), then those words
// blended over the picture by an alpha.
void Light(const Layer& layer, f32 colourScale, u32 side, u32* lit);
void Mix(const u32* lit, u8 alpha, u32 side, u32* picture);

// The next level of a square picture of `side` (at least 2): each texel the
// rounded mean of the four above it.
void Halve(const u32* from, u32 side, u32* to);

}  // namespace DetailBlur
