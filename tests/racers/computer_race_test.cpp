// Twenty computer riders race three laps on a circuit of the sample data
// with the tuning the circuit generator fitted: every rider finishes, the
// field falls less than the fit's limit a lap (a fall after a rider's
// finish is none of the race's), the laps take a plausible time; a race prints the same report byte for byte when it is raced again
// after another circuit was loaded in between (which starts on its own
// grid); a rainy race is not ridden as a sunny one.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/files/file_system.h"
#include "race/state/entrant.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "racers/forced_fall.h"
#include "racers/rider.h"
#include "tests/support/tweak_values_guard.h"
#include "tools/circuit/ai_fits.h"
#include "tools/racesim/race_digest.h"
#include "tools/racesim/race_run.h"
#include "tools/racesim/race_tally.h"
#include "track/spline.h"

namespace computer_race_test {

class ComputerRace : public ::testing::Test {
protected:
    void SetUp() override {
        FileSystem::SetProgramFolder(VELKOR_BINARY_DIR);
        FileSystem::Start();
    }
    void TearDown() override {
        FileSystem::ClearMounts();
        FileSystem::SetProgramFolder(nullptr);
    }
    // Races and returns the report; lapLength the circuit's.
    std::string Race(const std::string& track, f32* lapLength = nullptr) {
        RaceSim::Options o;
        o.track = track;
        return Race(o, lapLength);
    }
    std::string Race(const RaceSim::Options& o, f32* lapLength = nullptr) {
        std::string why;
        EXPECT_TRUE(RaceSim::Start(o, &why)) << why;
        if (lapLength) *lapLength = Spline::lapLength;
        RaceSim::Run(o);
        return ReportText();
    }
    // The race's report as RaceSim::Report writes it.
    static std::string ReportText() {
        std::FILE* f = std::tmpfile();
        RaceSim::Report(f);
        std::rewind(f);
        std::string text;
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
        std::fclose(f);
        return text;
    }
    TestSupport::TweakValuesGuard guard_{"game/", "track/", "bike/", "ai/", "sun2/", "overlays/", "material/"};
};

TEST_F(ComputerRace, TwentyRidersFinishThreeLapsAsFitted) {
    f32 lapLength = 0;
    Race("circuit01_2002", &lapLength);
    i32 finished = 0;
    for (i32 i = 0; i < Bikes::count; ++i) {
        const RaceSim::Tally& t = RaceSim::TallyOf(i);
        finished += t.place > 0 ? 1 : 0;
        ASSERT_EQ(t.lapCount, 3) << "bike " << i;
        for (i32 k = 0; k < t.lapCount; ++k) {
            // Between 20 and 80 m/s on average over a lap.
            const f32 seconds = f32(t.laps[k]) / 60.0f;
            EXPECT_GT(seconds, lapLength / 80.0f) << "bike " << i << " lap " << k;
            EXPECT_LT(seconds, lapLength / 20.0f) << "bike " << i << " lap " << k;
        }
    }
    EXPECT_EQ(finished, 20);
    EXPECT_LT(RaceSim::CrashesPerLap(), Circuit::kAiMaxFallsPerLap);
    RaceSim::Finish();
}

// The falls a lap are the race's: a rider who falls riding on past the
// line after his finish (two finished riders once met in their show-off
// circles) falls in no lap of the race.
TEST_F(ComputerRace, AFallAfterTheFinishIsNoFallOfTheRace) {
    RaceSim::Options o;
    o.track = "circuit01_2002";
    o.bikes = 2;
    o.laps = 1;
    std::string why;
    ASSERT_TRUE(RaceSim::Start(o, &why)) << why;
    Bike* bike = Bikes::table[0];
    for (i32 s = 0; s < 20000 && !Bike::IsPastLapLimit(bike); ++s) RaceSim::Step();
    ASSERT_TRUE(Bike::IsPastLapLimit(bike));
    const i32 falls = RaceSim::TallyOf(0).crashes;
    for (i32 s = 0; s < 120 && bike->crashCount == 0; ++s) RaceSim::Step();
    ForcedFall::Knock(bike, ForcedFall::kLowside);
    for (i32 s = 0; s < 10; ++s) RaceSim::Step();
    ASSERT_GT(bike->crashCount, 0) << "down after its finish";
    EXPECT_EQ(RaceSim::TallyOf(0).crashes, falls);
    RaceSim::Finish();
}

TEST_F(ComputerRace, ARaceAfterOneOnAnotherCircuitStartsOnItsOwnGridAndRacesTheSameAgain) {
    RaceSim::Options first;
    first.track = "circuit01_2002";
    first.laps = 1;
    const std::string report = Race(first);
    RaceSim::Finish();
    RaceSim::Options o;
    o.track = "circuit02_2002";
    std::string why;
    ASSERT_TRUE(RaceSim::Start(o, &why)) << why;
    // Every bike stands within 200 m of the start line, behind it.
    for (i32 i = 0; i < Bikes::count; ++i) {
        const i32 behind = (Spline::startSegment - Bikes::table[i]->splinePos.segment + Spline::count) % Spline::count;
        EXPECT_LT(behind, 40) << "bike " << i;
    }
    RaceSim::Finish();
    // The first circuit again, after the other: the same race byte for byte.
    const std::string again = Race(first);
    RaceSim::Finish();
    EXPECT_EQ(again, report);
}

// A hash of every bike's place and motion and every rider's place, axes,
// root and collision spheres (which follow the bones; made when read).
u64 RidersAndBikesHash() {
    u64 hash = 0xCBF29CE484222325ull;
    const auto add = [&](const Vec3& v) {
        const f32 f[3] = {v.x, v.y, v.z};
        u8 bytes[sizeof f];
        std::memcpy(bytes, f, sizeof f);
        for (u8 b : bytes) hash = (hash ^ b) * 0x100000001B3ull;
    };
    for (i32 i = 0; i < Bikes::count; ++i) {
        if (!Bikes::table[i]) continue;
        add(Bikes::table[i]->position);
        add(Bikes::table[i]->velocity);
    }
    for (i32 i = 0; i < Riders::count; ++i) {
        const Rider* r = Riders::table[i];
        add(r->position);
        add(r->axisY);
        add(r->axisZ);
        add(r->rootWorld);
        if (!r->shape) continue;
        r->MakeSpheres();
        for (i32 s = 0; s < r->shape->count; ++s) add(r->shape->current[s].centre);
    }
    return hash;
}

// A race nobody draws builds only the pose bones the race reads: it is
// raced bit for bit as one whose riders are drawn (whole poses), through
// falls of every kind: the same finishing order and times and the same
// state after every step.
TEST_F(ComputerRace, ARaceNobodyDrawsIsRiddenAsOneWhoseRidersAreDrawn) {
    struct Outcome {
        std::string report;
        std::vector<u64> digests;
        i32 steps = 0;
        bool restricted = false;
    } outcomes[2];
    for (int run = 0; run < 2; ++run) {
        const int drawn = run;
        RaceSim::Options o;
        o.track = "circuit01_2002";
        o.bikes = 4;
        o.laps = 1;
        o.ridersDrawn = drawn != 0;
        std::string why;
        ASSERT_TRUE(RaceSim::Start(o, &why)) << why;
        ASSERT_EQ(Riders::drawn, o.ridersDrawn);
        ASSERT_GT(Riders::count, 0);
        outcomes[run].restricted =
            !Riders::table[0]->raceBones.empty() && Riders::table[0]->raceBones.size() < Riders::table[0]->boneCount;
        Outcome& out = outcomes[run];
        // Each bike knocked over its own way, a few seconds apart.
        const ForcedFall::Kind kinds[4] = {ForcedFall::kHighside, ForcedFall::kLowside, ForcedFall::kEndo,
                                           ForcedFall::kWheelie};
        for (i32 s = 0; s < 60 * 600 && !RaceSim::EveryBikeFinished() && RaceSim::Step(); ++s) {
            for (i32 b = 0; b < 4 && b < Bikes::count; ++b) {
                if (s == 600 + 240 * b) ForcedFall::Knock(Bikes::table[b], kinds[b]);
            }
            out.digests.push_back(RidersAndBikesHash());
            ++out.steps;
        }
        out.report = ReportText();
        RaceSim::Finish();
    }
    Riders::drawn = true;
    const Outcome& nobody = outcomes[0];
    const Outcome& drawn = outcomes[1];
    EXPECT_TRUE(nobody.restricted) << "the race's bones are fewer than the skeleton's";
    EXPECT_NE(nobody.report.find("results:"), std::string::npos);
    EXPECT_EQ(nobody.report, drawn.report);
    EXPECT_EQ(nobody.steps, drawn.steps);
    size_t same = 0;
    while (same < nobody.digests.size() && same < drawn.digests.size() && nobody.digests[same] == drawn.digests[same])
        ++same;
    EXPECT_EQ(same, nobody.digests.size()) << "the states differ from step " << same + 1;
}

// A race nobody draws builds its riders' world bones and spheres only when
// something reads them: a fall's contacts, a saved state. Between looks it
// is raced as one whose riders are drawn: the same states whenever it is
// looked at (every 61st step, so that the looks fall on every phase of the
// falls), the same results. Eight bikes in the rain, each knocked over its
// own way within the pack early on and again later alone.
TEST_F(ComputerRace, ARaceLookedAtNowAndThenIsRiddenAsOneWhoseRidersAreDrawn) {
    struct Outcome {
        std::string report;
        std::vector<u64> digests;
    } outcomes[2];
    for (int drawn = 0; drawn < 2; ++drawn) {
        TestSupport::TweakValuesGuard settings{"game/"};
        RaceSim::Options o;
        o.track = "circuit01_2002";
        o.bikes = 8;
        o.laps = 1;
        o.ridersDrawn = drawn != 0;
        o.settings.push_back("game/weather = rainy");
        std::string why;
        ASSERT_TRUE(RaceSim::Start(o, &why)) << why;
        Outcome& out = outcomes[drawn];
        const ForcedFall::Kind kinds[4] = {ForcedFall::kHighside, ForcedFall::kLowside, ForcedFall::kEndo,
                                           ForcedFall::kWheelie};
        for (i32 s = 0; s < 60 * 600 && !RaceSim::EveryBikeFinished() && RaceSim::Step(); ++s) {
            for (i32 b = 0; b < Bikes::count; ++b) {
                if (s == 330 + 17 * b || s == 1500 + 97 * b) ForcedFall::Knock(Bikes::table[b], kinds[(b + s) % 4]);
            }
            if (s % 61 == 0) out.digests.push_back(RaceSim::RaceStateHash());
        }
        out.report = ReportText();
        RaceSim::Finish();
    }
    Riders::drawn = true;
    EXPECT_NE(outcomes[0].report.find("results:"), std::string::npos);
    EXPECT_EQ(outcomes[0].report, outcomes[1].report);
    ASSERT_EQ(outcomes[0].digests.size(), outcomes[1].digests.size());
    size_t same = 0;
    while (same < outcomes[0].digests.size() && outcomes[0].digests[same] == outcomes[1].digests[same]) ++same;
    EXPECT_EQ(same, outcomes[0].digests.size()) << "the states differ at step " << same * 61;
}

// A rider whose spheres lag its pose stands in the collision pass with a box
// that holds its spheres now and before, whatever its pose: checked every
// other step (so that the steps between lag too) for every rider of a
// pack, through falls.
TEST_F(ComputerRace, ARiderWhoseSpheresLagStandsInThePassWithABoxThatHoldsThem) {
    RaceSim::Options o;
    o.track = "circuit01_2002";
    o.bikes = 12;
    o.ridersDrawn = false;
    std::string why;
    ASSERT_TRUE(RaceSim::Start(o, &why)) << why;
    i32 checked = 0;
    for (i32 s = 0; s < 1500 && RaceSim::Step(); ++s) {
        if (s == 400) ForcedFall::Knock(Bikes::table[3], ForcedFall::kLowside);
        if (s % 2) continue;
        for (i32 i = 0; i < Riders::count; ++i) {
            const Rider* r = Riders::table[i];
            if (!r->shape || r->SpheresMade()) continue;
            const BBox standIn = r->shape->bounds;
            r->MakeSpheres();
            const BBox& own = r->shape->bounds;
            ASSERT_TRUE(standIn.min.x <= own.min.x && standIn.min.y <= own.min.y && standIn.min.z <= own.min.z &&
                        standIn.max.x >= own.max.x && standIn.max.y >= own.max.y && standIn.max.z >= own.max.z)
                << "rider " << i << " step " << s;
            ++checked;
        }
    }
    RaceSim::Finish();
    Riders::drawn = true;
    EXPECT_GT(checked, 12 * 600);
}

// The race's state hash after every step of a race, at most steps of it.
std::vector<u64> RaceDigests(const RaceSim::Options& o, i32 steps) {
    std::vector<u64> digests;
    std::string why;
    EXPECT_TRUE(RaceSim::Start(o, &why)) << why;
    for (i32 s = 0; s < steps && !RaceSim::EveryBikeFinished() && RaceSim::Step(); ++s) {
        digests.push_back(RaceSim::RaceStateHash());
    }
    RaceSim::Finish();
    return digests;
}

// Nothing a race leaves behind in the process (caches, pools, settings,
// random draws) changes the next: a race run again after another one on
// another circuit, with other riders, weather and falls, hashes the same
// after every step, as a replay or a network peer running it again needs.
TEST_F(ComputerRace, ARaceRunAgainAfterAnotherHashesTheSameEveryStep) {
    RaceSim::Options a;
    a.track = "circuit01_2002";
    a.bikes = 6;
    a.laps = 1;
    const std::vector<u64> first = RaceDigests(a, 1500);
    {
        TestSupport::TweakValuesGuard settings{"game/"};
        RaceSim::Options b;
        b.track = "circuit02_2002";
        b.bikes = 9;
        b.laps = 2;
        b.seed = 77;
        b.ridersDrawn = false;
        b.settings.push_back("game/weather = rainy");
        std::string why;
        ASSERT_TRUE(RaceSim::Start(b, &why)) << why;
        for (i32 s = 0; s < 900 && RaceSim::Step(); ++s) {
            if (s == 400) ForcedFall::Knock(Bikes::table[0], ForcedFall::kHighside);
        }
        RaceSim::Finish();
    }
    const std::vector<u64> again = RaceDigests(a, 1500);
    ASSERT_EQ(again.size(), first.size());
    size_t same = 0;
    while (same < first.size() && first[same] == again[same]) ++same;
    EXPECT_EQ(same, first.size()) << "the states differ from step " << same + 1;
}

// The first half minute of twenty riders nobody draws, folded into one
// hash of every step's state hash, as this build races it: a change meant
// to make the step faster must leave it as it is (and replays and network
// peers of other builds depend on it too).
TEST_F(ComputerRace, TwentyRidersRaceAsRecorded) {
    RaceSim::Options o;
    o.track = "circuit01_2002";
    o.bikes = 20;
    o.ridersDrawn = false;
    const std::vector<u64> digests = RaceDigests(o, 1800);
    Riders::drawn = true;
    ASSERT_EQ(digests.size(), 1800u);
    u64 folded = 0xCBF29CE484222325ull;
    for (u64 d : digests) folded = (folded ^ d) * 0x100000001B3ull;
    EXPECT_EQ(folded, 0xec7f1b1c35ea60aaull) << std::hex << folded;
}

// In the rain the tyres grip less and the bikes slide and spin more: the
// same riders on the same circuit ride other laps than in the sun.
TEST_F(ComputerRace, ARainyRaceIsNotRiddenAsASunnyOne) {
    std::string reports[2];
    for (int rainy = 0; rainy < 2; ++rainy) {
        // The race locks the settings it is given: each race its own.
        TestSupport::TweakValuesGuard settings{"game/"};
        RaceSim::Options o;
        o.track = "circuit01_2002";
        o.bikes = 4;
        o.laps = 1;
        o.settings.push_back(rainy ? "game/weather = rainy" : "game/weather = sunny");
        reports[rainy] = Race(o);
        for (i32 i = 0; i < Bikes::count; ++i) {
            EXPECT_EQ(Bikes::table[i]->entrant->rainy, rainy) << "bike " << i;
            EXPECT_EQ(RaceSim::TallyOf(i).lapCount, 1) << "bike " << i << (rainy ? " in the rain" : " in the sun");
        }
        RaceSim::Finish();
    }
    EXPECT_NE(reports[1], reports[0]);
}

}  // namespace computer_race_test
