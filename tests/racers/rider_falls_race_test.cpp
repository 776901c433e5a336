// Falls in a race: bike 0 knocked over each way while it rides. The rider
// begins the fall the knock asks for, is posed by its clips at every step
// (never the bind pose; with no row, held in its last row's pose), its
// chain ends standing or with no row, it is back on its bike once the body
// has recovered, and no sphere of it is ever more than 5 cm under the
// ground.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bike/bike_body.h"
#include "core/files/file_system.h"
#include "physics/contact.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "racers/forced_fall.h"
#include "racers/rider.h"
#include "tests/support/race_sim_test.h"
#include "tools/racesim/race_run.h"
#include "tools/racesim/rider_trace.h"

namespace rider_falls_race_test {

using RiderFallsRace = TestSupport::RaceSimTest;

TEST_F(RiderFallsRace, AKnockedOverRiderFallsItsWayLiesOnTheGroundAndGetsBackOn) {
    struct Case {
        ForcedFall::Kind kind;
        const char* beginning;  // the first fall row's name begins so
    };
    const Case cases[] = {{ForcedFall::kLowside, "lowside_beg"},
                          {ForcedFall::kHighside, "highside_beg"},
                          {ForcedFall::kEndo, "failendo_"},
                          {ForcedFall::kWheelie, "failwheelie_"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(ForcedFall::Name(c.kind));
        if (started_) RaceSim::Finish();
        RaceSim::Options o;
        o.bikes = 2;
        std::string why;
        started_ = RaceSim::Start(o, &why);
        ASSERT_TRUE(started_) << why;
        for (i32 i = 0; i < 180; ++i) RaceSim::Step();
        Bike* bike = Bikes::table[0];
        Rider* rider = bike->rider;
        ASSERT_NE(rider, nullptr);
        ForcedFall::Knock(bike, c.kind);
        std::vector<std::string> rows;
        std::string beginning;
        f32 lowest = 0.0f;
        bool fell = false, back = false;
        std::vector<BonePose> held;
        for (i32 step = 0; step < 900 && !back; ++step) {
            RaceSim::Step();
            // Posed by its clips at every step until it rides again, never
            // in the bind pose; with no row, in the pose its last row left.
            EXPECT_GT(RaceSim::RiderTrace::FromBindPose(rider), 0.3f) << "step " << step;
            if (!rider->row && rider->boneCount > 0) {
                if (held.empty()) held.assign(rider->pose, rider->pose + rider->boneCount);
                for (u32 b = 0; b < rider->boneCount; ++b) {
                    EXPECT_EQ(rider->pose[b].rotation.w, held[b].rotation.w) << "bone " << b << " step " << step;
                }
            } else {
                held.clear();
            }
            const std::string name = rider->row ? rider->row->name : "(none)";
            if (rows.empty() || rows.back() != name) rows.push_back(name);
            if (beginning.empty() && rider->row && rider->row->Category() == RiderAnims::kFallBegin) beginning = name;
            const bool fallen = RiderInputs::Fallen(bike);
            if (fallen) {
                fell = true;
                lowest = std::min(lowest, rider->LowestSphereClearance());
            } else if (fell && rider->row && rider->row->crashClass == 0 && rider->row->fallGroup == 0) {
                back = true;
            }
        }
        ASSERT_TRUE(fell);
        std::string chain;
        for (const std::string& r : rows) chain += r + " ";
        EXPECT_EQ(beginning.rfind(c.beginning, 0), 0u) << chain;
        EXPECT_TRUE(back) << "back on the bike once the body recovered";
        // Before it got back on, the chain ended standing (a recovery) or
        // with no row.
        bool ended = false;
        for (size_t i = 1; i < rows.size(); ++i) {
            if (rows[i] == "(none)" || rows[i].rfind("recover", 0) == 0) ended = true;
        }
        EXPECT_TRUE(ended) << chain;
        EXPECT_GE(lowest, -0.05f) << "a sphere sank into the ground";
        Vec3 mount;
        rider->MountPosition(&mount);
        EXPECT_LT(Vec3::Length(rider->position - mount), 0.3f) << "sitting on its bike again";
    }
}

}  // namespace rider_falls_race_test

namespace rider_falls_race_test {

// A knock between two bikes reaches both riders: the one ahead may shake
// its fist at the one behind (one of the three plain rows, once a knock),
// the one behind never.
TEST_F(RiderFallsRace, ABikeKnockMakesTheRiderAheadShakeItsFist) {
    RaceSim::Options o;
    o.bikes = 2;
    o.players = 2;  // nobody at their pads: they stand on the grid
    std::string why;
    started_ = RaceSim::Start(o, &why);
    ASSERT_TRUE(started_) << why;
    for (i32 i = 0; i < 20; ++i) RaceSim::Step();
    Bike* ahead = Bikes::table[0];
    Bike* behind = Bikes::table[1];
    ASSERT_TRUE(ahead->body && behind->body && ahead->rider && behind->rider);
    behind->position = ahead->position - ahead->drawForward * 2.0f;
    behind->drawForward = ahead->drawForward;
    i32 shook[2] = {0, 0};
    for (u64 seed = 1; seed <= 60; ++seed) {
        Contact contact{};
        contact.owner = ahead->body;
        contact.other = behind->body;
        // The one behind pushes the one ahead forward, and is pushed back.
        ahead->body->AddImpulseAtPoint(ahead->drawForward * 0.5f, Vec3::zero, &contact);
        behind->body->AddImpulseAtPoint(ahead->drawForward * -0.5f, Vec3::zero, &contact);
        Rider* riders[2] = {ahead->rider, behind->rider};
        Bike* others[2] = {behind, ahead};
        for (i32 k = 0; k < 2; ++k) {
            Rider* r = riders[k];
            ASSERT_EQ(r->collisionLookCountdown, 120);
            ASSERT_EQ(r->collisionLookBike, others[k]);
            r->random.state = seed;
            r->row = &RiderAnims::PoseTable()[1];
            if (!r->FistShakeCheck()) continue;
            ++shook[k];
            const std::string name = r->row->name;
            EXPECT_TRUE(name == "fistshake" || name == "fistshakeshort" || name == "fistshake_side") << name;
            EXPECT_FALSE(r->FistShakeCheck()) << "one chance a knock";
        }
    }
    EXPECT_GT(shook[0], 0);
    EXPECT_EQ(shook[1], 0);
}

}  // namespace rider_falls_race_test
