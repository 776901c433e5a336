// Blocks for the DXT codec's tests: 4 x 4 pixels (bytes red, green, blue,
// alpha; a pitch of 16 bytes), filled or drawn by a plain generator so that
// the cases repeat, and the indices of an encoded block.
#pragma once

#include "core/files/le_bytes.h"
#include "core/types.h"

namespace DxtTestBlocks {

inline u32 Rgba(u32 r, u32 g, u32 b, u32 a) { return r | g << 8 | b << 16 | a << 24; }
inline u32 ChannelOf(u32 pixel, int c) { return (pixel >> (8 * c)) & 0xFF; }

struct Block {
    u32 pixels[16];
};

inline Block Filled(u32 pixel) {
    Block block;
    for (u32& p : block.pixels) p = pixel;
    return block;
}

inline u32 IndexOf(const u8* colourBlock, u32 pixel) { return (LeBytes::LoadU32(colourBlock + 4) >> (2 * pixel)) & 3; }

// A plain LCG.
struct BlockRandom {
    u64 state;
    u32 Next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return u32(state >> 33);
    }
};

// Block `kind` of `kinds` (4 or 5): noise, few colours, near-flat, a
// gradient, and colours within a 5:6:5 level or so; opaque, with
// transparent pixels, with any alpha, by kind / kinds.
inline Block RandomBlock(BlockRandom& random, u32 kind, u32 kinds) {
    Block block;
    u32 few[3];
    for (u32& c : few) c = random.Next() | 0xFF000000u;
    const u32 base = random.Next();
    for (u32 i = 0; i < 16; ++i) {
        u32 pixel = 0;
        switch (kind % kinds) {
            case 0: pixel = random.Next(); break;
            case 1: pixel = few[random.Next() % 3]; break;
            case 2: pixel = (base & 0x00F0F0F0u) + (random.Next() & 0x000F0F0Fu); break;
            case 3: pixel = Rgba(i * 16, 255 - i * 16, (i * 53) & 255, 0); break;
            default: pixel = (base & 0x00F8FCF8u) + (random.Next() & 0x00010301u); break;
        }
        const u32 alphaKind = (kind / kinds) % 3;
        const u32 alpha = alphaKind == 0 ? 255 : alphaKind == 1 ? (random.Next() % 5 == 0 ? 0 : 255) : random.Next() & 255;
        block.pixels[i] = (pixel & 0x00FFFFFFu) | alpha << 24;
    }
    return block;
}

}  // namespace DxtTestBlocks
