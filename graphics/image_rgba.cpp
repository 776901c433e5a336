/*
 * Packs four channels into pixels of one to four bytes, using a shift and an unshifted mask for
 * each channel. Create sizes the canvas, and the layouts' GetPixel and SetPixel move raw values at
 * PixelAddress, without checking that x and y lie inside the image. Save pushes the channel layout
 * below the base image's data, so Load pops the base first and then the layout backwards.
 */
#include "graphics/image_rgba.h"

#include "core/files/le_bytes.h"
#include "graphics/image_byte_stack.h"

Image_RGBA::Image_RGBA(i32 bytesPerPixel, const i32 shifts[4], const i32 masks[4]) : mBytesPerPixel(bytesPerPixel) {
    for (int c = 0; c < 4; ++c) {
        mShift[c] = shifts[c];
        mMask[c] = masks[c];
    }
}

Image_RGBA::~Image_RGBA() { FreeCanvas(); }

void Image_RGBA::FreeCanvas() { DropCanvas(&mCanvas, &mCanvasAllocated, &mCanvasSize); }

u8* Image_RGBA::Canvas(u32* size) {
    if (size) *size = u32(mCanvasSize);
    return mCanvas;
}

bool Image_RGBA::Create(i32 width, i32 height, i32 stride, void* buffer) {
    FreeCanvas();
    if (stride == 0 && width > 0) stride = mBytesPerPixel * width;
    // The canvas size is held in an i32, so the product is tested in 64 bits: 40000 rows of 160000
    // bytes are refused.
    if (!SetSize(width, height, stride) || stride < mBytesPerPixel * width ||
        i64(height) * i64(stride) > i64(0x7FFFFFFF)) {
        SetSize(0, 0, 0);
        return false;
    }
    return TakeCanvas(&mCanvas, &mCanvasAllocated, &mCanvasSize, buffer);
}

u32 Image_RGBA::PackColour(i32 r, i32 g, i32 b, i32 a) {
    const i32 value[4] = {r, g, b, a};
    u32 pixel = 0;
    // Scales 0..255 to 0..mask: with a mask of 31, 255 gives 31 and 128 gives 16. A mask of 0
    // gives 0. Larger inputs would spill into the neighbouring channel, since the parts are added.
    for (int c = 0; c < 4; ++c) pixel += u32(value[c] * (mMask[c] + 1) / 256) << mShift[c];
    return pixel;
}

u8 Image_RGBA::Channel(u32 pixel, int channel) const {
    const u32 mask = u32(mMask[channel]);
    if (mask == 0) return 255;
    // Scales back so that the full mask reads as 255. The trip is not exact: 128 packed with a
    // mask of 31 is 16, which reads as 131. The test above keeps the divisor from being 0.
    return u8(((pixel >> mShift[channel]) & mask) * 255 / mask);
}

void Image_RGBA::Dump(ImagePrintFn print, bool newline) const {
    Image::Dump(print, newline);
    DumpLine(print, newline, "Image_RGBA members:");
    DumpLine(print, newline, "\tmCanvas = %p  mCanvasAllocated = %d", static_cast<const void*>(mCanvas),
             mCanvasAllocated);
    DumpLine(print, newline, "\tmCanvasSize = %d    mStride = %d    mBytesPerPixel = %d", mCanvasSize, mStride,
             mBytesPerPixel);
    DumpLine(print, newline, "\trgba shifts&masks: % 2d % 2d % 2d % 2d  0x%02x 0x%02x 0x%02x 0x%02x", mShift[0],
             mShift[1], mShift[2], mShift[3], mMask[0], mMask[1], mMask[2], mMask[3]);
}

void Image_RGBA::Save(ImageByteStack& stack) const {
    stack.PushU8(u8(mBytesPerPixel));
    for (int c = 0; c < 4; ++c) stack.PushU8(u8(mShift[c]));
    for (int c = 0; c < 4; ++c) stack.PushU8(u8(mMask[c]));
    Image::Save(stack);
}

bool Image_RGBA::Load(ImageByteStack& stack) {
    bool ok = Image::Load(stack);
    const i32 width = mWidth, height = mHeight, stride = mStride;
    u8 byte = 0;
    for (int c = 3; c >= 0; --c) {
        ok = stack.PopU8(&byte) && ok;
        mMask[c] = byte;
    }
    for (int c = 3; c >= 0; --c) {
        ok = stack.PopU8(&byte) && ok;
        // Keeps the shift within the 32 bits of a pixel; a larger shift would be undefined.
        mShift[c] = byte & 31;
    }
    ok = stack.PopU8(&byte) && ok;
    // Each layout reads its own pixel size: a description of another is refused.
    return ok && byte == mBytesPerPixel && Create(width, height, stride, nullptr);
}

u32 Image_RGBA_8::GetPixel(i32 x, i32 y) { return *PixelAddress(x, y); }
void Image_RGBA_8::SetPixel(i32 x, i32 y, u32 pixel) { *PixelAddress(x, y) = u8(pixel); }

u32 Image_RGBA_16::GetPixel(i32 x, i32 y) { return LeBytes::LoadU16(PixelAddress(x, y)); }
void Image_RGBA_16::SetPixel(i32 x, i32 y, u32 pixel) { LeBytes::StoreU16(PixelAddress(x, y), u16(pixel)); }

u32 Image_RGBA_24::GetPixel(i32 x, i32 y) {
    const u8* p = PixelAddress(x, y);
    return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16;
}
// Stores 0x123456 as the bytes 56, 34, 12; bits above the low 24 are dropped.
void Image_RGBA_24::SetPixel(i32 x, i32 y, u32 pixel) {
    u8* p = PixelAddress(x, y);
    p[0] = u8(pixel);
    p[1] = u8(pixel >> 8);
    p[2] = u8(pixel >> 16);
}

u32 Image_RGBA_32::GetPixel(i32 x, i32 y) { return LeBytes::LoadU32(PixelAddress(x, y)); }
void Image_RGBA_32::SetPixel(i32 x, i32 y, u32 pixel) { LeBytes::StoreU32(PixelAddress(x, y), pixel); }
