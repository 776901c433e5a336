// Packed RGBA images: each channel has a shift and a mask (its largest
// value; a mask of 0 means the channel is absent and reads as 255). The four
// concrete layouts differ only in how a pixel is fetched and stored.
#pragma once

#include "graphics/image.h"

class Image_RGBA : public Image {
public:
    Image_RGBA(i32 bytesPerPixel, const i32 shifts[4], const i32 masks[4]);
    ~Image_RGBA() override;

    u8* Canvas(u32* size) override;
    bool Create(i32 width, i32 height, i32 stride, void* buffer) override;
    u32 PackColour(i32 r, i32 g, i32 b, i32 a) override;
    u8 Red(u32 pixel) const override { return Channel(pixel, 0); }
    u8 Green(u32 pixel) const override { return Channel(pixel, 1); }
    u8 Blue(u32 pixel) const override { return Channel(pixel, 2); }
    u8 Alpha(u32 pixel) const override { return Channel(pixel, 3); }
    void Dump(ImagePrintFn print, bool newline) const override;
    void Save(ImageByteStack& stack) const override;
    bool Load(ImageByteStack& stack) override;

    i32 BytesPerPixel() const { return mBytesPerPixel; }

protected:
    u8 Channel(u32 pixel, int channel) const;
    u8* PixelAddress(i32 x, i32 y) const { return mCanvas + size_t(y) * size_t(mStride) + size_t(x) * size_t(mBytesPerPixel); }
    void FreeCanvas();

    u8* mCanvas = nullptr;
    i32 mCanvasAllocated = 0;
    i32 mCanvasSize = 0;
    i32 mBytesPerPixel = 0;
    i32 mShift[4] = {0, 0, 0, 0};  // red, green, blue, alpha
    i32 mMask[4] = {0, 0, 0, 0};
};

// Alpha only: one byte a pixel.
class Image_RGBA_8 : public Image_RGBA {
public:
    Image_RGBA_8(const i32 shifts[4], const i32 masks[4]) : Image_RGBA(1, shifts, masks) {}
    i32 Format() const override { return 3; }
    u32 GetPixel(i32 x, i32 y) override;
    void SetPixel(i32 x, i32 y, u32 pixel) override;
};

// 16-bit words.
class Image_RGBA_16 : public Image_RGBA {
public:
    Image_RGBA_16(const i32 shifts[4], const i32 masks[4]) : Image_RGBA(2, shifts, masks) {}
    i32 Format() const override { return 4; }
    u32 GetPixel(i32 x, i32 y) override;
    void SetPixel(i32 x, i32 y, u32 pixel) override;
};

// Three bytes, the low byte of the value first.
class Image_RGBA_24 : public Image_RGBA {
public:
    Image_RGBA_24(const i32 shifts[4], const i32 masks[4]) : Image_RGBA(3, shifts, masks) {}
    i32 Format() const override { return 5; }
    u32 GetPixel(i32 x, i32 y) override;
    void SetPixel(i32 x, i32 y, u32 pixel) override;
};

// 32-bit words.
class Image_RGBA_32 : public Image_RGBA {
public:
    Image_RGBA_32(const i32 shifts[4], const i32 masks[4]) : Image_RGBA(4, shifts, masks) {}
    i32 Format() const override { return 6; }
    u32 GetPixel(i32 x, i32 y) override;
    void SetPixel(i32 x, i32 y, u32 pixel) override;
};
