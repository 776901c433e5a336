/*
 * Keeps a DXT image in two forms, an uncompressed work canvas and the compressed blocks, and
 * tracks whether the blocks are current. Pixel writes change only the canvas and clear the ready
 * flag; Canvas then encodes again before handing out the blocks. Nothing runs the other way by
 * itself: after Create wraps a buffer that already holds blocks, Decompress must run before
 * GetPixel can show their colours.
 */
#include "graphics/image_dxtn.h"

#include <cstring>

#include "core/memory/memory_context.h"
#include "graphics/dxt_codec.h"
#include "graphics/image_byte_stack.h"

Image_DXTn::Image_DXTn(i32 type) { SetType(type); }

Image_DXTn::~Image_DXTn() { FreeCanvas(); }

void Image_DXTn::SetType(i32 type) {
    mType = type >= 1 && type <= 5 ? type : 1;
    // Integer halving gives 0 for type 1, 1 for types 2 and 3, and 2 for types 4 and 5, so a
    // premultiplied type shares its mode with the plain type after it.
    mAlphaMode = mType / 2;
    mPremult = (mType == 2 || mType == 4) ? 1 : 0;
    mBlockSize = mType == 1 ? 8 : 16;
}

void Image_DXTn::FreeCanvas() {
    if (mCanvas) Mem::Free(mCanvas);
    // The work canvas is this object's own, but the blocks may be the caller's buffer, which must
    // not be freed here.
    if (mDXTnAllocated && mDXTn) Mem::Free(mDXTn);
    mCanvas = nullptr;
    mDXTn = nullptr;
    mDXTnAllocated = 0;
    mDXTnSize = 0;
    mDXTnReady = 0;
}

u8* Image_DXTn::Canvas(u32* size) {
    if (mDXTn && !mDXTnReady) Compress();
    if (size) *size = u32(mDXTnSize);
    return mDXTn;
}

bool Image_DXTn::Create(i32 width, i32 height, i32 stride, void* buffer) {
    FreeCanvas();
    const i32 paddedWidth = (width + 3) & ~3, paddedHeight = (height + 3) & ~3;
    // The stride counts bytes per row of blocks, not per row of pixels: a width of 10 pads to 12,
    // which is 3 blocks, or 24 bytes for type 1.
    if (stride == 0 && width > 0) stride = mBlockSize * paddedWidth / 4;
    if (!SetSize(width, height, stride) || stride < mBlockSize * paddedWidth / 4 ||
        i64(paddedHeight) * stride / 4 > i64(0x7FFFFFFF)) {
        SetSize(0, 0, 0);
        return false;
    }
    mPaddedWidth = paddedWidth;
    mPaddedHeight = paddedHeight;
    const size_t pixels = size_t(paddedWidth) * size_t(paddedHeight);
    mCanvas = static_cast<u32*>(Mem::Alloc(pixels * 4));
    mDXTnSize = paddedHeight * stride / 4;
    if (mCanvas) {
        std::memset(mCanvas, 0, pixels * 4);
        if (buffer) {
            mDXTn = static_cast<u8*>(buffer);
        } else {
            mDXTn = static_cast<u8*>(Mem::Alloc(size_t(mDXTnSize)));
            if (mDXTn) std::memset(mDXTn, 0, size_t(mDXTnSize));
            mDXTnAllocated = mDXTn ? 1 : 0;
        }
    }
    if (!mCanvas || !mDXTn) {
        FreeCanvas();
        SetSize(0, 0, 0);
        return false;
    }
    // Starts as ready so that Canvas returns a caller's existing blocks instead of encoding the
    // zeroed work canvas over them.
    mDXTnReady = 1;
    return true;
}

u32 Image_DXTn::GetPixel(i32 x, i32 y) {
    u32 pixel = mCanvas[size_t(y) * size_t(mPaddedWidth) + size_t(x)];
    const u32 a = pixel >> 24;
    // Undoes the scaling by alpha from SetPixel, skipping alpha 0 to avoid dividing by it.
    // Rounding down can lose a little: colour 100 at alpha 128 is stored as 50 and read back as
    // 99.
    if (mPremult && a != 0) {
        u32 out = pixel & 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) {
            u32 c = ((pixel >> shift) & 0xFF) * 255 / a;
            out |= (c > 255 ? 255 : c) << shift;
        }
        pixel = out;
    }
    return pixel;
}

void Image_DXTn::SetPixel(i32 x, i32 y, u32 pixel) {
    if (mPremult) {
        const u32 a = pixel >> 24;
        u32 out = pixel & 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) out |= (((pixel >> shift) & 0xFF) * a / 255) << shift;
        pixel = out;
    }
    mCanvas[size_t(y) * size_t(mPaddedWidth) + size_t(x)] = pixel;
    mDXTnReady = 0;
}

void Image_DXTn::Compress() {
    if (!mCanvas || !mDXTn) return;
    const size_t pw = size_t(mPaddedWidth);
    // Repeats the last real pixel across the padding, so that edge blocks are not encoded with
    // unrelated colours.
    for (i32 y = 0; y < mHeight; ++y) {
        u32* row = mCanvas + size_t(y) * pw;
        for (i32 x = mWidth; x < mPaddedWidth; ++x) row[x] = row[mWidth - 1];
    }
    // Has to follow the column pass, because each copied row includes the padded columns.
    for (i32 y = mHeight; y < mPaddedHeight; ++y) {
        std::memcpy(mCanvas + size_t(y) * pw, mCanvas + size_t(mHeight - 1) * pw, pw * 4);
    }
    for (i32 y = 0; y < mHeight; y += 4) {
        for (i32 x = 0; x < mWidth; x += 4) {
            u8* block = mDXTn + size_t(y / 4) * size_t(mStride) + size_t(x / 4) * size_t(mBlockSize);
            DXT::EncodeBlock(mCanvas + size_t(y) * pw + size_t(x), u32(pw * 4), block, mAlphaMode);
        }
    }
    mDXTnReady = 1;
}

// Overwrites the whole work canvas, so pixel writes not yet compressed are lost.
void Image_DXTn::Decompress() {
    if (!mCanvas || !mDXTn) return;
    const size_t pw = size_t(mPaddedWidth);
    for (i32 y = 0; y < mPaddedHeight; y += 4) {
        for (i32 x = 0; x < mPaddedWidth; x += 4) {
            const u8* block = mDXTn + size_t(y / 4) * size_t(mStride) + size_t(x / 4) * size_t(mBlockSize);
            DXT::DecodeBlock(mCanvas + size_t(y) * pw + size_t(x), u32(pw * 4), block, mAlphaMode);
        }
    }
}

void Image_DXTn::Dump(ImagePrintFn print, bool newline) const {
    Image::Dump(print, newline);
    DumpLine(print, newline, "Image_DXTn members:");
    DumpLine(print, newline, "\tmType = %d    mAlphaMode = %d    mPremult = %d", mType, mAlphaMode, mPremult);
    DumpLine(print, newline, "\tmCanvas = %p    mDXTn = %p", static_cast<const void*>(mCanvas),
             static_cast<const void*>(mDXTn));
    DumpLine(print, newline, "\tmDXTnAllocated = %d    mDXTnSize = %d    mDXTnReady = %d", mDXTnAllocated, mDXTnSize,
             mDXTnReady);
}

void Image_DXTn::Save(ImageByteStack& stack) const {
    stack.PushU8(u8(mType));
    Image::Save(stack);
}

bool Image_DXTn::Load(ImageByteStack& stack) {
    bool ok = Image::Load(stack);
    const i32 width = mWidth, height = mHeight, stride = mStride;
    u8 type = 0;
    ok = stack.PopU8(&type) && ok;
    // Must come before Create, which sizes the blocks by the type.
    SetType(type);
    return ok && Create(width, height, stride, nullptr);
}
