// Our title pages: each page is drawn with its text and shapes (not blank),
// its quarters are the page's corners, an unknown page is refused, and the
// logo clips rise out of the dark to their page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/title_pages/title_pages.h"

namespace title_pages_test {

// Pixels whose three channels are all above level.
i32 Bright(const TitlePages::Image& page, u8 level) {
    i32 n = 0;
    for (const TexWriter::Rgba& c : page.pixels) n += c.r > level && c.g > level && c.b > level ? 1 : 0;
    return n;
}

TEST(TitlePages, EveryPageIsDrawnAtItsSizeWithItsText) {
    for (const TitlePages::PageShape& shape : TitlePages::Pages()) {
        TitlePages::Image page;
        std::string why;
        ASSERT_TRUE(TitlePages::Draw(shape.name, &page, &why)) << shape.name << ": " << why;
        EXPECT_EQ(page.size, shape.size);
        ASSERT_EQ(page.pixels.size(), size_t(shape.size) * size_t(shape.size));
        // Text and emblems in light colours: a few thousandths of the page
        // at least, and not the whole of it.
        const i32 bright = Bright(page, 200);
        EXPECT_GT(bright, shape.size * shape.size / 300) << shape.name;
        EXPECT_LT(bright, shape.size * shape.size / 3) << shape.name;
    }
}

TEST(TitlePages, TheTwoLegalPagesDifferOnlyInTheirLines) {
    TitlePages::Image us, europe;
    std::string why;
    ASSERT_TRUE(TitlePages::Draw("legals_us", &us, &why)) << why;
    ASSERT_TRUE(TitlePages::Draw("legals_europe", &europe, &why)) << why;
    size_t differ = 0;
    for (size_t i = 0; i < us.pixels.size(); ++i) differ += us.pixels[i] == europe.pixels[i] ? 0 : 1;
    EXPECT_GT(differ, 500u);
    EXPECT_LT(differ, us.pixels.size() / 10);
}

TEST(TitlePages, AQuarterIsItsCornerOfThePage) {
    TitlePages::Image page;
    std::string why;
    ASSERT_TRUE(TitlePages::Draw("halvex", &page, &why)) << why;
    const i32 half = page.size / 2;
    for (i32 q = 0; q < 4; ++q) {
        const TexWriter::TexDesc t = TitlePages::Quarter(page, q);
        EXPECT_EQ(t.width, half);
        EXPECT_EQ(t.height, half);
        EXPECT_EQ(t.type, 5) << "5-6-5 colour";
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{half - 1, half - 1}, std::pair{100, 300}}) {
            const i32 px = (q % 2) * half + x, py = (q / 2) * half + y;
            EXPECT_EQ(t.pixel(0, 0, x, y, half, half), page.pixels[size_t(py) * size_t(page.size) + size_t(px)])
                << "quarter " << q;
        }
    }
}

TEST(TitlePages, AnUnknownPageIsRefused) {
    TitlePages::Image page;
    std::string why;
    EXPECT_FALSE(TitlePages::Draw("credits", &page, &why));
    EXPECT_NE(why.find("credits"), std::string::npos);
}

TEST(TitlePages, ALogoClipRisesOutOfTheDark) {
    std::vector<Movie::Picture> frames;
    std::string why;
    ASSERT_TRUE(TitlePages::Clip("pellar", &frames, &why)) << why;
    ASSERT_EQ(frames.size(), 75u);
    auto light = [](const Movie::Picture& p) {
        u64 sum = 0;
        for (u32 c : p.pixels) sum += (c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF);
        return sum;
    };
    EXPECT_EQ(frames[0].width, 320u);
    EXPECT_EQ(frames[0].height, 240u);
    EXPECT_EQ(light(frames[0]), 0u) << "the first frame is black";
    EXPECT_GT(light(frames[40]), light(frames[10]));
    EXPECT_EQ(light(frames[74]), light(frames[60])) << "the page stands at the end";
    // At the end the page lies across the middle 512 of 640 units, as the
    // attract sequence draws the page over the clip: the bands beside it
    // are black, the page between them is not.
    const Movie::Picture& last = frames[74];
    u64 bands = 0, middle = 0;
    for (u32 y = 0; y < last.height; ++y) {
        for (u32 x = 0; x < last.width; ++x) {
            const u32 c = last.pixels[size_t(y) * last.width + x];
            const u32 level = (c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF);
            (x < last.width / 10 || x >= last.width - last.width / 10 ? bands : middle) += level;
        }
    }
    EXPECT_EQ(bands, 0u);
    EXPECT_GT(middle, 0u);
}

}  // namespace title_pages_test
