// An attract race filmed by the director: the cut list the race program
// prints, its kinds, its bikes and the cuts the director never makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/png_file.h"
#include "tests/tools/racesim_fixture.h"

namespace racesim_director_test {

using racesim_fixture::Outcome;
using racesim_fixture::RaceSimRun;

struct Cut {
    int frame, kind, bike;
};

std::vector<Cut> CutsOf(const std::string& out) {
    std::vector<Cut> cuts;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        Cut c{};
        if (std::sscanf(line.c_str(), "cut %d %d %d", &c.frame, &c.kind, &c.bike) == 3) cuts.push_back(c);
    }
    return cuts;
}

TEST_F(RaceSimRun, TheDirectorCutsAnAttractRace) {
    // Under the sanitizers the race whose cuts change the picture filter
    // only: the other cuts the same way without it.
    const std::vector<const char*> rows =
        racesim_fixture::kSanitized ? std::vector<const char*>{"3"} : std::vector<const char*>{"3", "4"};
    for (const char* row : rows) {
        const Outcome run = Race({"--attract", row, "--director", "--seconds", "40"});
        ASSERT_EQ(run.status, 0) << run.out << Read(folder_ + "err.txt");
        SCOPED_TRACE(row);
        const std::vector<Cut> cuts = CutsOf(run.out);
        ASSERT_GE(cuts.size(), 3u) << run.out;
        // One attract race in three changes the picture filter at its cuts.
        EXPECT_EQ(run.out.find("filter ON") != std::string::npos, std::string(row) == "3");
        int lastKind = -1;
        for (const Cut& c : cuts) {
            EXPECT_GE(c.kind, 0);
            EXPECT_LE(c.kind, 18) << "no start or debug camera once racing";
            EXPECT_GE(c.bike, 0);
            EXPECT_LT(c.bike, 20);
            const bool trackside = c.kind == 6 || c.kind == 9;
            const bool wasTrackside = lastKind == 6 || lastKind == 9;
            EXPECT_FALSE(trackside && wasTrackside && c.kind != lastKind)
                << "a cut from one trackside set to the other at frame " << c.frame;
            lastKind = c.kind;
        }
    }
}

// The helicopter and the two trackside sets seen from far off: grass and
// road fill the frame, the bikes are small, and no two views are alike.
TEST_F(RaceSimRun, TelevisionViewsShowTheTrackFromAfar) {
    struct Stats {
        int grass = 0, road = 0, bikes = 0;
        std::vector<u8> grey;
    };
    std::vector<Stats> views;
    // Under the sanitizers the helicopter only: the director's cuts and a
    // watched replay's television cameras show the two trackside sets there.
    const std::vector<const char*> kinds =
        racesim_fixture::kSanitized ? std::vector<const char*>{"7"} : std::vector<const char*>{"6", "7", "9"};
    for (const char* kind : kinds) {
        SCOPED_TRACE(kind);
        const std::string png = folder_ + "view" + kind + ".png";
        const Outcome run = Race({"--phases", "none", "--camera", kind, "--max-steps", "900", "--grab", "900:" + png});
        ASSERT_EQ(run.status, 0) << run.out << Read(folder_ + "err.txt");
        TestSupport::PngPicture p;
        ASSERT_TRUE(TestSupport::ReadPng(png, &p));
        Stats st;
        for (u32 y = 0; y < p.height; y += 2) {
            for (u32 x = 0; x < p.width; x += 2) {
                const u8* c = p.At(x, y);
                const int lo = std::min({c[0], c[1], c[2]}), hi = std::max({c[0], c[1], c[2]});
                if (c[1] > c[0] + 30 && c[1] > c[2] + 30) ++st.grass;
                else if (hi - lo < 40 && lo > 25 && hi < 160) ++st.road;
                else if (hi - lo > 90 && y > p.height / 4) ++st.bikes;  // bikes and riders, below any sky
                st.grey.push_back(u8((c[0] + c[1] + c[2]) / 3));
            }
        }
        const int all = int(p.width * p.height / 4);
        EXPECT_GT(st.grass + st.road, all / 3) << "the track in view";
        EXPECT_GT(st.road, all / 50) << "some road";
        EXPECT_GT(st.bikes, 40) << "riders in view";
        views.push_back(st);
    }
    for (size_t a = 0; a < views.size(); ++a) {
        for (size_t b = a + 1; b < views.size(); ++b) {
            int differ = 0;
            for (size_t i = 0; i < views[a].grey.size(); ++i) differ += std::abs(views[a].grey[i] - views[b].grey[i]) > 24;
            EXPECT_GT(differ, int(views[a].grey.size() / 8)) << "views " << a << " and " << b << " alike";
        }
    }
}

// The windows the race program prints are chained round the lap: each
// ends where the next camera's begins (the one after's for a sliding
// camera, flag 0x200), and the circuit has both sets and a flight path.
TEST_F(RaceSimRun, TheTracksideWindowsAreChainedRoundTheLap) {
    const Outcome run = Race({"--bikes", "2", "--max-steps", "2", "--dump-trackcams"});
    ASSERT_EQ(run.status, 0) << run.out << Read(folder_ + "err.txt");
    struct Cam {
        unsigned flags;
        int trackPos, windowEnd;
    };
    std::vector<Cam> sets[2];
    int heli = 0;
    std::istringstream lines(run.out);
    std::string line;
    while (std::getline(lines, line)) {
        char name[16] = {};
        int index = 0, trackPos = 0, windowEnd = 0, slide = 0, zoom = 0;
        unsigned flags = 0;
        if (std::sscanf(line.c_str(), "%15s %d 0x%x %d %d %d %d", name, &index, &flags, &trackPos, &windowEnd, &slide,
                        &zoom) == 7) {
            const int set = std::string(name) == "trackcams" ? 0 : 1;
            sets[set].push_back({flags, trackPos, windowEnd});
        } else if (line.rfind("helicams ", 0) == 0) {
            ++heli;
        }
    }
    EXPECT_GT(heli, 0);
    for (const auto& cams : sets) {
        ASSERT_GE(cams.size(), 8u);
        const size_t n = cams.size();
        for (size_t i = 0; i < n; ++i) {
            if (cams[i].flags & 0x8) continue;
            const size_t next = (cams[i].flags & 0x200) && i + 1 < n ? (i + 2) % n : (i + 1) % n;
            EXPECT_EQ(cams[i].windowEnd, cams[next].trackPos) << "camera " << i;
        }
    }
}

}  // namespace racesim_director_test
