// The DXT block codec: one 4x4 block at a time between a canvas of u32
// pixels (bytes red, green, blue, alpha; rows pitch bytes apart) and the
// standard block layouts: an 8-byte colour block (two 5:6:5 end points, then
// 2-bit indices, row 0 first, the first pixel of a row lowest), preceded for
// DXT3 by 8 bytes of 4-bit alpha and for DXT5 by an interpolated-alpha block.
// Alpha mode: 0 DXT1, 1 explicit alpha (DXT2/3), 2 interpolated alpha (DXT4/5).
//
// Two colour encoders share the block layouts and the alpha encoder:
// EncodeBlock, what the game compresses while it runs (textures converted
// at load time, the liveries it paints), searches the pairs of the block's
// own colours; EncodeBlockFitted, what our data tools write, fits its end
// points by least squares (nearer, and faster on busy pictures).
#pragma once

#include "core/types.h"

namespace DXT {

// The pair search: every pair (i, j) of the block's pixels (numbered row x 4
// + column; i from 0 to 14, j from 15 down to i + 1), each reduced to 5:6:5
// (red & 0xF8, green & 0xFC, blue & 0xF8), tried with TryEndPoints against
// the best error so far; a strictly smaller error wins, so the first pair
// found wins ties. An opaque DXT1 block always has four colours; in DXT1 a
// pixel of alpha below 128 makes it three colours and transparent.
void EncodeBlock(const u32* pixels, u32 pitch, u8* out, i32 alphaMode);
void EncodeColourBlock(const u32* pixels, u32 pitch, u8* out, i32 alphaMode);
// One pair of candidate colours (u32 pixels, alpha ignored, already reduced
// to 5:6:5 precision): the end points are their 16-bit words (on equal
// words the second is lowered by one, or the first raised from 0, the
// colours measured as they are), ordered colour0 > colour1 for four colours
// or colour0 < colour1 for three and transparent; each pixel takes its
// nearest palette entry (the first of equals; a transparent one index 3 at
// no cost) and adds its alpha times the squared RGB distance. Writes the
// 8-byte colour block and returns the error, or returns limit (writing
// nothing) as soon as the error passes it.
u32 TryEndPoints(const u32* pixels, u32 pitch, u32 colourA, u32 colourB, bool transparent, u8* out, u32 limit);

// The least-squares encoder of the data tools: a block of one colour takes
// the end points whose blend meets it exactly (a third of the way in four
// colours, or in an opaque DXT1 block half way in three where that comes
// nearer); any other takes its two colours lying farthest apart along the
// direction it spreads along, refined by least squares on the chosen
// indices while that lowers the error. It measures its blocks as a card's
// decoder widens 5:6:5 (by repeating the high bits). The same blocks with
// or without optimisation, and without SSE2.
void EncodeBlockFitted(const u32* pixels, u32 pitch, u8* out, i32 alphaMode);

// The block's alpha part: DXT3's nibbles (the high four bits of each
// alpha), DXT5's interpolated block, or nothing in DXT1. Returns where the
// colour block goes (out, or out + 8).
u8* EncodeAlphaPart(const u32* pixels, u32 pitch, u8* out, i32 alphaMode);
// The interpolated alpha block: the range of the values other than 0 and
// 255, in the six-value mode when the block has either, each value taking
// its nearest entry (entry 0 first, then 7 down to 1, the first of equals).
void EncodeAlphaBlock(const u32* pixels, u32 pitch, u8* out);
void AlphaPalette(u32 a0, u32 a1, u8 out[8]);
// Decodes a block: 5:6:5 widened as r5 x 255 / 31, g6 x 255 / 63 and
// b5 x 255 / 31, blends truncated.
void DecodeBlock(u32* pixels, u32 pitch, const u8* block, i32 alphaMode);
// Converts count DXT1 blocks to DXT5 blocks (16 bytes each).
void ConvertDXT1ToDXT5(const u8* dxt1, u8* dxt5, u32 count);

}  // namespace DXT
