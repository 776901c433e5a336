// A player's bike knocked over each way as it races (velkor_racesim
// --force-fall after race step 600, the player's pad filled by the computer
// rider through the pad layer), seen as the player sees it: the chase view
// up to the crash delay, then the crash camera on the bike and, once the
// bike has lain two seconds, on the thrown rider, each picture grabbed with
// where the bike and the rider stand in it. The highside throws the rider
// off from the seat, and a rider who is up again is not knocked down by
// his bike lying still beside him.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/picture_stats.h"
#include "tests/support/png_file.h"
#include "tests/tools/racesim_fixture.h"

namespace racesim_falls_test {

using racesim_fixture::Outcome;
using racesim_fixture::RaceSimRun;
using TestSupport::PngPicture;

// The race steps the pictures are grabbed after: the fall begins in step
// 601, the crash camera takes over at crash count 26 (step 626) and turns
// to the rider past crash count 120 (step 721).
constexpr i32 kKnock = 600;
constexpr i32 kSteps[] = {601, 602, 620, 700, 745};

// What the probes said of one picture.
struct Seen {
    i32 kind = -1;
    bool bike = false, rider = false;  // framed, every point before the eye
    f32 riderBox[4] = {};               // pixels
    f32 clearance = -1.0f;             // the rider's lowest sphere above the ground
};

std::map<i32, Seen> ReadProbes(const std::string& out) {
    std::map<i32, Seen> seen;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        // "...gSTEP.png: what the probe saw"
        const size_t end = line.find(".png: ");
        size_t digits = end;
        while (digits != std::string::npos && digits > 0 && std::isdigit(u8(line[digits - 1]))) --digits;
        if (end == std::string::npos || digits == end) continue;
        Seen& s = seen[std::stoi(line.substr(digits, end - digits))];
        int bike = 0, kind = 0, w = 0, h = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        float d = 0, root = 0, low = 0;
        const char* text = line.c_str() + end + 6;
        if (std::sscanf(text, "framed bike %d in camera kind %d:", &bike, &kind) == 2) {
            s.kind = kind;
            s.bike = true;
        } else if (std::sscanf(text, "bike %d in camera kind %d is behind the eye", &bike, &kind) == 2) {
            s.kind = kind;
        } else if (std::sscanf(text,
                               "rider of bike %d: %d x %d px at (%d,%d)-(%d,%d), %f m away, root %f m and lowest "
                               "sphere %f",
                               &bike, &w, &h, &x0, &y0, &x1, &y1, &d, &root, &low) == 10) {
            s.rider = true;
            s.riderBox[0] = f32(x0), s.riderBox[1] = f32(y0), s.riderBox[2] = f32(x1), s.riderBox[3] = f32(y1);
            s.clearance = low;
        } else if (std::sscanf(text, "rider of bike %d is behind the eye, root %f m and lowest sphere %f", &bike, &root,
                               &low) == 3) {
            s.clearance = low;
        }
    }
    return seen;
}

// The rows the rider trace printed, by the step they began.
std::vector<std::pair<i32, std::string>> ReadRows(const std::string& out) {
    std::vector<std::pair<i32, std::string>> rows;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        int step = 0;
        char name[64] = {};
        if (std::sscanf(line.c_str(), " %d %63s (", &step, name) == 2 && line.find("category") != std::string::npos) {
            rows.emplace_back(step, name);
        }
    }
    return rows;
}

// The camera log's kind and whether the bike lay fallen, by step.
std::map<i32, std::pair<i32, i32>> ReadKinds(const std::string& text) {
    std::map<i32, std::pair<i32, i32>> kinds;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::vector<std::string> w;
        std::string word;
        while (words >> word) w.push_back(word);
        if (w.size() == 15) kinds[std::stoi(w[0])] = {std::stoi(w[1]), std::stoi(w[14])};
    }
    return kinds;
}

// A suite of its own: ctest runs it beside the other races.
class RaceSimFalls : public RaceSimRun {};

TEST_F(RaceSimFalls, AFallenPlayerSeesHisBikeThenHisThrownRider) {
    struct Case {
        const char* kind;
        const char* beginning;  // the first fall row's name begins so
    };
    // A failed endo's request may draw a failed wheelie's row and the other
    // way round (their rows share a modifier bit): the race's seed 5 draws
    // each its own.
    const Case kCases[] = {{"lowside", "lowside_beg"}, {"highside", "highside_beg"}, {"endo", "failendo_"},
                           {"wheelie", "failwheelie_"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.kind);
        const std::string prefix = folder_ + c.kind + "_";
        std::vector<std::string> args = {"--players", "1", "--bikes", "2", "--seed", "5", "--max-steps", "820",
                                         "--force-fall", c.kind, "--trace-rider", "0", "--camera-log",
                                         prefix + "camera.txt", "--set", "overlays/render=0"};
        for (i32 step : kSteps) {
            const std::string n = std::to_string(step);
            args.insert(args.end(), {"--grab", n + ":" + prefix + "g" + n + ".png"});
        }
        const Outcome run = Race(args, std::string(c.kind) + ".txt");
        ASSERT_EQ(run.status, 0) << run.out << Read(folder_ + "err.txt");
        const std::map<i32, Seen> seen = ReadProbes(run.out);
        const std::vector<std::pair<i32, std::string>> rows = ReadRows(run.out);

        // The fall the knock asked for, at once.
        bool began = false;
        for (const auto& [step, name] : rows) began = began || (step == kKnock + 1 && name.rfind(c.beginning, 0) == 0);
        EXPECT_TRUE(began) << run.out;

        // The chase view up to the crash delay (crash count 25), the crash
        // camera from then on while the bike lies.
        const auto kinds = ReadKinds(Read(prefix + "camera.txt"));
        for (i32 step = kKnock + 1; step <= kKnock + 150; ++step) {
            const auto it = kinds.find(step);
            ASSERT_NE(it, kinds.end()) << step;
            ASSERT_EQ(it->second.second, 1) << "the bike lies at step " << step;
            EXPECT_EQ(it->second.first, step - kKnock <= 25 ? 0 : 5) << "step " << step;
        }

        // The chase view shows the fall; the crash camera then the bike, and
        // once the bike has lain two seconds the rider, near the picture's
        // middle and in his leathers' colours (before the wipe that puts the
        // bike back draws its logo over him).
        ASSERT_EQ(seen.count(620) + seen.count(700) + seen.count(745), 3u) << run.out;
        EXPECT_TRUE(seen.at(620).kind == 0 && seen.at(620).bike);
        EXPECT_TRUE(seen.at(700).kind == 5 && seen.at(700).bike);
        const Seen& late = seen.at(745);
        EXPECT_EQ(late.kind, 5);
        ASSERT_TRUE(late.rider) << "the rider behind the eye";
        PngPicture picture;
        ASSERT_TRUE(TestSupport::ReadPng(prefix + "g745.png", &picture));
        const f32 mx = (late.riderBox[0] + late.riderBox[2]) * 0.5f, my = (late.riderBox[1] + late.riderBox[3]) * 0.5f;
        const f32 w = f32(picture.width), h = f32(picture.height);
        EXPECT_TRUE(mx > 0.15f * w && mx < 0.85f * w && my > 0.1f * h && my < 0.9f * h)
            << "the rider at " << mx << ", " << my;
        const double paint =
            TestSupport::PaintShare(picture, late.riderBox[0] / picture.width, late.riderBox[2] / picture.width,
                                    late.riderBox[1] / picture.height, late.riderBox[3] / picture.height);
        std::printf("%s: rider at %.0f,%.0f of the crash camera's picture, %.2f of his box painted\n", c.kind,
                    double(mx), double(my), paint);
        EXPECT_GT(paint, 0.05) << "the rider's leathers";

        if (std::string(c.kind) == "highside") {
            // Thrown from the seat: in the air from the first step (he once
            // stood on the ground beside the bike in the riding crouch).
            EXPECT_GT(seen.at(601).clearance, 0.05f);
            EXPECT_GT(seen.at(602).clearance, 0.15f);
        }
        // Once up, the rider is not knocked down again before he is back on
        // his bike (a failed endo's rider, getting up inside his bike lying
        // still, was bounced into a rebound).
        bool up = false;
        for (const auto& [step, name] : rows) {
            if (step <= kKnock) continue;
            if (name.rfind("recover", 0) == 0) up = true;
            if (name.rfind("starting", 0) == 0) break;
            EXPECT_FALSE(up && (name.rfind("rebound", 0) == 0 || name.rfind("slowbound", 0) == 0))
                << name << " at step " << step << " after getting up";
        }
    }
}

}  // namespace racesim_falls_test
