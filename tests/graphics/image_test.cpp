// The image classes: each layout's packing and unpacking as one table,
// pixel storage in memory, wrapped reads, palettes, DXT canvases, the
// description round trip and the filters the texture loader uses.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>

#include "graphics/dxt_codec.h"
#include "graphics/image.h"
#include "graphics/image_byte_stack.h"
#include "graphics/image_dxtn.h"
#include "graphics/image_filter.h"
#include "graphics/image_pal.h"
#include "graphics/image_palette.h"

namespace image_test {

// Image::CreateForFormat returns a raw pointer that the caller owns, so the tests wrap each one in
// ImagePtr. A null result is harmless, because unique_ptr runs its deleter only on a non-null
// pointer.
struct ImageDeleter {
    void operator()(Image* image) const { delete image; }
};
using ImagePtr = std::unique_ptr<Image, ImageDeleter>;

// Stride 0 and a null canvas leave the image to choose its row length and make its own storage. A
// format code without a layout comes back as null, so callers must test the result before using
// it. The check is EXPECT because gtest's ASSERT macros only work in functions returning void.
ImagePtr Make(u32 format, i32 w = 4, i32 h = 4) {
    ImagePtr image(Image::CreateForFormat(format));
    if (image) {
        EXPECT_TRUE(image->Create(w, h, 0, nullptr));
    }
    return image;
}

// The two colours are r, g, b, a; they differ where the layout has too few bits, or no channel, to
// hold what went in.
struct PixelCase {
    u32 format;         // texture format code
    u8 in[4];           // colour packed
    u32 pixel;          // the packed value
    u8 out[4];          // the colour unpacked again
};

// One table of (layout, colour in, pixel, colour out).
TEST(ImageClasses, EachLayoutPacksAndUnpacksItsPixels) {
    // The narrow layouts drop low bits when packing and widen by n x 255 / max, rounded down. For
    // (100, 150, 200) in R5G6B5: 100 >> 3 = 12, 150 >> 2 = 37, 200 >> 3 = 25, read back as 12 x
    // 255 / 31 = 98, 37 x 255 / 63 = 149 and 25 x 255 / 31 = 205. One bit of alpha splits between
    // 127 and 128.
    const PixelCase cases[] = {
        {3, {10, 20, 30, 200}, 200, {255, 255, 255, 200}},            // alpha only: colour reads 255
        {5, {255, 255, 255, 0}, 0xFFFF, {255, 255, 255, 255}},        // R5G6B5
        {5, {255, 0, 0, 255}, 0xF800, {255, 0, 0, 255}},
        {5, {0, 129, 0, 255}, 0x0400, {0, 129, 0, 255}},              // green 32 of 63 reads 129
        {5, {100, 150, 200, 255}, (12u << 11) | (37u << 5) | 25u, {98, 149, 205, 255}},
        {6, {1, 2, 3, 4}, 0x010203, {1, 2, 3, 255}},                  // R8G8B8
        {7, {1, 2, 3, 4}, 0x010203, {1, 2, 3, 255}},                  // X8R8G8B8
        {8, {0x12, 0x34, 0x56, 0x78}, 0x7135, {0x11, 0x33, 0x55, 0x77}},  // A4R4G4B4
        {9, {255, 8, 16, 127}, (31u << 10) | (1u << 5) | 2u, {255, 8, 16, 0}},  // A1R5G5B5
        {9, {0, 0, 0, 128}, 0x8000, {0, 0, 0, 255}},
        {10, {1, 2, 3, 4}, 0x04010203, {1, 2, 3, 4}},                 // A8R8G8B8
        {1, {1, 2, 3, 4}, 0x04030201, {1, 2, 3, 4}},                  // DXT work canvas: bytes r, g, b, a
        {2, {250, 0, 7, 9}, 0x090700FA, {250, 0, 7, 9}},
    };
    for (const PixelCase& c : cases) {
        ImagePtr image = Make(c.format);
        ASSERT_TRUE(image) << c.format;
        const u32 pixel = image->PackColour(c.in[0], c.in[1], c.in[2], c.in[3]);
        EXPECT_EQ(pixel, c.pixel) << "format " << c.format;
        u8 out[4];
        image->Unpack(out, pixel);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(out[k], c.out[k]) << "format " << c.format << " channel " << k;
        image->SetPixel(3, 2, pixel);
        EXPECT_EQ(image->GetPixel(3, 2), pixel) << "format " << c.format;
    }
}

TEST(ImageClasses, LayoutsAndFormatsFollowTheFormatCode) {
    // Indexed by format code; entry 0 only fills the place, since the loop starts at 1. Format()
    // does not identify a layout by itself: codes 5, 8 and 9 all answer 4, and 7 and 10 both
    // answer 6.
    const i32 formats[11] = {0, 7, 7, 3, 1, 4, 5, 6, 4, 4, 6};
    for (u32 code = 1; code <= 10; ++code) {
        ImagePtr image(Image::CreateForFormat(code));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->Format(), formats[code]) << code;
    }
    for (u32 code : {0u, 11u, 12u, 255u}) EXPECT_EQ(Image::CreateForFormat(code), nullptr) << code;
}

TEST(ImageClasses, PixelsLieInTheCanvasLowByteFirst) {
    // Two rows of 8 bytes, though two 3-byte pixels fill only 6: the stride, not the width, places
    // row 1. Pixel (1, 1) therefore starts at byte 8 + 3.
    u8 canvas[2 * 8] = {};
    ImagePtr image(Image::CreateForFormat(6));
    ASSERT_TRUE(image->Create(2, 2, 8, canvas));
    image->SetPixel(1, 1, 0x112233);
    EXPECT_EQ(canvas[8 + 3], 0x33);
    EXPECT_EQ(canvas[8 + 4], 0x22);
    EXPECT_EQ(canvas[8 + 5], 0x11);
    u32 size = 0;
    // The image works in the caller's memory rather than in a copy, and the size counts the
    // padding: 2 rows x 8 bytes.
    EXPECT_EQ(image->Canvas(&size), canvas);
    EXPECT_EQ(size, 16u);

    ImagePtr words(Image::CreateForFormat(5));
    u8 wordCanvas[4] = {};
    // With stride 0 the rows are packed tight, so the second 16-bit pixel starts at byte 2.
    ASSERT_TRUE(words->Create(2, 1, 0, wordCanvas));
    words->SetPixel(1, 0, 0xF81F);
    EXPECT_EQ(wordCanvas[2], 0x1F);
    EXPECT_EQ(wordCanvas[3], 0xF8);
}

TEST(ImageClasses, SizesOutsideTheLimitsMakeNoCanvas) {
    ImagePtr image(Image::CreateForFormat(10));
    // After a refused Create the image must report no width and no canvas, so nobody can address
    // pixels that were not allocated.
    for (auto [w, h] : {std::pair{0, 4}, {4, 0}, {-1, 4}, {4, -8}, {32768, 1}}) {
        EXPECT_FALSE(image->Create(w, h, 0, nullptr)) << w << "x" << h;
        EXPECT_EQ(image->Width(), 0);
        EXPECT_EQ(image->Canvas(nullptr), nullptr);
    }
    // Four 32-bit pixels need 16 bytes; accepting a stride of 8 would let writes run past this
    // buffer.
    u8 canvas[8];
    EXPECT_FALSE(image->Create(4, 1, 8, canvas)) << "a stride shorter than a row";
}

TEST(ImageClasses, WrappedReadsWrapOrHoldTheEdge) {
    // Row 0 holds 1 to 4 and row 1 holds 11 to 14, so the value read tells which pixel was
    // reached.
    ImagePtr image = Make(10, 4, 2);
    for (i32 x = 0; x < 4; ++x) image->SetPixel(x, 0, u32(x + 1));
    for (i32 x = 0; x < 4; ++x) image->SetPixel(x, 1, u32(x + 11));
    struct Read {
        bool wrap;
        i32 x, y;
        u32 pixel;
    };
    // Wrapping must handle coordinates more than one width out: -9 in a width of 4 is column 3,
    // value 4, where C++'s own % would give -1. Without wrapping, (3, 5) is held to the last row
    // and reads 14.
    const Read reads[] = {{true, -1, 0, 4},  {false, -1, 0, 1}, {true, 4, 0, 1},   {false, 4, 0, 4},
                          {true, -9, 0, 4},  {true, 9, 0, 2},   {true, 0, -1, 11}, {false, 0, -1, 1},
                          {true, 0, 2, 1},   {false, 3, 5, 14}};
    for (const Read& r : reads) {
        image->SetWrap(r.wrap);
        EXPECT_EQ(image->GetPixelWrapped(r.x, r.y), r.pixel) << r.wrap << " " << r.x << "," << r.y;
    }
}

TEST(ImageClasses, APaletteFindsTheNearestEntryByItsRules) {
    // The creator holds one reference, which the Release at the end gives back.
    ImagePalette* palette = ImagePalette::Create();
    ASSERT_NE(palette, nullptr);
    palette->At(0) = {10, 10, 10, 255};
    palette->At(1) = {10, 10, 10, 0};
    palette->At(2) = {200, 0, 0, 128};
    palette->At(3) = {190, 0, 0, 255};
    // A fully transparent colour takes the first transparent entry, even
    // where another has the same colour bytes.
    EXPECT_EQ(palette->FindNearest(10, 10, 10, 0), 1);
    // An opaque colour never takes a translucent entry.
    EXPECT_EQ(palette->FindNearest(200, 0, 0, 255), 3);
    EXPECT_EQ(palette->FindNearest(10, 10, 10, 255), 0);
    // With matchFlags at 0 the translucent entry 2 may compete. For an opaque (200, 0, 0) it
    // matches in colour but is 127 off in alpha, while entry 3 is only 10 off in red and still
    // wins.
    palette->matchFlags = 0;
    EXPECT_EQ(palette->FindNearest(200, 0, 0, 255), 3) << "alpha difference still counts";
    EXPECT_EQ(palette->FindNearest(200, 0, 0, 128), 2);

    ImagePtr image(Image::CreateForFormat(4));
    ASSERT_TRUE(image->Create(2, 2, 0, nullptr));
    // The image takes a reference of its own and is counted as a user; destroying it must undo
    // both counts.
    image->SetPalette(palette);
    EXPECT_EQ(palette->Users(), 1u);
    EXPECT_EQ(palette->References(), 2u);
    // A palette image stores indices, so Unpack answers with the colour of entry 3.
    image->SetPixel(0, 0, 3);
    u8 c[4];
    image->Unpack(c, image->GetPixel(0, 0));
    EXPECT_EQ(c[0], 190);
    EXPECT_EQ(c[3], 255);
    // Reading beyond the entries grows the array with zero entries.
    EXPECT_EQ(image->Red(9), 0);
    // Index 9 needs ten entries, so even a read through the image changes the shared palette.
    EXPECT_EQ(palette->Count(), 10u);
    image.reset();
    EXPECT_EQ(palette->Users(), 0u);
    EXPECT_EQ(palette->References(), 1u);
    palette->Release();
}

TEST(ImageClasses, ADxtImagePadsItsCanvasToWholeBlocks) {
    // Sides round up to multiples of 4, so 5 x 3 becomes 8 x 4. That is two DXT1 blocks of 8 bytes
    // each, and the stride counts a row of blocks, not a row of pixels.
    ImagePtr image(Image::CreateForFormat(1));
    ASSERT_TRUE(image->Create(5, 3, 0, nullptr));
    auto* dxt = static_cast<Image_DXTn*>(image.get());
    EXPECT_EQ(dxt->PaddedWidth(), 8);
    EXPECT_EQ(dxt->PaddedHeight(), 4);
    EXPECT_EQ(dxt->Stride(), 16) << "one row of two blocks";
    u32 size = 0;
    dxt->Canvas(&size);
    EXPECT_EQ(size, 16u);
    EXPECT_TRUE(dxt->BlocksReady());
    // Writing a pixel makes the blocks stale; asking for them compresses.
    dxt->SetPixel(4, 2, dxt->PackColour(200, 100, 50, 255));
    EXPECT_FALSE(dxt->BlocksReady());
    const u8* blocks = dxt->Canvas(&size);
    EXPECT_TRUE(dxt->BlocksReady());
    // The second block is the pixel's colour padded across the block.
    u32 decoded[16];
    // Column 4 is the first column of the second block, hence the offset of 8 bytes.
    DXT::DecodeBlock(decoded, 16, blocks + 8, 0);
    // A three-colour block (the padding is transparent) whose end point is
    // the pixel's own colour in 5:6:5 (0xCB26), widened as r5 x 255 / 31
    // and g6 x 255 / 63: (205, 101, 49).
    EXPECT_EQ(decoded[15] & 0xFFFFFF, 0x3165CDu);
    EXPECT_EQ(decoded[0] >> 24, 0u) << "the padding transparent";
}

TEST(ImageClasses, PremultipliedDxtPixelsAreDividedBackOnReading) {
    ImagePtr image(Image::CreateForFormat(1));
    auto* dxt = new Image_DXTn(2);
    // The reset frees the image made above and takes ownership of the new one; dxt stays only as a
    // typed view of it.
    image.reset(dxt);
    ASSERT_TRUE(dxt->Create(4, 4, 0, nullptr));
    dxt->SetPixel(0, 0, dxt->PackColour(200, 100, 0, 128));
    // Rounding down happens both ways, so the colour does not survive exactly: 200 x 128 / 255 =
    // 100 (0x64), then 100 x 255 / 128 = 199 (0xC7). Green goes from 100 to 50 and comes back as
    // 99.
    EXPECT_EQ(dxt->WorkCanvas()[0], 0x80003264u) << "stored multiplied by 128/255";
    EXPECT_EQ(dxt->GetPixel(0, 0), 0x800063C7u) << "read back as x * 255 / 128";
}

// Dump takes a printf-like function without a context argument, so the text has to gather in a
// global. Clear it before each dump, since DumpInto only appends.
std::string g_dumped;
// A single call adds at most 255 characters; longer text is cut, though the return value is still
// the full length.
int DumpInto(const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    g_dumped += text;
    return n;
}

TEST(ImageClasses, DumpPrintsTheBaseLinesFirst) {
    ImagePtr image = Make(5, 3, 2);
    g_dumped.clear();
    image->Dump(DumpInto, true);
    // Position 0 demands that the dump begin with this text; the checks below accept their lines
    // anywhere. Three 2-byte pixels make the stride of 6, and two rows the canvas of 12.
    EXPECT_EQ(g_dumped.find("Image members:\n\tmWidth = 3  mHeight = 2  mStride = 6  mWrap{X|Y} = {0|0}\n"), 0u);
    EXPECT_NE(g_dumped.find("Image_RGBA members:\n"), std::string::npos);
    EXPECT_NE(g_dumped.find("\tmCanvasSize = 12    mStride = 6    mBytesPerPixel = 2\n"), std::string::npos);
    EXPECT_NE(g_dumped.find("\trgba shifts&masks:  11  5  0  0  0x1f 0x3f 0x1f 0x00\n"), std::string::npos);
    g_dumped.clear();
}

TEST(ImageClasses, SaveAndLoadCarryTheDescriptionNotThePixels) {
    ImageByteStack stack;
    ImagePtr rgba = Make(8, 6, 3);
    rgba->SetWrapY(true);
    rgba->SetPixel(0, 0, 0x1234);
    ImagePtr dxt = Make(2, 8, 8);
    // The stack gives back the last description first, so the loads below run in the opposite
    // order: rgba, then dxt.
    dxt->Save(stack);
    rgba->Save(stack);

    ImagePtr rgbaBack(Image::CreateForFormat(9));  // the same class, other shifts: Load takes the saved ones
    ASSERT_TRUE(rgbaBack->Load(stack));
    EXPECT_EQ(rgbaBack->Width(), 6);
    EXPECT_EQ(rgbaBack->Height(), 3);
    EXPECT_TRUE(rgbaBack->WrapY());
    EXPECT_FALSE(rgbaBack->WrapX());
    // With the A1R5G5B5 shifts the image was made with, full red would be 0x7C00.
    EXPECT_EQ(rgbaBack->PackColour(255, 0, 0, 0), 0x0F00u) << "shifts and masks of A4R4G4B4";
    EXPECT_EQ(rgbaBack->GetPixel(0, 0), 0u) << "pixels do not travel";

    ImagePtr dxtBack(new Image_DXTn(1));
    ASSERT_TRUE(dxtBack->Load(stack));
    // Load replaces the type 1 given to the constructor. The stride follows the loaded type: two
    // blocks of 16 bytes across 8 pixels.
    EXPECT_EQ(static_cast<Image_DXTn*>(dxtBack.get())->DxtType(), 5);
    EXPECT_EQ(dxtBack->Stride(), 32);
    EXPECT_EQ(stack.Size(), 0u);
    EXPECT_FALSE(dxtBack->Load(stack)) << "an empty stack";
    rgba->Save(stack);
    ImagePtr wrongLayout(Image::CreateForFormat(10));
    EXPECT_FALSE(wrongLayout->Load(stack)) << "a 16-bit description into a 32-bit layout";
}

TEST(ImageFilters, TheBoxKernelIsATentOverItsSupport) {
    // The weight falls linearly on each axis and the two multiply: (4, 4) in a support of 8 gives
    // 4 x 4 x 256 / 64 = 64.
    const Filter_Box box(1);
    EXPECT_EQ(box.Weight(0, 0, 8, 8), 256);
    EXPECT_EQ(box.Weight(8, 0, 8, 8), 0);
    EXPECT_EQ(box.Weight(4, 4, 8, 8), 64);
    EXPECT_EQ(box.Weight(-4, 0, 8, 8), 128);
}

TEST(ImageFilters, NoneConvertsAndClampedKeepsAUniformBorder) {
    // An 8x8 source whose left column is one colour, the rest a ramp.
    ImagePtr src = Make(10, 8, 8);
    for (i32 y = 0; y < 8; ++y) {
        for (i32 x = 0; x < 8; ++x) {
            src->SetPixel(x, y, x == 0 ? src->PackColour(13, 200, 77, 255) : src->PackColour(x * 30, y * 30, 0, 255));
        }
    }
    ImagePtr same = Make(5, 8, 8);
    // At equal sizes each pixel is only converted. The expected value is packed by the target,
    // because its 16 bits cannot hold the source colour exactly.
    Filters::None().Apply(*same, 0, 0, 8, 8, *src, 0, 0, 8, 8);
    EXPECT_EQ(same->GetPixel(3, 2), same->PackColour(90, 60, 0, 255));

    ImagePtr half = Make(10, 4, 4);
    Filter_Clamped clamped(1.0f);
    clamped.Apply(*half, 0, 0, 4, 4, *src, 0, 0, 8, 8);
    // Plain resampling would mix the ramp of column 1 into this edge.
    for (i32 y = 0; y < 4; ++y) EXPECT_EQ(half->GetPixel(0, y), src->GetPixel(0, 0)) << y;
    // Inside, the box's weighted mean: (cx-1, cx, cx+1) weighted 1, 2, 1 a axis.
    EXPECT_EQ(half->Red(half->GetPixel(2, 1)), (90 + 2 * 120 + 150) / 4);

    // Column 0 now has column 7 as its left neighbour, so it is resampled like the inside.
    src->SetWrapX(true);
    clamped.Apply(*half, 0, 0, 4, 4, *src, 0, 0, 8, 8);
    EXPECT_NE(half->GetPixel(0, 1), src->GetPixel(0, 0)) << "a wrapping source keeps no border";
}

TEST(ImageFilters, Dxt1BlocksCopyByteForByte) {
    ImagePtr a = Make(1, 8, 4), b = Make(1, 8, 4);
    for (i32 y = 0; y < 4; ++y) {
        for (i32 x = 0; x < 8; ++x) a->SetPixel(x, y, a->PackColour(x * 30, y * 60, 99, 255));
    }
    u32 size = 0;
    // The pointer is read again after the copy, so nothing may write to a in between.
    const u8* blocks = a->Canvas(&size);
    Filters::Dxtn().Apply(*b, 0, 0, 8, 4, *a, 0, 0, 8, 4);
    u32 sizeB = 0;
    const u8* copied = b->Canvas(&sizeB);
    // The strings are built with explicit lengths because block bytes may be zero; this also makes
    // a difference in size fail.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(copied), sizeB),
              std::string(reinterpret_cast<const char*>(blocks), size));
}

}  // namespace image_test
