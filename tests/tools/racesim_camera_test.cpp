// The race program's views: a frame of one race step seen from each camera
// kind it offers, the split layouts of one to four players, and the camera
// log along the pit lane's wall of a generated circuit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "core/types.h"
#include "tests/support/png_file.h"
#include "tests/tools/racesim_fixture.h"

namespace racesim_camera_test {

using racesim_fixture::Outcome;
using racesim_fixture::RaceSimRun;
using TestSupport::PngPicture;

constexpr u32 kWidth = 640, kHeight = 480;

// The share of the pixels of a box (every other one) that count.
template <typename Count>
f64 Share(const PngPicture& p, u32 x0, u32 y0, u32 x1, u32 y1, Count&& count) {
    i32 n = 0, yes = 0;
    for (u32 y = y0; y < y1; y += 2) {
        for (u32 x = x0; x < x1; x += 2, ++n) yes += count(p.At(x, y)) ? 1 : 0;
    }
    return n ? f64(yes) / f64(n) : 0.0;
}

i32 Distance(const u8* a, const u8* b) { return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]); }

// The dash: dark grey, neither the bluish road nor the grass.
bool Dash(const u8* c) { return std::abs(c[0] - c[1]) <= 6 && std::abs(c[2] - c[0]) <= 8 && c[0] < 100; }

class RaceSimViews : public RaceSimRun {
protected:
    // The frame after race step 400 of six bikes on the first circuit.
    PngPicture Grab(const std::vector<std::string>& options, const std::string& name) {
        const std::string png = folder_ + name + ".png";
        std::vector<std::string> args = {"--bikes", "6", "--laps", "1", "--max-steps", "400", "--grab", "400:" + png};
        args.insert(args.end(), options.begin(), options.end());
        // The road's sharp pattern: the speed blur greys it towards the dash's colour.
        args.insert(args.end(), {"--set", "display/detail_blur/on=0"});
        const Outcome run = Race(args);
        EXPECT_EQ(run.status, 0) << run.out << Read(folder_ + "err.txt");
        PngPicture p;
        EXPECT_TRUE(TestSupport::ReadPng(png, &p)) << png;
        EXPECT_EQ(p.width, kWidth);
        EXPECT_EQ(p.height, kHeight);
        return p;
    }
};

TEST_F(RaceSimViews, EachKindSeesTheSameStepItsOwnWay) {
    // Under the sanitizers the chase and the two cockpits only: the contact
    // sheet draws every kind there.
    const std::vector<i32> kinds = racesim_fixture::kSanitized ? std::vector<i32>{0, 3, 4}
                                                                : std::vector<i32>{0, 1, 2, 3, 4, 10, 17, 18};
    std::vector<PngPicture> pictures;
    for (i32 kind : kinds) {
        pictures.push_back(Grab({"--camera", std::to_string(kind)}, "kind" + std::to_string(kind)));
        if (pictures.back().rgba.size() != size_t(kWidth) * kHeight * 4) return;
    }
    for (size_t i = 0; i < pictures.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "kind " << kinds[i]);
        // The cockpits' dash fills the bottom of the middle; the others see
        // road there.
        const f64 dash = Share(pictures[i], 240, 384, 400, 480, Dash);
        if (kinds[i] == 3 || kinds[i] == 4) {
            EXPECT_GT(dash, 0.6) << "the dash at the bottom";
        }
        if (kinds[i] == 3) {
            // Over the dash: the dial's white marks and the green and blue
            // warning lamps.
            const f64 marks = Share(pictures[i], 230, 300, 420, 400,
                                    [](const u8* c) { return c[0] > 190 && c[1] > 190 && c[2] > 180; });
            const f64 green = Share(pictures[i], 230, 300, 420, 400,
                                    [](const u8* c) { return c[1] > 150 && c[0] < 110 && c[2] < 130; });
            const f64 blue = Share(pictures[i], 230, 300, 420, 400,
                                   [](const u8* c) { return c[2] > 180 && c[0] < 110 && c[1] < 160; });
            EXPECT_GT(marks, 0.001) << "the dial's marks";
            EXPECT_GT(green, 0.0005) << "the neutral lamp";
            EXPECT_GT(blue, 0.0005) << "the high beam lamp";
        } else if (kinds[i] != 4) {
            EXPECT_LT(dash, 0.1);
        }
        // Every two kinds differ over a tenth of the frame (chase 1 and 2
        // differ only in how far they lean with the bike, on a straight not
        // at all).
        for (size_t j = i + 1; j < pictures.size(); ++j) {
            if (kinds[i] == 0 && kinds[j] == 1) continue;
            i32 differ = 0, n = 0;
            for (u32 y = 0; y < kHeight; y += 4) {
                for (u32 x = 0; x < kWidth; x += 4, ++n) {
                    differ += Distance(pictures[i].At(x, y), pictures[j].At(x, y)) > 60 ? 1 : 0;
                }
            }
            EXPECT_GT(differ, n / 10) << "kind " << kinds[i] << " against kind " << kinds[j];
        }
    }
}

TEST_F(RaceSimViews, PlayersViewsAreSplitByBars) {
    const u8 bar[3] = {8, 8, 10}, fill[3] = {28, 32, 40};
    auto isBar = [&](const u8* c) { return Distance(c, bar) <= 6; };
    const struct {
        i32 players;
        bool vertical, horizontal, filledQuarter;
    } cases[] = {{1, false, false, false}, {2, false, true, false}, {3, true, true, true}, {4, true, true, false}};
    for (const auto& c : cases) {
        // Under the sanitizers two and three views: one view is every race's,
        // and the split-screen runs there race four.
        if (racesim_fixture::kSanitized && (c.players == 1 || c.players == 4)) continue;
        SCOPED_TRACE(testing::Message() << c.players << " players");
        // The track map, centred over the views, is left out of the picture.
        const PngPicture p = Grab({"--players", std::to_string(c.players), "--set", "overlays/map/show=0"},
                                  "players" + std::to_string(c.players));
        if (p.rgba.size() != size_t(kWidth) * kHeight * 4) return;
        // Along the middle lines, away from where they cross.
        const f64 down = Share(p, kWidth / 2, 8, kWidth / 2 + 1, kHeight / 2 - 8, isBar) +
                         Share(p, kWidth / 2, kHeight / 2 + 8, kWidth / 2 + 1, kHeight - 8, isBar);
        const f64 across = Share(p, 8, kHeight / 2, kWidth / 2 - 8, kHeight / 2 + 1, isBar) +
                           Share(p, kWidth / 2 + 8, kHeight / 2, kWidth - 8, kHeight / 2 + 1, isBar);
        if (c.vertical) {
            EXPECT_GT(down, 1.9) << "a bar down the middle";
        } else {
            EXPECT_LT(down, 0.5);
        }
        if (c.horizontal) {
            EXPECT_GT(across, 1.9) << "a bar across the middle";
        } else {
            EXPECT_LT(across, 0.5);
        }
        // Sky over road in each view's quarter of the first column.
        const u32 views = u32(c.players);
        const u32 rows = views >= 2 ? 2 : 1;
        for (u32 row = 0; row < rows; ++row) {
            const u32 top = row * kHeight / rows, h = kHeight / rows;
            EXPECT_GT(Share(p, 40, top + 4, 280, top + h / 5, [](const u8* q) { return q[2] > q[0] + 30; }), 0.8)
                << "sky in view row " << row;
        }
        const f64 filled = Share(p, kWidth / 2 + 8, kHeight / 2 + 8, kWidth - 8, kHeight - 8,
                                 [&](const u8* q) { return Distance(q, fill) <= 6; });
        if (c.filledQuarter) {
            EXPECT_GT(filled, 0.999) << "the empty quarter filled";
        } else {
            EXPECT_LT(filled, 0.5);
        }
    }
}

// The race's debug switches draw their lines over the chase view of a
// computer rider: the spline's edges in red and its racing line in green
// (with the centre line, the paths, the race positions and the rider's
// steering points and the bikes it watches); switched off, none of them.
TEST_F(RaceSimRun, TheDebugSwitchesDrawTheirLinesOverTheView) {
    auto grab = [&](bool on, const std::string& name) {
        const std::string png = folder_ + name + ".png";
        std::vector<std::string> args = {"--bikes", "4", "--max-steps", "150", "--grab", "150:" + png,
                                         "--camera", "0", "--set", "display/detail_blur/on=0"};
        for (const char* s : {"display/spline/draw", "display/spline/draw_track_edges", "display/spline/draw_racing_line",
                              "display/ai/path_taken", "display/ai/target_pos", "display/ai/obstacles",
                              "display/race_positions"}) {
            args.insert(args.end(), {"--set", std::string(s) + "=" + (on ? "1" : "0")});
        }
        const Outcome run = Race(args, name + ".txt");
        EXPECT_EQ(run.status, 0) << run.out << Read(folder_ + "err.txt");
        PngPicture p;
        EXPECT_TRUE(TestSupport::ReadPng(png, &p)) << png;
        return p;
    };
    const PngPicture off = grab(false, "debug_off"), on = grab(true, "debug_on");
    if (off.rgba.size() != size_t(kWidth) * kHeight * 4 || on.rgba.size() != off.rgba.size()) return;
    auto red = [](const u8* c) { return c[0] > 200 && c[1] < 130 && c[2] < 130; };
    auto green = [](const u8* c) { return c[1] > 200 && c[0] < 130 && c[2] < 130; };
    const f64 redOn = Share(on, 0, 0, kWidth, kHeight, red), redOff = Share(off, 0, 0, kWidth, kHeight, red);
    const f64 greenOn = Share(on, 0, 0, kWidth, kHeight, green), greenOff = Share(off, 0, 0, kWidth, kHeight, green);
    // Lines a pixel wide: a few hundred pixels of the frame.
    EXPECT_GT(redOn, redOff + 0.001) << "the track's edges";
    EXPECT_GT(greenOn, 0.0004) << "the racing line";
    EXPECT_LT(greenOff, 0.0002);
}

// One line of the camera log.
struct LogLine {
    i32 step = 0, kind = 0, cut = 0, blur = 0, down = 0;
    f64 eye[3] = {}, forward[3] = {}, fov = 0, wall = 0, ground = 0, bikeStep = 0;
};

std::vector<LogLine> ReadLog(const std::string& text, std::string* bad) {
    std::vector<LogLine> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        LogLine l;
        std::istringstream words(line);
        words >> l.step >> l.kind >> l.cut >> l.eye[0] >> l.eye[1] >> l.eye[2] >> l.forward[0] >> l.forward[1] >>
            l.forward[2] >> l.fov >> l.blur >> l.wall >> l.ground >> l.bikeStep >> l.down;
        std::string more;
        if (!words || (words >> more)) {
            *bad = line;
            break;
        }
        lines.push_back(l);
    }
    return lines;
}

// Down a long pit lane between its walls and out onto the track: the chase
// views, the rear view and a wheel camera keep their eyes clear of the walls
// and above the ground, move no further in a step than the bike but where
// they cut (a kind changed, the bike put back), while it lies fallen or
// just after a knock, and read no NaN anywhere.
TEST_F(RaceSimRun, TheCameraLogAlongThePitWall) {
    // Under the sanitizers the first chase view only: the others' steps are
    // checked there by the contact sheet and the views' pictures.
    const std::vector<i32> kinds = racesim_fixture::kSanitized ? std::vector<i32>{0} : std::vector<i32>{0, 2, 10, 17};
    for (i32 kind : kinds) {
        SCOPED_TRACE(testing::Message() << "kind " << kind);
        const std::string path = folder_ + "camera" + std::to_string(kind) + ".txt";
        const Outcome run = Race({"--track", "4", "--bikes", "2", "--laps", "1", "--start", "pit", "--max-steps",
                                  "1500", "--camera", std::to_string(kind), "--camera-log", path});
        ASSERT_EQ(run.status, 0) << run.out << Read(folder_ + "err.txt");
        std::string bad;
        const std::vector<LogLine> log = ReadLog(Read(path), &bad);
        EXPECT_TRUE(bad.empty()) << "a line that does not read: " << bad;
        ASSERT_EQ(log.size(), 1500u);
        i32 nearWall = 0, checked = 0;
        size_t settleUntil = 0;
        for (size_t i = 0; i < log.size(); ++i) {
            const LogLine& l = log[i];
            const f64 numbers[] = {l.eye[0], l.eye[1], l.eye[2], l.forward[0], l.forward[1], l.forward[2],
                                   l.fov, l.wall, l.ground, l.bikeStep};
            for (f64 v : numbers) ASSERT_TRUE(std::isfinite(v)) << "step " << l.step;
            EXPECT_EQ(l.step, i32(i) + 1);
            EXPECT_EQ(l.kind, kind) << "step " << l.step;
            EXPECT_GE(l.ground, 0.25 - 1e-3) << "step " << l.step;
            EXPECT_GE(l.wall, -1e-3) << "inside a wall at step " << l.step;
            EXPECT_TRUE(l.blur >= 0 && l.blur <= 255);
            nearWall += l.wall < 5.0 ? 1 : 0;
            // A knock (the bike thrown further in a step than it rode the
            // step before) swings the follow cameras round with the bike:
            // they settle within a second.
            if (i > 0 && l.bikeStep > 1.5 * log[i - 1].bikeStep + 0.05) settleUntil = i + 60;
            if (i == 0 || l.cut || l.down || log[i - 1].down || i < settleUntil) continue;
            const f64 dx = l.eye[0] - log[i - 1].eye[0], dy = l.eye[1] - log[i - 1].eye[1],
                      dz = l.eye[2] - log[i - 1].eye[2];
            EXPECT_LE(std::sqrt(dx * dx + dy * dy + dz * dz), l.bikeStep + 0.15) << "a jump at step " << l.step;
            ++checked;
        }
        // The rider follows the lane's line between its walls, so the
        // chase views' eyes stay clear of them, and rides out without a fall.
        if (kind == 0 || kind == 2) {
            EXPECT_EQ(nearWall, 0) << "the eye within 5 m of a wall";
        }
        EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const LogLine& l) { return l.down; }), 0);
        EXPECT_GT(checked, 1200);
    }
}

}  // namespace racesim_camera_test
