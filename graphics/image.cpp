/*
 * Implements what images share whatever their pixel layout: the size check, taking and dropping a
 * canvas, wrapped reads, printing, saving a description, and the factory that turns a texture
 * format code into a layout class. SetSize has to succeed before TakeCanvas, which works out the
 * byte count from the recorded height and stride. Save and Load mirror each other on a last-in,
 * first-out stack, so changing the order in one means changing it in the other.
 */
#include "graphics/image.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "core/memory/memory_context.h"
#include "graphics/image_byte_stack.h"
#include "graphics/image_dxtn.h"
#include "graphics/image_pal.h"
#include "graphics/image_rgba.h"

// Because this is noexcept, a null result makes the new expression skip the constructor and yield
// null, which CreateForFormat passes on.
void* Image::operator new(size_t size) noexcept { return Mem::Alloc(size); }
void Image::operator delete(void* block) noexcept { Mem::Free(block); }

bool Image::SetSize(i32 width, i32 height, i32 stride) {
    // A refused size leaves all three fields 0. The request 0, 0, 0 also ends here but returns
    // true, so it serves to empty an image.
    if (width < 1 || height < 1 || width > kMaxSize || height > kMaxSize || stride < 1) {
        mWidth = mHeight = mStride = 0;
        return width == 0 && height == 0 && stride == 0;
    }
    mWidth = width;
    mHeight = height;
    mStride = stride;
    return true;
}

bool Image::TakeCanvas(u8** canvas, i32* allocated, i32* size, void* buffer) {
    *size = mHeight * mStride;
    // The allocated flag is not touched on this path; it must already be 0, or DropCanvas would
    // free the caller's buffer.
    if (buffer) {
        *canvas = static_cast<u8*>(buffer);
        return true;
    }
    *canvas = static_cast<u8*>(Mem::Alloc(size_t(*size)));
    if (!*canvas) {
        *size = 0;
        SetSize(0, 0, 0);
        return false;
    }
    std::memset(*canvas, 0, size_t(*size));
    *allocated = 1;
    return true;
}

void Image::DropCanvas(u8** canvas, i32* allocated, i32* size) {
    if (*allocated && *canvas) Mem::Free(*canvas);
    *canvas = nullptr;
    *allocated = 0;
    *size = 0;
}

void Image::Unpack(u8 out[4], u32 pixel) const {
    out[0] = Red(pixel);
    out[1] = Green(pixel);
    out[2] = Blue(pixel);
    out[3] = Alpha(pixel);
}

namespace {

// A coordinate of an image of the given size, wrapped round or held at the edge.
i32 ImageWrapCoordinate(i32 v, i32 size, bool wrap) {
    if (v < 0) {
        if (!wrap) return 0;
        // The remainder keeps the sign of v, so a negative one is moved up by size: with size 8,
        // -3 becomes 5 and -8 becomes 0.
        v %= size;
        return v < 0 ? v + size : v;
    }
    if (v >= size) return wrap ? v % size : size - 1;
    return v;
}

}  // namespace

u32 Image::GetPixelWrapped(i32 x, i32 y) {
    const i32 w = Width(), h = Height();
    if (w < 1 || h < 1) return 0;
    return GetPixel(ImageWrapCoordinate(x, w, WrapX()), ImageWrapCoordinate(y, h, WrapY()));
}

void Image::DumpLine(ImagePrintFn print, bool newline, const char* format, ...) {
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // Printed through "%s" so that a percent sign in the finished text is not read as a format
    // again.
    print("%s", line);
    if (newline) print("\n");
}

void Image::Dump(ImagePrintFn print, bool newline) const {
    DumpLine(print, newline, "Image members:");
    DumpLine(print, newline, "\tmWidth = %d  mHeight = %d  mStride = %d  mWrap{X|Y} = {%d|%d}", mWidth, mHeight,
             mStride, mWrapX, mWrapY);
}

void Image::Save(ImageByteStack& stack) const {
    stack.PushU32(u32(mWidth));
    stack.PushU32(u32(mHeight));
    stack.PushU32(u32(mStride));
    stack.PushU8(u8((mWrapX ? 1 : 0) | (mWrapY ? 2 : 0)));
}

bool Image::Load(ImageByteStack& stack) {
    u8 wrap = 0;
    u32 width = 0, height = 0, stride = 0;
    bool ok = stack.PopU8(&wrap);
    // The pop stands before && so that it runs even when an earlier one failed.
    ok = stack.PopU32(&stride) && ok;
    ok = stack.PopU32(&height) && ok;
    ok = stack.PopU32(&width) && ok;
    mWrapX = wrap & 1;
    mWrapY = (wrap >> 1) & 1;
    // The size is checked when the loading class creates its canvas.
    mWidth = i32(width);
    mHeight = i32(height);
    mStride = i32(stride);
    return ok;
}

namespace {

// Shifts and masks run red, green, blue, alpha; the mask applies after the shift, and 0 marks an
// absent channel.
struct ImageLayout {
    i32 bytes;  // bytes a pixel
    i32 shifts[4];
    i32 masks[4];
};

// Formats 3 and 5..10.
const ImageLayout kImageLayouts[11] = {
    {0, {}, {}},
    {0, {}, {}},
    {0, {}, {}},
    {1, {0, 0, 0, 0}, {0, 0, 0, 255}},
    {0, {}, {}},
    {2, {11, 5, 0, 0}, {31, 63, 31, 0}},
    {3, {16, 8, 0, 0}, {255, 255, 255, 0}},
    {4, {16, 8, 0, 0}, {255, 255, 255, 0}},
    {2, {8, 4, 0, 12}, {15, 15, 15, 15}},
    {2, {10, 5, 0, 15}, {31, 31, 31, 1}},
    {4, {16, 8, 0, 24}, {255, 255, 255, 255}},
};

}  // namespace

Image* Image::CreateForFormat(u32 format) {
    switch (format) {
        case 1: return new Image_DXTn(1);
        case 2: return new Image_DXTn(5);
        case 4: return new Image_PAL_8();
        case 3: case 5: case 6: case 7: case 8: case 9: case 10: {
            const ImageLayout& l = kImageLayouts[format];
            // Formats 7 and 10 have 4 bytes and take the default.
            switch (l.bytes) {
                case 1: return new Image_RGBA_8(l.shifts, l.masks);
                case 2: return new Image_RGBA_16(l.shifts, l.masks);
                case 3: return new Image_RGBA_24(l.shifts, l.masks);
                default: return new Image_RGBA_32(l.shifts, l.masks);
            }
        }
        default: return nullptr;
    }
}
