// A season of the race program: two rounds of four bikes over one lap, the
// roster's other riders with simulated times. Each round's results are
// ranked by laps down, then time; the standings after it are sorted by
// points and take 140 points a round (the points of 22 places); the last
// line names the leader of the last table; two runs print the same bytes.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/types.h"
#include "tests/tools/racesim_fixture.h"

namespace racesim_season_test {

using racesim_fixture::Outcome;
using racesim_fixture::RaceSimRun;

// m:ss.mmm in milliseconds.
i64 Millis(const std::string& text) {
    // Minutes, seconds and milliseconds are read as whole numbers, so 1:23.045 gives 60000 + 23000
    // + 45 = 83045. The result pattern lets only three-digit fractions through, which is what
    // makes the last field milliseconds.
    i32 m = 0, s = 0, ms = 0;
    if (std::sscanf(text.c_str(), "%d:%d.%d", &m, &s, &ms) != 3) return -1;
    return i64(m) * 60000 + s * 1000 + ms;
}

TEST_F(RaceSimRun, ASeasonRanksItsRoundsAndAddsUpItsStandings) {
    const std::vector<std::string> args = {"--season", "2", "--bikes", "4", "--laps", "1", "--seed", "7"};
    const Outcome run = Race(args);
    ASSERT_EQ(run.status, 0) << run.out << Read(folder_ + "err.txt");
    if (racesim_fixture::kRunAgain) {
        EXPECT_EQ(Race(args, "again.txt").out, run.out) << "the same seed, the same bytes";
    }

    std::istringstream lines(run.out);
    std::string line;
    i32 rounds = 0, leaderPoints = -1;
    std::string leader;
    enum { kNone, kResults, kStandings } block = kNone;
    // The starting values lie outside what a row can hold, so the first row of a table passes its
    // order checks.
    i32 places = 0, notRaced = 0, lastDown = -1, roundSum = 0, lastPoints = 1 << 30;
    i64 lastTime = -1;
    // Totals can be judged only once a table is complete, so each header line calls this before it
    // opens the next block. With no block open it checks nothing.
    auto endBlock = [&] {
        if (block == kResults) {
            EXPECT_EQ(places, 22) << "round " << rounds;
            EXPECT_EQ(notRaced, 18) << "the riders left out of four bikes";
        }
        if (block == kStandings) {
            EXPECT_EQ(roundSum, 140) << "round " << rounds;
        }
        block = kNone;
    };
    // Groups: place, a number left unchecked, the name, time, laps down, and the optional mark.
    // The name is matched by its fixed width of 22, so spaces inside it do not shift the later
    // columns.
    const std::regex result(R"(^ *(\d+) +(\d+) (.{22}) (\d+:\d\d\.\d{3}) +(\d+)(  \(not raced\))?$)");
    const std::regex standing(R"(^ *(\d+) (.{22}) +(\d+) +\+(\d+)$)");
    std::smatch m;
    while (std::getline(lines, line)) {
        if (line.rfind("round ", 0) == 0) {
            endBlock();
            ++rounds;
            block = kResults;
            // roundSum is cleared here and filled by the standings rows that follow, from their
            // "+" column.
            places = notRaced = roundSum = 0;
            lastDown = -1;
            lastTime = -1;
            continue;
        }
        if (line.rfind("standings after round", 0) == 0) {
            endBlock();
            block = kStandings;
            lastPoints = 1 << 30;
            continue;
        }
        if (line.rfind("season: ", 0) == 0) {
            // No further header follows the last standings, so this line has to close them.
            endBlock();
            const std::string want = "season: 2 rounds, 22 riders, 280 points, leader " + leader + " " +
                                     std::to_string(leaderPoints);
            EXPECT_EQ(line, want);
            continue;
        }
        if (block == kResults && std::regex_match(line, m, result)) {
            ++places;
            notRaced += m[6].matched ? 1 : 0;
            const i32 down = std::stoi(m[5]);
            const i64 time = Millis(m[4]);
            EXPECT_EQ(std::stoi(m[1]), places);
            // Laps down first, then the time.
            EXPECT_GE(down, lastDown) << line;
            // Times are compared only between riders equally far down; a rider a lap behind may
            // show a shorter time.
            if (down == lastDown) {
                EXPECT_GE(time, lastTime) << line;
            }
            lastDown = down;
            lastTime = time;
        } else if (block == kStandings && std::regex_match(line, m, standing)) {
            const i32 points = std::stoi(m[3]);
            EXPECT_LE(points, lastPoints) << "sorted by points: " << line;
            lastPoints = points;
            roundSum += std::stoi(m[4]);
            // Every standings table overwrites the leader, so the season line is compared with the
            // last one.
            if (std::stoi(m[1]) == 1) {
                leader = m[2].str();
                // Strips the padding that fills the name column.
                leader.erase(leader.find_last_not_of(' ') + 1);
                leaderPoints = points;
            }
        } else if (block != kNone && line.rfind(" pos", 0) != 0) {
            // Reached by any line inside a table, even a blank one, that is neither a row nor the
            // column heading.
            ADD_FAILURE() << "a line out of place: " << line;
        }
    }
    // Output without headers would run none of the table checks; this count catches it.
    EXPECT_EQ(rounds, 2);
    EXPECT_GT(leaderPoints, 25) << "two rounds' points";
}

TEST_F(RaceSimRun, ASeasonRefusesPlayers) {
    const Outcome run = Race({"--season", "2", "--players", "1"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(Read(folder_ + "err.txt").find("--season races computer riders only"), std::string::npos);
}

}  // namespace racesim_season_test
