/*
 * Stores an image as palette indices in a canvas and turns colours into indices and back through a
 * shared, reference-counted palette. Create replaces the canvas, SetPalette swaps the palette, and
 * the destructor gives up both. Save pushes onto a stack, so Load pops the same fields in reverse
 * before it creates a fresh canvas.
 */
#include "graphics/image_pal.h"

#include "graphics/image_byte_stack.h"
#include "graphics/image_palette.h"

Image_PAL::~Image_PAL() {
    FreeCanvas();
    if (mPal) mPal->RemoveUser(this);
}

void Image_PAL::FreeCanvas() { DropCanvas(&mCanvas, &mCanvasAllocated, &mCanvasSize); }

u8* Image_PAL::Canvas(u32* size) {
    if (size) *size = u32(mCanvasSize);
    return mCanvas;
}

bool Image_PAL::Create(i32 width, i32 height, i32 stride, void* buffer) {
    FreeCanvas();
    // Bytes a row needs, rounded up: 5 pixels at 2 a byte take 3. A longer stride is accepted, a
    // shorter one refused.
    const i32 packed = width > 0 ? (width + mPixelsPerByte - 1) / mPixelsPerByte : 0;
    if (stride == 0) stride = packed;
    if (!SetSize(width, height, stride) || stride < packed) {
        SetSize(0, 0, 0);
        return false;
    }
    return TakeCanvas(&mCanvas, &mCanvasAllocated, &mCanvasSize, buffer);
}

void Image_PAL::SetPalette(ImagePalette* palette) {
    // Join before leaving: when the same palette is set again, leaving first could drop its last
    // reference and free it.
    if (palette) palette->AddUser(this);
    if (mPal) mPal->RemoveUser(this);
    mPal = palette;
}

u32 Image_PAL::PackColour(i32 r, i32 g, i32 b, i32 a) { return mPal ? u32(mPal->FindNearest(r, g, b, a)) : 0; }

u8 Image_PAL::EntryByte(u32 pixel, int channel) const {
    if (!mPal) return 0;
    const ImagePalette::Entry& e = mPal->At(pixel & 0xFF);
    const u8 bytes[4] = {e.r, e.g, e.b, e.a};
    return bytes[channel];
}

void Image_PAL::Dump(ImagePrintFn print, bool newline) const {
    Image::Dump(print, newline);
    DumpLine(print, newline, "Image_PAL members:");
    DumpLine(print, newline, "\tmCanvas = %p    mCanvasAllocated = %d", static_cast<const void*>(mCanvas),
             mCanvasAllocated);
    DumpLine(print, newline, "\tmCanvasSize = %d    mStride = %d    mPixelsPerByte = %d", mCanvasSize, mStride,
             mPixelsPerByte);
    DumpLine(print, newline, "\tmPal = %p", static_cast<const void*>(mPal));
}

void Image_PAL::Save(ImageByteStack& stack) const {
    stack.PushU8(u8(mPixelsPerByte));
    // At most 256 entries are saved, and 256 becomes a count byte of 0. The count goes on both
    // sides of the entries because Load meets the upper one first.
    const u32 count = mPal ? (mPal->Count() > 256 ? 256 : mPal->Count()) : 0;
    stack.PushU8(u8(count));
    for (u32 i = 0; i < count; ++i) {
        const ImagePalette::Entry& e = mPal->At(i);
        stack.PushU8(e.r);
        stack.PushU8(e.g);
        stack.PushU8(e.b);
        stack.PushU8(e.a);
    }
    stack.PushU8(u8(count));
    Image::Save(stack);
}

bool Image_PAL::Load(ImageByteStack& stack) {
    bool ok = Image::Load(stack);
    const i32 width = mWidth, height = mHeight, stride = mStride;
    u8 countByte = 0;
    ok = stack.PopU8(&countByte) && ok;
    // An empty palette was saved as a count of 0, as a full one was; the
    // bytes on the stack tell them apart.
    u32 count = countByte;
    // A full palette still has 1024 entry bytes, the lower count and the pixels-per-byte beneath
    // it: 1026 bytes.
    if (count == 0 && stack.Size() >= 256 * 4 + 2) count = 256;
    ImagePalette* palette = ImagePalette::Create();
    for (u32 i = count; i-- > 0;) {
        u8 r = 0, g = 0, b = 0, a = 0;
        ok = stack.PopU8(&a) && ok;
        ok = stack.PopU8(&b) && ok;
        ok = stack.PopU8(&g) && ok;
        ok = stack.PopU8(&r) && ok;
        if (palette) palette->At(i) = {r, g, b, a};
    }
    ok = stack.PopU8(&countByte) && ok;
    u8 perByte = 0;
    ok = stack.PopU8(&perByte) && ok;
    // Create divides by this value, so 0 must not get through.
    mPixelsPerByte = perByte >= 1 && perByte <= 8 ? perByte : 1;
    if (palette) {
        SetPalette(palette);
        // Drops the reference from ImagePalette::Create; SetPalette has taken the image's own.
        palette->Release();
    }
    return ok && palette && Create(width, height, stride, nullptr);
}
