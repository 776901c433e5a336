// Riders sit on their bikes in a race: while they ride, each rider's hands
// lie on its bike's grips and the balls of its feet on the pegs, measured
// in the posed skeleton the game builds from our rider files, against the
// bike's own grip and peg points at the model's size (its pivots).
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <vector>
#include <string>

#include "core/files/file_system.h"
#include "race/state/entrant.h"
#include "racers/bike.h"
#include "racers/bike_model_files.h"
#include "racers/bikes.h"
#include "racers/rider.h"
#include "racers/rider_anims.h"
#include "tests/support/race_sim_test.h"
#include "tests/support/rider_seat.h"
#include "tools/racesim/race_run.h"

namespace rider_seat_race_test {

using namespace TestSupport::RiderSeat;

using RiderSeatRace = TestSupport::RaceSimTest;

TEST_F(RiderSeatRace, RidingRidersHoldTheGripsAndRestTheirFeetOnThePegs) {
    RaceSim::Options o;
#if defined(__SANITIZE_ADDRESS__)
    o.bikes = 3;
    const i32 steps = 420;
#else
    o.bikes = 6;
    const i32 steps = 720;
#endif
    std::string why;
    started_ = RaceSim::Start(o, &why);
    ASSERT_TRUE(started_) << why;
    Riders::drawn = true;  // as in a race on the screen: whole poses
    // Each bike's grips and pegs relative to its mount, at its model's size.
    Seat seats[20];
    for (i32 b = 0; b < Bikes::count && b < 20; ++b) {
        const Bike* bike = Bikes::table[b];
        ASSERT_TRUE(bike->entrant && bike->rider);
        seats[b] = SeatOf("", bike->entrant->model);
        ASSERT_TRUE(seats[b].known) << bike->entrant->model;
    }
    // The rows of riding at speed: both hands on the bars, both feet up.
    const char* const riding[] = {"gentle_lean", "extreme", "Brake", "high_low"};
    std::vector<f32> hands, feet;
    f32 worstHand = 0.0f, worstFoot = 0.0f;
    std::string worstAt;
    for (i32 step = 0; step < steps; ++step) {
        RaceSim::Step();
        for (i32 b = 0; b < Bikes::count; ++b) {
            const Bike* bike = Bikes::table[b];
            Rider* r = bike->rider;
            if (!r->row || r->row->crashClass != 0 || std::fabs(bike->speed) < 5.0f) continue;
            bool rides = false;
            for (const char* n : riding) rides = rides || std::strcmp(r->row->name, n) == 0;
            if (!rides) continue;
            r->MakeWorld();
            const Reach reach = ReachOf(r->world, seats[b]);
            const f32 hand = reach.hand, foot = reach.foot;
            if (hand > worstHand || foot > worstFoot) {
                worstAt = "bike " + std::to_string(b) + " (" + bike->entrant->model + ") step " + std::to_string(step) +
                          " row " + r->row->name + " frame " + std::to_string(r->poseFrame);
            }
            worstHand = std::fmax(worstHand, hand);
            worstFoot = std::fmax(worstFoot, foot);
            hands.push_back(hand);
            feet.push_back(foot);
        }
    }
    ASSERT_GT(hands.size(), 100u) << "riders riding at speed";
    // Settled, every hand and foot lies on its grip and peg; the game's pose
    // smoothing passes through in-between poses for a step or two where the
    // lean swaps sides, so the few worst probes are held to less.
    auto at95 = [](std::vector<f32> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() * 95 / 100];
    };
    const f32 hand95 = at95(hands), foot95 = at95(feet);
    EXPECT_LT(hand95, 0.05f) << worstAt;
    EXPECT_LT(foot95, 0.05f) << worstAt;
    EXPECT_LT(worstHand, 0.20f) << worstAt;
    EXPECT_LT(worstFoot, 0.20f) << worstAt;
    // The rider leans with its bike: its up axis is the bike's.
    for (i32 b = 0; b < Bikes::count; ++b) {
        const Rider* r = Bikes::table[b]->rider;
        if (r->row && r->row->crashClass == 0) {
            EXPECT_GT(Vec3::Dot(r->axisY, Bikes::table[b]->drawUp), 0.99f) << b;
        }
    }
    std::printf("%zu probes: 95%% of hands within %.3f m of the grips (all within %.3f), of feet within %.3f m of the "
                "pegs (all within %.3f)\n",
                hands.size(), hand95, worstHand, foot95, worstFoot);
}

}  // namespace rider_seat_race_test
