// The program's in-memory pictures: one interface over pixel rectangles in
// several layouts (packed RGBA of 8, 16, 24 and 32 bits, 8-bit palette
// indices, DXT blocks). Filters read and write pixels one at a time through
// it, so every filter works between any two layouts. A pixel value is a u32
// in the image's own packing; colours cross between images as four bytes
// red, green, blue, alpha.
//
// The texture loader wraps a locked surface in an image (a canvas the caller
// owns) or lets the image allocate its own canvas for each level it converts.
#pragma once

#include <cstddef>

#include "core/types.h"

class ImagePalette;
class ImageByteStack;

// A printf-style function that Dump prints through.
using ImagePrintFn = int (*)(const char* format, ...);

class Image {
public:
    // Images live in the game's memory levels; null when memory is exhausted.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    Image() = default;
    virtual ~Image() = default;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // The image's layout number: 1 palettised, 3 8-bit, 4 16-bit, 5 24-bit,
    // 6 32-bit, 7 DXT blocks.
    virtual i32 Format() const = 0;
    virtual i32 Width() const { return mWidth; }
    virtual i32 Height() const { return mHeight; }
    virtual bool WrapX() const { return mWrapX != 0; }
    virtual bool WrapY() const { return mWrapY != 0; }
    virtual void SetWrapX(bool wrap) { mWrapX = wrap ? 1 : 0; }
    virtual void SetWrapY(bool wrap) { mWrapY = wrap ? 1 : 0; }
    virtual void SetWrap(bool wrap) {
        SetWrapX(wrap);
        SetWrapY(wrap);
    }
    virtual i32 Stride() const { return mStride; }
    // The pixel memory and its size in bytes (for DXT images the blocks,
    // compressed first when they no longer match the work canvas).
    virtual u8* Canvas(u32* size) = 0;
    // Gives the image its size and canvas: buffer (owned by the caller) or,
    // when null, memory of its own. Stride 0 means the packed row length.
    // False, with the image left empty, for sizes outside 1..32767 or when
    // memory is exhausted.
    virtual bool Create(i32 width, i32 height, i32 stride, void* buffer) = 0;
    virtual ImagePalette* Palette() const { return nullptr; }
    virtual void SetPalette(ImagePalette* /*palette*/) {}
    virtual u32 PackColour(i32 r, i32 g, i32 b, i32 a) = 0;
    virtual u8 Red(u32 pixel) const = 0;
    virtual u8 Green(u32 pixel) const = 0;
    virtual u8 Blue(u32 pixel) const = 0;
    virtual u8 Alpha(u32 pixel) const = 0;
    // Red, green, blue and alpha of a pixel value.
    virtual void Unpack(u8 out[4], u32 pixel) const;
    // The pixel at (x, y) with coordinates outside the image wrapped round
    // (in an axis that wraps) or moved onto the nearest edge.
    virtual u32 GetPixelWrapped(i32 x, i32 y);
    // (x, y) must lie inside the image.
    virtual u32 GetPixel(i32 x, i32 y) = 0;
    virtual void SetPixel(i32 x, i32 y, u32 pixel) = 0;
    // Prints the image's fields, base class first; with newline set a "\n"
    // follows each line.
    virtual void Dump(ImagePrintFn print, bool newline) const;
    // Pushes the image's description (never its pixels) onto a byte stack;
    // Load pops it again and makes an empty image of that description.
    virtual void Save(ImageByteStack& stack) const;
    virtual bool Load(ImageByteStack& stack);

    // A new empty image for a texture format code (1 DXT1, 2 DXT5, 3 alpha,
    // 4 palettised, 5 R5G6B5, 6 R8G8B8, 7 X8R8G8B8, 8 A4R4G4B4, 9 A1R5G5B5,
    // 10 A8R8G8B8); null for any other code or when memory is exhausted.
    static Image* CreateForFormat(u32 format);

    // Copies the source rectangle into the destination rectangle through the
    // program's default filter (the kept Gaussian). A source size of 0 means
    // up to the source's far edge, a destination size of 0 the source size;
    // a destination without pixels is first made (dx + dw) x (dy + dh).
    // False when there is nothing to copy or the destination cannot be made.
    static bool Blit(Image& dst, i32 dx, i32 dy, i32 dw, i32 dh, Image& src, i32 sx, i32 sy, i32 sw, i32 sh);

    // The largest width or height an image takes.
    static constexpr i32 kMaxSize = 32767;

protected:
    // Prints one line through print, with the extra newline when asked.
    static void DumpLine(ImagePrintFn print, bool newline, const char* format, ...);
    // Checks the size and records it with the stride; false when out of range.
    bool SetSize(i32 width, i32 height, i32 stride);
    // Gives the image its canvas of height x stride bytes: buffer, or zeroed
    // memory of its own (*allocated set). False, with the image left empty,
    // when memory is exhausted.
    bool TakeCanvas(u8** canvas, i32* allocated, i32* size, void* buffer);
    // Frees a canvas of the image's own and forgets any canvas.
    static void DropCanvas(u8** canvas, i32* allocated, i32* size);

    i32 mWidth = 0;
    i32 mHeight = 0;
    i32 mStride = 0;
    u8 mWrapX = 0;
    u8 mWrapY = 0;
};
