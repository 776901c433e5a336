// A ghost rides its lap again on the lap the first bike rides now: each
// state it loads takes the first bike's lap counts, one on or one back
// where the two stand on either side of the start line, and moves its lap
// limit with its lap.
#include <gtest/gtest.h>

#include "racers/bike.h"
#include "racers/ghost_laps.h"
#include "track/spline.h"

namespace ghost_laps_test {

TEST(GhostLaps, TheShorterWayRoundSaysWhichLeadsOverTheLine) {
    struct Case {
        const char* what;
        u16 ghost, first;
        i32 want;
    } cases[] = {
        {"both before the line", 60000, 61000, 0},
        {"both past the line", 2000, 1000, 0},
        {"the ghost just over the line, the bike not yet", 645, 64661, 1},
        {"the bike just over the line, the ghost not yet", 65000, 663, -1},
        {"the ghost a third of a lap behind, both past the line", 10000, 31000, 0},
        {"level", 40000, 40000, 0},
        {"the ghost over the line, the bike just past half a lap back", 100, 32800, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(GhostLaps::LinesAhead(c.ghost, c.first), c.want) << c.what;
}

TEST(GhostLaps, TheGhostTakesTheFirstBikesLapFromWhereItStands) {
    const u16 savedLine = Spline::startLinePosition;
    Spline::startLinePosition = 1000;
    struct Case {
        const char* what;
        u16 ghostAlong, firstAlong;
        i16 firstCounted, firstHighest;
        // The ghost as recorded: its lap and lap limit (finished when the
        // lap passes the limit).
        i16 recordedLap;
        i32 recordedLimit;
        i16 wantCounted, wantHighest;
    } cases[] = {
        // A pit-lane start: the bike before the line has begun no lap but
        // rides the first.
        {"both before the line on a pit-lane start", 60000, 61000, 0, 1, 1, 3, 0, 1},
        {"the ghost over the line first", 500, 64000, 0, 1, 1, 3, 1, 1},
        {"the bike over the line first", 64000, 500, 1, 1, 1, 3, 0, 1},
        {"a flying lap, the ghost over the line first", 300, 65000, 4, 4, 2, 3, 5, 5},
        {"a flying lap, the bike over the line first", 65000, 300, 5, 5, 2, 3, 4, 4},
        {"a finished lap ridden again", 20000, 21000, 6, 6, 4, 3, 6, 6},
    };
    for (const Case& c : cases) {
        Bike ghost, first;
        ghost.splinePos.lapPosition = u16(Spline::startLinePosition + c.ghostAlong);
        ghost.lapCounter = c.recordedLap;
        ghost.splinePos.lapCounter = ghost.splinePos.highestLap = c.recordedLap;
        ghost.lapLimit = c.recordedLimit;
        first.splinePos.lapPosition = u16(Spline::startLinePosition + c.firstAlong);
        first.splinePos.lapCounter = c.firstCounted;
        first.splinePos.highestLap = c.firstHighest;
        first.lapCounter = c.firstHighest;
        const bool finished = Bike::IsPastLapLimit(&ghost);
        GhostLaps::TakeFirstBikesLap(&ghost, first);
        EXPECT_EQ(ghost.splinePos.lapCounter, c.wantCounted) << c.what;
        EXPECT_EQ(ghost.splinePos.highestLap, c.wantHighest) << c.what;
        EXPECT_EQ(ghost.lapCounter, c.wantHighest) << c.what;
        EXPECT_EQ(Bike::IsPastLapLimit(&ghost), finished) << c.what;
        EXPECT_EQ(ghost.lapLimit - ghost.lapCounter, c.recordedLimit - c.recordedLap) << c.what;
    }
    Spline::startLinePosition = savedLine;
}

}  // namespace ghost_laps_test
