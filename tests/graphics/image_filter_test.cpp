// The filters' kernels and resampling: the box and Gauss weights, the 2:1
// passes of the kept Bartlett filter, the clamped filter's uniform edges and
// the general copy through the default filter.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "graphics/image.h"
#include "graphics/image_filter.h"

namespace image_filter_test {

struct FilterImageDeleter {
    void operator()(Image* image) const { delete image; }
};
using FilterImagePtr = std::unique_ptr<Image, FilterImageDeleter>;

// A 32-bit image with alpha (format code 10) of w x h.
FilterImagePtr Rgba(i32 w, i32 h) {
    FilterImagePtr image(Image::CreateForFormat(10));
    EXPECT_TRUE(image && image->Create(w, h, 0, nullptr));
    return image;
}

u8 RedAt(Image& image, i32 x, i32 y) { return image.Red(image.GetPixel(x, y)); }

struct WeightCase {
    const char* what;
    i32 ox, oy, rx, ry;
    i32 weight;
};

TEST(FilterKernels, BoxAndGaussWeights) {
    const Filter_Box& box = Filters::Box();
    const WeightCase boxCases[] = {
        {"centre", 0, 0, 6, 6, 256},           {"edge of the support", 6, 0, 6, 6, 0},
        {"half way in both axes", 3, 3, 6, 6, 64}, {"half way, r = 2", 1, 1, 2, 2, 64},
        {"beyond the support", -7, 0, 6, 6, 0},  {"one axis, negative", 0, -3, 6, 6, 128},
        {"uneven support", 1, 2, 4, 8, 144},     // (3 x 6 x 256) / 4 / 8
    };
    for (const WeightCase& c : boxCases) EXPECT_EQ(box.Weight(c.ox, c.oy, c.rx, c.ry), c.weight) << c.what;

    const Filter_Gauss& gauss = Filters::Gauss();
    const WeightCase gaussCases[] = {
        {"centre", 0, 0, 1, 1, 256},
        {"one support out, k = 5: trunc(256 e^-5)", 1, 0, 1, 1, 1},
        {"half the support in both axes: trunc(256 e^-2.5)", 2, 2, 4, 4, 21},
        {"half the support in one axis: trunc(256 e^-1.25)", 0, -3, 6, 6, 73},
        {"far out", 4, 0, 1, 1, 0},
    };
    for (const WeightCase& c : gaussCases) EXPECT_EQ(gauss.Weight(c.ox, c.oy, c.rx, c.ry), c.weight) << c.what;
    EXPECT_EQ(i32(256.0 * std::exp(-2.5)), 21);
}

TEST(FilterKernels, BartlettHalvesByOneTwoOne) {
    // A 4 x 1 row of red 0, 100, 200, 100 halved: (0 + 2 x 0 + 100) / 4 and
    // (100 + 2 x 200 + 100) / 4; the left neighbour of pixel 0 is clamped.
    FilterImagePtr row = Rgba(4, 1), half = Rgba(2, 1);
    const i32 reds[4] = {0, 100, 200, 100};
    for (i32 x = 0; x < 4; ++x) row->SetPixel(x, 0, row->PackColour(reds[x], 0, 0, 255));
    Filters::Bartlett().Apply(*half, 0, 0, 2, 1, *row, 0, 0, 4, 1);
    EXPECT_EQ(RedAt(*half, 0, 0), 25);
    EXPECT_EQ(RedAt(*half, 1, 0), 150);

    // The same row wrapping in x: pixel 0's left neighbour is pixel 3.
    row->SetWrapX(true);
    Filters::Bartlett().Apply(*half, 0, 0, 2, 1, *row, 0, 0, 4, 1);
    EXPECT_EQ(RedAt(*half, 0, 0), (100 + 0 + 100) / 4);

    // 8 x 1 to 2 x 1: a horizontal halving into a new image, then the last
    // pass. Ramp 0, 32, ..., 224 halves to 8, 64, 128, 192, then 22, 128.
    FilterImagePtr ramp = Rgba(8, 1), quarter = Rgba(2, 1);
    for (i32 x = 0; x < 8; ++x) ramp->SetPixel(x, 0, ramp->PackColour(x * 32, 0, 0, 255));
    Filters::Bartlett().Apply(*quarter, 0, 0, 2, 1, *ramp, 0, 0, 8, 1);
    EXPECT_EQ(RedAt(*quarter, 0, 0), (8 + 2 * 8 + 64) / 4);
    EXPECT_EQ(RedAt(*quarter, 1, 0), (64 + 2 * 128 + 192) / 4);
}

TEST(FilterKernels, BartlettReducesByOtherRatiosAcrossTheWholePicture) {
    // 5 x 1 to 4 x 1 is one pass whose centres step 5/4 over the source
    // (0, 1, 2, 3): reading 2i would squeeze the picture into half of it.
    FilterImagePtr five = Rgba(5, 1), four = Rgba(4, 1);
    for (i32 x = 0; x < 5; ++x) five->SetPixel(x, 0, five->PackColour(x * 50, 0, 0, 255));
    Filters::Bartlett().Apply(*four, 0, 0, 4, 1, *five, 0, 0, 5, 1);
    const i32 want[4] = {(0 + 0 + 50) / 4, (0 + 100 + 100) / 4, (50 + 200 + 150) / 4, (100 + 300 + 200) / 4};
    for (i32 x = 0; x < 4; ++x) EXPECT_EQ(RedAt(*four, x, 0), want[x]) << x;

    // 300 x 1 to 128 x 1: halved to 150, then the last pass spreads over all
    // of it; the ramp keeps rising to the far end.
    FilterImagePtr wide = Rgba(300, 1), narrow = Rgba(128, 1);
    for (i32 x = 0; x < 300; ++x) wide->SetPixel(x, 0, wide->PackColour(x * 255 / 299, 0, 0, 255));
    Filters::Bartlett().Apply(*narrow, 0, 0, 128, 1, *wide, 0, 0, 300, 1);
    for (i32 x = 1; x < 128; ++x) EXPECT_GE(RedAt(*narrow, x, 0), RedAt(*narrow, x - 1, 0)) << x;
    EXPECT_GT(RedAt(*narrow, 127, 0), RedAt(*narrow, 100, 0)) << "no smear of the edge colour";
    EXPECT_GT(RedAt(*narrow, 100, 0), RedAt(*narrow, 64, 0));
}

TEST(FilterKernels, BartlettTwoAxisPassWeighsTheNeighbourhood) {
    // One bright pixel in the corner of a 4 x 4: the 3 x 3 neighbourhood of
    // (0, 0) clamps onto it with weights 1 + 2 + 2 + 4 of 16.
    FilterImagePtr src = Rgba(4, 4), dst = Rgba(2, 2);
    for (i32 y = 0; y < 4; ++y) {
        for (i32 x = 0; x < 4; ++x) src->SetPixel(x, y, src->PackColour(x + y == 0 ? 160 : 0, 0, 0, 255));
    }
    Filters::Bartlett().Apply(*dst, 0, 0, 2, 2, *src, 0, 0, 4, 4);
    EXPECT_EQ(RedAt(*dst, 0, 0), 160 * 9 / 16);
    EXPECT_EQ(RedAt(*dst, 1, 0), 0);
    EXPECT_EQ(RedAt(*dst, 1, 1), 0);

    // A mip chain of one colour keeps it exactly down to one pixel, through
    // both-axis and one-axis halvings of a 64 x 16 picture.
    FilterImagePtr flat = Rgba(64, 16), one = Rgba(1, 1);
    for (i32 y = 0; y < 16; ++y) {
        for (i32 x = 0; x < 64; ++x) flat->SetPixel(x, y, flat->PackColour(91, 17, 230, 129));
    }
    Filters::Bartlett().Apply(*one, 0, 0, 1, 1, *flat, 0, 0, 64, 16);
    EXPECT_EQ(one->GetPixel(0, 0), flat->GetPixel(0, 0));
}

TEST(FilterKernels, BartlettOfEqualSizesConvertsPixelByPixel) {
    FilterImagePtr src = Rgba(3, 2);
    for (i32 y = 0; y < 2; ++y) {
        for (i32 x = 0; x < 3; ++x) src->SetPixel(x, y, src->PackColour(x * 70, y * 90, 5, 255));
    }
    FilterImagePtr rgb16(Image::CreateForFormat(5));
    ASSERT_TRUE(rgb16->Create(3, 2, 0, nullptr));
    Filters::Bartlett().Apply(*rgb16, 0, 0, 3, 2, *src, 0, 0, 3, 2);
    EXPECT_EQ(rgb16->GetPixel(2, 1), rgb16->PackColour(140, 90, 5, 255));
}

// A source of 8 x 8 whose four edges are each one colour (the corners go to
// the top and bottom rows), and whose inside is a pattern.
FilterImagePtr BorderedSource() {
    FilterImagePtr src = Rgba(8, 8);
    for (i32 y = 0; y < 8; ++y) {
        for (i32 x = 0; x < 8; ++x) {
            u32 pixel = src->PackColour((x * 37 + y * 11) & 255, (x * y * 13) & 255, 40, 255);
            if (x == 0) pixel = src->PackColour(10, 20, 30, 255);
            if (x == 7) pixel = src->PackColour(200, 0, 0, 255);
            if (y == 0) pixel = src->PackColour(0, 200, 0, 255);
            if (y == 7) pixel = src->PackColour(0, 0, 200, 255);
            src->SetPixel(x, y, pixel);
        }
    }
    return src;
}

TEST(FilterKernels, ClampedKeepsEachUniformEdgeUnlessItWraps) {
    for (Filter_Clamped* clamped : {&Filters::Clamped(), new Filter_Clamped(1.0f)}) {
        FilterImagePtr src = BorderedSource(), dst = Rgba(4, 4);
        // Left and right columns are not uniform (their ends belong to the
        // top and bottom rows); the top and bottom rows are.
        clamped->Apply(*dst, 0, 0, 4, 4, *src, 0, 0, 8, 8);
        for (i32 x = 0; x < 4; ++x) {
            EXPECT_EQ(dst->GetPixel(x, 0), src->GetPixel(3, 0)) << x;
            EXPECT_EQ(dst->GetPixel(x, 3), src->GetPixel(3, 7)) << x;
        }
        EXPECT_NE(dst->GetPixel(0, 1), src->GetPixel(0, 3)) << "a column of two colours is resampled";

        // A left column of transparent pixels of different colours counts as
        // uniform transparent black and is drawn again from the source.
        for (i32 y = 0; y < 8; ++y) src->SetPixel(0, y, src->PackColour(y * 30, 7, 9, 0));
        for (i32 y = 0; y < 8; ++y) src->SetPixel(y, 0, src->PackColour(0, 200, 0, 255));
        src->SetPixel(0, 0, src->PackColour(1, 2, 3, 0));
        src->SetPixel(0, 7, src->PackColour(9, 9, 9, 0));
        clamped->Apply(*dst, 0, 0, 4, 4, *src, 0, 0, 8, 8);
        for (i32 y = 1; y < 3; ++y) EXPECT_EQ(dst->Alpha(dst->GetPixel(0, y)), 0) << y;

        // Wrapping in y: the top and bottom rows are resampled like the rest.
        FilterImagePtr wrapped = BorderedSource();
        wrapped->SetWrapY(true);
        clamped->Apply(*dst, 0, 0, 4, 4, *wrapped, 0, 0, 8, 8);
        EXPECT_NE(dst->GetPixel(1, 0), wrapped->GetPixel(3, 0)) << "the top row of a source that wraps in y";
        if (clamped != &Filters::Clamped()) delete clamped;
    }
}

TEST(FilterKernels, BlitFillsAnEmptyDestinationThroughTheGaussian) {
    FilterImagePtr src = Rgba(6, 5);
    for (i32 y = 0; y < 5; ++y) {
        for (i32 x = 0; x < 6; ++x) src->SetPixel(x, y, src->PackColour(66, 77, 88, 99));
    }
    // Sizes 0: the source from (2, 1) to its far edge, at the same size, into
    // a destination made for it.
    FilterImagePtr dst(Image::CreateForFormat(10));
    ASSERT_TRUE(Image::Blit(*dst, 1, 0, 0, 0, *src, 2, 1, 0, 0));
    EXPECT_EQ(dst->Width(), 5);
    EXPECT_EQ(dst->Height(), 4);
    for (i32 y = 0; y < 4; ++y) {
        for (i32 x = 1; x < 5; ++x) EXPECT_EQ(dst->GetPixel(x, y), src->GetPixel(0, 0)) << x << "," << y;
    }
    EXPECT_EQ(dst->GetPixel(0, 0), 0u) << "left of the rectangle stays as made";
    EXPECT_FALSE(Image::Blit(*dst, 0, 0, 0, 0, *src, 6, 0, 0, 0)) << "nothing left of the source";

    // Halving a ramp through the Gaussian: each pixel a mean of its
    // neighbourhood, inside the ramp's range and rising.
    FilterImagePtr ramp = Rgba(8, 1), half = Rgba(4, 1);
    for (i32 x = 0; x < 8; ++x) ramp->SetPixel(x, 0, ramp->PackColour(x * 32, 0, 0, 255));
    ASSERT_TRUE(Image::Blit(*half, 0, 0, 4, 1, *ramp, 0, 0, 8, 1));
    for (i32 x = 1; x < 4; ++x) EXPECT_GT(RedAt(*half, x, 0), RedAt(*half, x - 1, 0)) << x;
    EXPECT_EQ(half->Alpha(half->GetPixel(2, 0)), 255);
}

TEST(FilterKernels, NoneSamplesTheNearestSteppedPixel) {
    FilterImagePtr src = Rgba(6, 1), dst = Rgba(4, 1);
    for (i32 x = 0; x < 6; ++x) src->SetPixel(x, 0, src->PackColour(x * 10, 0, 0, 255));
    Filters::None().Apply(*dst, 0, 0, 4, 1, *src, 0, 0, 6, 1);
    // The accumulator steps 6/4: columns 0, 1, 3, 4.
    const i32 want[4] = {0, 10, 30, 40};
    for (i32 x = 0; x < 4; ++x) EXPECT_EQ(RedAt(*dst, x, 0), want[x]) << x;
}

}  // namespace image_filter_test
