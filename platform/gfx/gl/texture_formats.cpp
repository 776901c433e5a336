/*
 * Maps a Direct3D format to the OpenGL formats and channel swizzle that hold it. A single switch
 * picks the record, built by two small helpers for uncompressed formats and filled in directly for
 * the DXT ones. A format without a case gets a default record, whose internal format of 0 marks it
 * as unsupported.
 */
#include "platform/gfx/gl/texture_formats.h"

#include "platform/gfx/gl/gl_functions.h"

namespace Gfx::Gl {

namespace {

constexpr u32 kDxt1 = 0x83F1;  // RGBA DXT1: its transparent-black blocks keep alpha 0
constexpr u32 kDxt5 = 0x83F3;

TextureFormat Plain(u32 internal, u32 format, u32 type) {
    TextureFormat f;
    f.internal = internal;
    f.format = format;
    f.type = type;
    return f;
}

// Each argument names the source of one channel as the shader reads it. f is a copy, so the record
// passed in is unchanged.
TextureFormat Swizzled(TextureFormat f, i32 r, i32 g, i32 b, i32 a) {
    f.swizzled = true;
    f.swizzle[0] = r;
    f.swizzle[1] = g;
    f.swizzle[2] = b;
    f.swizzle[3] = a;
    return f;
}

}  // namespace

TextureFormat TextureFormatFor(D3DFORMAT format) {
    switch (format) {
        // Bytes B, G, R, A in memory.
        case D3DFMT_A8R8G8B8: return Plain(GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE);
        // The fourth byte is padding with no defined value, so alpha is read as one instead.
        case D3DFMT_X8R8G8B8:
            return Swizzled(Plain(GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE), GL_RED, GL_GREEN, GL_BLUE, GL_ONE);
        case D3DFMT_R8G8B8: return Plain(GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE);
        // 16-bit words with red in the high bits.
        case D3DFMT_R5G6B5: return Plain(GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5);
        // _REV puts the first component, blue, in the low bits: 0x7C00 is full red with alpha 0,
        // and 0x8000 is opaque black.
        case D3DFMT_A1R5G5B5: return Plain(GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV);
        case D3DFMT_X1R5G5B5:
            return Swizzled(Plain(GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV), GL_RED, GL_GREEN, GL_BLUE,
                            GL_ONE);
        case D3DFMT_A4R4G4B4: return Plain(GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV);
        // Alpha only: the colour channels read 0.
        case D3DFMT_A8: return Swizzled(Plain(GL_R8, GL_RED, GL_UNSIGNED_BYTE), GL_ZERO, GL_ZERO, GL_ZERO, GL_RED);
        case D3DFMT_L8: return Swizzled(Plain(GL_R8, GL_RED, GL_UNSIGNED_BYTE), GL_RED, GL_RED, GL_RED, GL_ONE);
        // The little-endian word holds luminance in its first byte and alpha in its second, which
        // land in red and green.
        case D3DFMT_A8L8: return Swizzled(Plain(GL_RG8, GL_RG, GL_UNSIGNED_BYTE), GL_RED, GL_RED, GL_RED, GL_GREEN);
        case D3DFMT_DXT1: {
            // format and type stay 0, as compressed data has no client pixel layout.
            TextureFormat f;
            f.internal = kDxt1;
            f.compressed = true;
            return f;
        }
        case D3DFMT_DXT5: {
            TextureFormat f;
            f.internal = kDxt5;
            f.compressed = true;
            return f;
        }
        default: return {};
    }
}

}  // namespace Gfx::Gl
