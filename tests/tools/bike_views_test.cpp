// The bike generator's headless views ("velkor_bikes views FOLDER") draw
// each model at its finest level, the one the game draws nearest: seen from
// the side, every front wheel is round. Its outline below the hub (away
// from the forks and the body) is walked outwards from the hub along 49
// directions; the shortest reach stays within 4% of the longest, where the
// far level's octagon gives some 11%. The pictures are kept in
// build/bike_views/ to be looked at.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/png_file.h"
#include "tests/support/wait_limits.h"

namespace bike_views_test {

namespace fs = std::filesystem;
using TestSupport::PngPicture;

// The views' clear colour, 0x9DB4C8.
bool Backdrop(const PngPicture& p, i32 x, i32 y) {
    const u8* c = p.At(u32(x), u32(y));
    return std::abs(c[0] - 157) < 12 && std::abs(c[1] - 180) < 12 && std::abs(c[2] - 200) < 12;
}

// The shortest over the longest reach of the front wheel's outline below
// its hub, in a side view (the front to the right).
f32 FrontWheelRoundness(const PngPicture& p) {
    const i32 w = i32(p.width), h = i32(p.height);
    // The tyre's foot: the lowest drawn row of the right half.
    i32 bottom = -1, footLeft = w, footRight = -1;
    for (i32 y = h - 1; y >= 0 && bottom < 0; --y) {
        for (i32 x = w / 2; x < w; ++x) {
            if (Backdrop(p, x, y)) continue;
            bottom = y;
            footLeft = std::min(footLeft, x);
            footRight = std::max(footRight, x);
        }
    }
    if (bottom < 0) return 0.0f;
    const f32 cx = f32(footLeft + footRight) / 2.0f;
    // The hub over the foot: from the chord 40 rows up, r = (c^2 + t^2) / 2t.
    const i32 t = 40, row = bottom - t;
    i32 a = i32(cx), b = i32(cx);
    while (a > 0 && !Backdrop(p, a - 1, row)) --a;
    while (b < w - 1 && !Backdrop(p, b + 1, row)) ++b;
    const f32 c = f32(b - a + 1) / 2.0f, radius = (c * c + f32(t * t)) / (2.0f * f32(t));
    const f32 cy = f32(bottom) - radius;
    f32 shortest = 1e9f, longest = 0.0f;
    for (i32 k = 0; k <= 48; ++k) {
        const f32 angle = (210.0f + 120.0f * f32(k) / 48.0f) * 3.14159265f / 180.0f;
        i32 s = 0;
        for (;; ++s) {
            const i32 x = i32(std::lround(cx + f32(s + 1) * std::cos(angle)));
            const i32 y = i32(std::lround(cy - f32(s + 1) * std::sin(angle)));
            if (x < 0 || x >= w || y < 0 || y >= h || Backdrop(p, x, y)) break;
        }
        shortest = std::min(shortest, f32(s));
        longest = std::max(longest, f32(s));
    }
    return longest > 0.0f ? shortest / longest : 0.0f;
}

TEST(BikeViews, EveryModelIsDrawnAtItsFinestLevelWithRoundWheels) {
    const fs::path folder = fs::path(VELKOR_BINARY_DIR) / "bike_views";
    std::error_code ec;
    fs::remove_all(folder, ec);
    TestSupport::ChildProcess child;
    ASSERT_TRUE(child.Start({std::string(VELKOR_BINARY_DIR) + "/velkor_bikes", "views", folder.string()},
                            TestSupport::ChildEnvironment({"VELKOR_HEADLESS=1", "LP_NUM_THREADS=2"}),
                            (folder.string() + ".out"), (folder.string() + ".err"), VELKOR_BINARY_DIR));
    ASSERT_EQ(child.Wait(TestSupport::kRunLimit), 0);
    u32 sides = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (name.size() < 9 || name.substr(name.size() - 9) != "_side.png") continue;
        ++sides;
        PngPicture picture;
        ASSERT_TRUE(TestSupport::ReadPng(e.path().string(), &picture)) << name;
        EXPECT_GT(FrontWheelRoundness(picture), 0.96f) << name;
    }
    EXPECT_GE(sides, 9u);
}

}  // namespace bike_views_test
