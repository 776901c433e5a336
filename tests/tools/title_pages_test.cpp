// Our title pages: each page is drawn at its size with its text and shapes
// (not blank), its quarters are the page's corners, an unknown page is
// refused, and the logo clips rise out of the dark to their page as the
// attract sequence shows it.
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
        EXPECT_EQ(page.width, shape.width);
        EXPECT_EQ(page.height, shape.height);
        EXPECT_EQ(shape.height, 512) << "a 256-texel quarter fills 240 of the 480 units down";
        EXPECT_EQ(shape.width, std::string(shape.name).rfind("legals", 0) == 0 ? 512 : 1024) << shape.name;
        ASSERT_EQ(page.pixels.size(), size_t(shape.width) * size_t(shape.height));
        // Text and emblems in light colours: a few thousandths of the page
        // at least, and not the whole of it.
        const i32 bright = Bright(page, 200), area = shape.width * shape.height;
        EXPECT_GT(bright, area / 300) << shape.name;
        EXPECT_LT(bright, area / 3) << shape.name;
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
    const i32 w = page.width / 2, h = page.height / 2;
    for (i32 q = 0; q < 4; ++q) {
        const TexWriter::TexDesc t = TitlePages::Quarter(page, q);
        EXPECT_EQ(t.width, 512);
        EXPECT_EQ(t.height, 256);
        EXPECT_EQ(t.type, 5) << "5-6-5 colour";
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{w - 1, h - 1}, std::pair{300, 100}}) {
            const i32 px = (q % 2) * w + x, py = (q / 2) * h + y;
            EXPECT_EQ(t.pixel(0, 0, x, y, w, h), page.pixels[size_t(py) * size_t(page.width) + size_t(px)])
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
    // At the end the page lies as the attract sequence draws it over the
    // clip, a texel to a unit of the 640 by 480 view: its middle 640
    // texels across, the sixteenth of a quarter cut at the top and bottom.
    TitlePages::Image page;
    ASSERT_TRUE(TitlePages::Draw("pellar", &page, &why)) << why;
    const Movie::Picture& last = frames[74];
    for (const auto& [x, y] : {std::pair{0u, 0u}, std::pair{319u, 239u}, std::pair{160u, 120u}, std::pair{20u, 200u}}) {
        const u32 c = last.pixels[size_t(y) * last.width + x];
        const TexWriter::Rgba want = page.pixels[size_t(17 + 2 * y) * size_t(page.width) + size_t(193 + 2 * x)];
        EXPECT_EQ(c, u32(want.r) << 16 | u32(want.g) << 8 | want.b) << x << ", " << y;
    }
}

}  // namespace title_pages_test
