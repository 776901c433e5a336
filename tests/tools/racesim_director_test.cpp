// An attract race filmed by the director: the cut list the race program
// prints, its kinds, its bikes and the cuts the director never makes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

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
    for (const char* row : {"3", "4"}) {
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

}  // namespace racesim_director_test
