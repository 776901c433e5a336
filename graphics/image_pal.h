// Palettised images: pixels are indices into a shared ImagePalette; packing
// a colour finds the nearest entry.
#pragma once

#include "graphics/image.h"

class Image_PAL : public Image {
public:
    explicit Image_PAL(i32 pixelsPerByte) : mPixelsPerByte(pixelsPerByte) {}
    ~Image_PAL() override;

    u8* Canvas(u32* size) override;
    bool Create(i32 width, i32 height, i32 stride, void* buffer) override;
    ImagePalette* Palette() const override { return mPal; }
    // Leaves the old palette (dropping its reference) and joins the new one.
    void SetPalette(ImagePalette* palette) override;
    u32 PackColour(i32 r, i32 g, i32 b, i32 a) override;
    u8 Red(u32 pixel) const override { return EntryByte(pixel, 0); }
    u8 Green(u32 pixel) const override { return EntryByte(pixel, 1); }
    u8 Blue(u32 pixel) const override { return EntryByte(pixel, 2); }
    u8 Alpha(u32 pixel) const override { return EntryByte(pixel, 3); }
    void Dump(ImagePrintFn print, bool newline) const override;
    void Save(ImageByteStack& stack) const override;
    bool Load(ImageByteStack& stack) override;

protected:
    u8 EntryByte(u32 pixel, int channel) const;
    void FreeCanvas();

    u8* mCanvas = nullptr;
    i32 mCanvasAllocated = 0;
    i32 mCanvasSize = 0;
    i32 mPixelsPerByte = 1;
    ImagePalette* mPal = nullptr;
};

// One index a byte.
class Image_PAL_8 : public Image_PAL {
public:
    Image_PAL_8() : Image_PAL(1) {}
    i32 Format() const override { return 1; }
    u32 GetPixel(i32 x, i32 y) override { return mCanvas[size_t(y) * size_t(mStride) + size_t(x)]; }
    void SetPixel(i32 x, i32 y, u32 pixel) override { mCanvas[size_t(y) * size_t(mStride) + size_t(x)] = u8(pixel); }
};
