// DXT-compressed images: a work canvas of u32 pixels (bytes red, green,
// blue, alpha) with width and height rounded up to multiples of 4, and the
// block data. Pixel access goes to the work canvas; the blocks are made from
// it when asked for (Compress) and decoded into it by Decompress.
#pragma once

#include "graphics/image.h"

class Image_DXTn : public Image {
public:
    // type 1..5 for DXT1..DXT5.
    explicit Image_DXTn(i32 type);
    ~Image_DXTn() override;

    i32 Format() const override { return 7; }
    // Compresses first unless the blocks match the canvas; the blocks.
    u8* Canvas(u32* size) override;
    bool Create(i32 width, i32 height, i32 stride, void* buffer) override;
    u32 PackColour(i32 r, i32 g, i32 b, i32 a) override {
        return u32(a & 0xFF) << 24 | u32(b & 0xFF) << 16 | u32(g & 0xFF) << 8 | u32(r & 0xFF);
    }
    u8 Red(u32 pixel) const override { return u8(pixel); }
    u8 Green(u32 pixel) const override { return u8(pixel >> 8); }
    u8 Blue(u32 pixel) const override { return u8(pixel >> 16); }
    u8 Alpha(u32 pixel) const override { return u8(pixel >> 24); }
    u32 GetPixel(i32 x, i32 y) override;
    void SetPixel(i32 x, i32 y, u32 pixel) override;
    void Dump(ImagePrintFn print, bool newline) const override;
    void Save(ImageByteStack& stack) const override;
    bool Load(ImageByteStack& stack) override;
    virtual i32 DxtType() const { return mType; }

    // Encodes every block from the work canvas (padding it first with the
    // last column and row) and marks the blocks ready.
    void Compress();
    // Decodes every block into the work canvas.
    void Decompress();

    bool BlocksReady() const { return mDXTnReady != 0; }
    u8* Blocks() const { return mDXTn; }
    u32* WorkCanvas() const { return mCanvas; }
    i32 BlockBytes() const { return mBlockSize; }
    i32 PaddedWidth() const { return mPaddedWidth; }
    i32 PaddedHeight() const { return mPaddedHeight; }
    i32 AlphaMode() const { return mAlphaMode; }

private:
    void SetType(i32 type);
    void FreeCanvas();

    i32 mType = 1;
    i32 mAlphaMode = 0;
    i32 mPremult = 0;
    u32* mCanvas = nullptr;
    u8* mDXTn = nullptr;
    i32 mDXTnSize = 0;
    u8 mDXTnReady = 0;
    u8 mDXTnAllocated = 0;
    i32 mBlockSize = 8;
    i32 mPaddedWidth = 0;
    i32 mPaddedHeight = 0;
};
