// The computer riders' catch-up: the groups by grid slot, the difficulty
// table, the per-step multipliers over a stand-in race order, and the start
// delays with their repeatable stream.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/shell/main_loop.h"
#include "core/tweak/tweak_kinds.h"
#include "race/state/race_repeat.h"
#include "race/state/entrant.h"
#include "race/state/game_settings.h"
#include "racers/ai/ai_controller.h"
#include "racers/ai_catchup.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "tests/support/tweak_values_guard.h"
#include "track/spline.h"

namespace ai_catchup_test {

// A field of bikes without bodies: enough for the groups and the update.
struct Field {
    // Entrants and bikes get their full size at once, so pointers to them hold from the start. The
    // controllers need a bike to be built and are added one by one, which may move them; their
    // addresses are therefore taken in a second loop, after the last is in. The parts point at
    // each other, so a copied Field would still refer to the first one.
    explicit Field(i32 n) : entrants(size_t(n)), bikes(size_t(n)), ais(), order(size_t(n)) {
        for (i32 i = 0; i < n; ++i) {
            entrants[size_t(i)].kind = kEntrantComputer;
            entrants[size_t(i)].gridSlot = i;
            bikes[size_t(i)].index = i;
            bikes[size_t(i)].entrant = &entrants[size_t(i)];
            ais.emplace_back(&bikes[size_t(i)]);
        }
        for (i32 i = 0; i < n; ++i) {
            bikes[size_t(i)].ai = &ais[size_t(i)];
            // The race order starts as the bike order, with bike 0 leading. A test that places the
            // bikes otherwise has to reorder it itself.
            order[size_t(i)] = &bikes[size_t(i)];
        }
    }
    // Puts bike i at a lap position (the start line at 0), in group g.
    void Place(i32 i, i64 position, i32 g) {
        // The low 16 bits are the place on the lap and the rest the lap count: 70000 is lap 1 at
        // 4464, and -1 is lap -1 at 65535.
        bikes[size_t(i)].splinePos.lapPosition = u16(position & 0xFFFF);
        bikes[size_t(i)].splinePos.lapCounter = i16(position >> 16);
        bikes[size_t(i)].ai->catchUpGroup = g;
    }
    AiController& Ai(i32 i) { return ais[size_t(i)]; }
    std::vector<Entrant> entrants;
    std::vector<Bike> bikes;
    std::vector<AiController> ais;
    std::vector<Bike*> order;
};

// The fixture fixes the lap's length and start line, so that the tests can write distances as lap
// units, and clears the repeat flag before and after each test. The tests change "ai/" and "game/"
// variables without putting them back themselves; guard_ is built anew with the fixture for each
// test and covers those two prefixes.
class AiCatchupTest : public ::testing::Test {
protected:
    void SetUp() override {
        lapLength_ = Spline::lapLength;
        startLine_ = Spline::startLinePosition;
        // One lap unit a metre, near enough: 150 m between groups are 150
        // units.
        Spline::lapLength = 65535.0f;
        Spline::startLinePosition = 0;
        RaceRepeat::flag = 0;
    }
    void TearDown() override {
        Spline::lapLength = lapLength_;
        Spline::startLinePosition = startLine_;
        RaceRepeat::flag = 0;
    }
    TestSupport::TweakValuesGuard guard_{{"ai/", "game/"}};
    f32 lapLength_ = 0;
    u16 startLine_ = 0;
};

std::vector<i32> Members(const AiCatchup::State& s) {
    std::vector<i32> m;
    // Only the first groupCount entries count; a State used twice may still hold groups from the
    // earlier call beyond them.
    for (i32 g = 0; g < s.groupCount; ++g) m.push_back(s.groups[g].members);
    return m;
}

TEST_F(AiCatchupTest, GroupsFollowTheSShapedMapOverTheGrid) {
    // The draw's remainder by 4 gives 3 to 6 groups, so draw 7 matches draw 3. A third of the
    // bikes is the ceiling: 12 bikes allow 4 groups, so draws 1 to 3 agree. The members of each
    // row add up to the number of bikes.
    const struct {
        i32 bikes;
        u32 draw;
        std::vector<i32> members;
    } cases[] = {
        {1, 3, {1}},
        {2, 0, {2}},
        {5, 3, {5}},  // five or fewer: one group
        {12, 0, {4, 6, 2}},
        {12, 1, {3, 5, 3, 1}},
        {12, 2, {3, 5, 3, 1}},  // at most a third of the bikes
        {12, 3, {3, 5, 3, 1}},
        {20, 0, {6, 11, 3}},
        {20, 1, {4, 8, 6, 2}},
        {20, 2, {3, 5, 7, 3, 2}},
        {20, 3, {3, 3, 6, 5, 2, 1}},
        {20, 7, {3, 3, 6, 5, 2, 1}},
    };
    for (const auto& c : cases) {
        Field field(c.bikes);
        AiCatchup::State state;
        AiCatchup::FormGroups(&state, field.order.data(), c.bikes, c.draw, 0.0f);
        EXPECT_EQ(Members(state), c.members) << c.bikes << " bikes, draw " << c.draw;
        // The grid's front rows are in the first group, its last slot in
        // the last.
        EXPECT_EQ(field.Ai(0).catchUpGroup, 0);
        EXPECT_EQ(field.Ai(c.bikes - 1).catchUpGroup, state.groupCount - 1);
    }
}

TEST_F(AiCatchupTest, ABikeNoGridSlotReachesJoinsTheLastGroup) {
    Field field(12);
    field.entrants[3].gridSlot = 40;  // slot 3 is nobody's now
    AiCatchup::State state;
    AiCatchup::FormGroups(&state, field.order.data(), 12, 1, 0.0f);
    // With 12 bikes and draw 1 the groups are {3, 5, 3, 1}, and slot 3 is the first of the second
    // group. Left empty, it takes that group down to 4, while its bike brings the last group up to
    // 2, so the total stays 12.
    EXPECT_EQ(field.Ai(3).catchUpGroup, 3);
    EXPECT_EQ(Members(state), (std::vector<i32>{3, 4, 3, 2})) << "slot 3 counts nowhere";
}

TEST_F(AiCatchupTest, DifficultySettingsGiveTheirLevels) {
    // A setting from 1 to 4 gives the level one below it, and 0 counts as setting 3. A negative
    // force means none, while 0 is a real forced level, as the last case shows: setting 4 would
    // otherwise give 3.
    const struct {
        u32 setting;
        u32 mode;
        f32 increment, force;
        f32 level;
    } cases[] = {
        {0, GameSettings::kModeQuickRace, 0.0f, -1.0f, 2.0f},  // off rides as hard
        {1, GameSettings::kModeQuickRace, 0.0f, -1.0f, 0.0f},
        {2, GameSettings::kModeQuickRace, 0.0f, -1.0f, 1.0f},
        {3, GameSettings::kModeQuickRace, 0.0f, -1.0f, 2.0f},
        {4, GameSettings::kModeQuickRace, 0.0f, -1.0f, 3.0f},
        {1, GameSettings::kModeGpRace, 0.5f, -1.0f, 0.5f},
        {1, GameSettings::kModeQuickRace, 0.5f, -1.0f, 0.0f},  // only the grand prix adds it
        {4, GameSettings::kModeGpRace, 1.0f, -1.0f, 3.0f},     // at most 3
        {1, GameSettings::kModeQuickRace, 0.0f, 2.5f, 2.5f},   // forced
        {4, GameSettings::kModeQuickRace, 0.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        // Each case sets all four variables, because a value left from the case before would
        // change the level.
        GameSettings::aiDifficulty.Set(c.setting);
        GameSettings::mode.Set(c.mode);
        AiCatchupTweaks::gpModeIncrement.Set(c.increment);
        AiCatchupTweaks::forceDifficulty.Set(c.force);
        EXPECT_FLOAT_EQ(AiCatchup::Level(), c.level) << "setting " << c.setting << " mode " << c.mode;
    }
}

TEST_F(AiCatchupTest, AWholeLevelUsesExactlyOneRowAndHalfLevelsBlend) {
    const f32 firstSpeeds[4] = {0.65f, 0.73f, 0.85f, 0.95f};
    const f32 lastPenalty[4] = {0.87f, 0.75f, 0.2f, 0.0f};
    const f32 boosts[4] = {0.0f, 0.3f, 0.6f, 1.0f};
    for (i32 level = 0; level < 4; ++level) {
        const AiCatchup::Row r = AiCatchup::TableAt(f32(level));
        // The comparison is exact, so a whole level must come out as its row, without any rounding
        // from a blend. Index 0 is the first group's value and index 1 the last group's.
        EXPECT_EQ(r.speed[0], firstSpeeds[level]) << level;
        EXPECT_EQ(r.penalty[1], lastPenalty[level]) << level;
        EXPECT_EQ(r.boost, boosts[level]) << level;
    }
    const AiCatchup::Row half = AiCatchup::TableAt(1.5f);
    // Level 1.5 lies half way between rows 1 and 2: (0.73 + 0.85) / 2 = 0.79, and for the boost
    // (0.3 + 0.6) / 2 = 0.45.
    EXPECT_FLOAT_EQ(half.speed[0], 0.79f);
    EXPECT_FLOAT_EQ(half.accel[0], 0.65f);
    EXPECT_FLOAT_EQ(half.boost, 0.45f);
}

TEST_F(AiCatchupTest, BaseSpeedsFallGeometricallyFromTheFirstGroupToTheLast) {
    Field field(20);
    AiCatchup::State state;
    AiCatchup::FormGroups(&state, field.order.data(), 20, 3, 0.0f);
    ASSERT_EQ(state.groupCount, 6);
    EXPECT_FLOAT_EQ(state.groups[0].baseSpeed, 0.65f);
    EXPECT_FLOAT_EQ(state.groups[5].baseSpeed, 0.45f);
    // Six groups make five equal ratios from 0.65 to 0.45, each the fifth root of 0.45 / 0.65, or
    // about 0.929. Group 1 therefore gets about 0.604, where even steps would give 0.61.
    const f32 ratio = state.groups[1].baseSpeed / state.groups[0].baseSpeed;
    for (i32 g = 1; g < 6; ++g) EXPECT_NEAR(state.groups[g].baseSpeed / state.groups[g - 1].baseSpeed, ratio, 1e-5f);
    // The other values step evenly: the slow-down gain from 0.1 to 0.2.
    EXPECT_FLOAT_EQ(state.groups[1].slowDownGain, 0.12f);
    EXPECT_FLOAT_EQ(state.groups[5].leadPenalty, 0.87f);
    // One group: the first row's values.
    Field few(4);
    // Four bikes form one group even with draw 3. With no last group to step towards, the values
    // must be those at the first end of the row.
    AiCatchup::FormGroups(&state, few.order.data(), 4, 3, 0.0f);
    ASSERT_EQ(state.groupCount, 1);
    EXPECT_FLOAT_EQ(state.groups[0].baseSpeed, 0.65f);
}

// Two groups of one computer rider each: group 1's rider is group 0's
// anchor's reference; group 0's target is 150 m ahead of it.
AiCatchup::State TwoGroups(f32 level) {
    AiCatchup::State s;
    s.groupCount = 2;
    const AiCatchup::Row row = AiCatchup::TableAt(level);
    // The groups are filled by hand from the two ends of the row, so the expected multipliers
    // depend on neither a draw nor the grid. Group 0 gets the row's first values and group 1 its
    // last; the boost is the same for both.
    for (i32 g = 0; g < 2; ++g) {
        s.groups[g].members = 1;
        s.groups[g].baseSpeed = row.speed[g];
        s.groups[g].catchUpGain = row.catchUp[g];
        s.groups[g].slowDownGain = row.slowDown[g];
        s.groups[g].baseAccel = row.accel[g];
        s.groups[g].leadPenalty = row.penalty[g];
        s.groups[g].behindBoost = row.boost;
    }
    return s;
}

TEST_F(AiCatchupTest, RidersSpeedUpTowardsTheirTargetAndSlowDownPastIt) {
    GameSettings::aiDifficulty.Set(GameSettings::kAiEasy);
    const AiCatchup::State state = TwoGroups(0.0f);
    // Metres short of the target (positive: the target is ahead), and the
    // speed multiplier: base 0.65, catch-up gain 0.1, slow-down gain 0.1.
    const struct {
        // Within about 5 m nothing changes; beyond that the whole distance counts, not just the
        // part past 5, and from 50 m on the gain is used in full. So 6 m give 0.65 + 6 / 50 * 0.1
        // = 0.662, and 51 m and 300 m both give 0.75.
        i32 metres;
        f32 speed;
    } cases[] = {
        {0, 0.65f},   {4, 0.65f},   {6, 0.65f + 6 * 0.02f * 0.1f},   {49, 0.65f + 49 * 0.002f},
        {51, 0.75f},  {300, 0.75f}, {-4, 0.65f}, {-6, 0.65f - 6 * 0.002f}, {-51, 0.55f}, {-300, 0.55f},
    };
    for (const auto& c : cases) {
        Field field(2);
        field.Place(1, 30000, 1);
        // The rider ahead of whom group 0 should run is at 30000, so the target is 30150. A case
        // of 6 m puts bike 0 at 30144, one of -6 m at 30156.
        field.Place(0, 30000 + 150 - c.metres, 0);
        // Race order: leader first.
        if (c.metres > 150) std::swap(field.order[0], field.order[1]);
        AiCatchup::UpdateOrder(state, field.order.data(), 2);
        EXPECT_NEAR(field.Ai(0).speedMultiplier, c.speed, 1e-4f) << c.metres << " m";
        // The distance to the target moves only the speed; the throttle stays at the group's base.
        EXPECT_FLOAT_EQ(field.Ai(0).accelMultiplier, 0.4f);
    }
}

TEST_F(AiCatchupTest, TheSpacingBetweenGroupsComesFromTheLapLength) {
    GameSettings::aiDifficulty.Set(GameSettings::kAiEasy);
    const AiCatchup::State state = TwoGroups(0.0f);
    // A lap of half the length: 150 m are 300 units.
    Spline::lapLength = 65535.0f / 2.0f;
    Field field(2);
    // The gap is exactly 300 units. A spacing fixed at 150 units would put this rider well past
    // its target and slow it to 0.55.
    field.Place(0, 20300, 0);
    field.Place(1, 20000, 1);
    AiCatchup::UpdateOrder(state, field.order.data(), 2);
    EXPECT_NEAR(field.Ai(0).speedMultiplier, 0.65f, 1e-4f) << "on its target";
    // Group 1's target is 300 units behind group 0's rider: it stands there.
    EXPECT_NEAR(field.Ai(1).speedMultiplier, 0.45f, 1e-4f);
}

TEST_F(AiCatchupTest, ALeadOverTheHumanCostsSpeedAndAFarHumanCostsThrottle) {
    GameSettings::aiDifficulty.Set(GameSettings::kAiEasy);
    AiCatchup::State state = TwoGroups(0.0f);
    // With one group left there is no group behind to measure against, so the speed starts from
    // the plain base of 0.65 and only the human's distance can change it.
    state.groupCount = 1;
    Field field(2);
    field.entrants[1].kind = kEntrantLocalPlayer;
    // 3072 units ahead of the human: half the way through the penalty's
    // range past "ai/catchup/speedmaxdist".
    field.Place(0, 13072, 0);
    // The human gets group -1, as belonging to none; the other bike is the group's only computer
    // rider.
    field.Place(1, 10000, -1);
    AiCatchup::UpdateOrder(state, field.order.data(), 2);
    // Half of the 0.6 penalty is taken: 0.65 * 0.7 = 0.455. The throttle is halved as well, from
    // 0.4 to 0.2.
    EXPECT_NEAR(field.Ai(0).speedMultiplier, 0.65f * (1.0f - 0.6f * 0.5f), 1e-5f);
    EXPECT_NEAR(field.Ai(0).accelMultiplier, 0.4f * 0.5f, 1e-5f);
    // From hard on neither applies.
    GameSettings::aiDifficulty.Set(GameSettings::kAiHard);
    // The state and the positions are the same as before, so the difference can only come from the
    // difficulty setting, which the update reads for itself.
    AiCatchup::UpdateOrder(state, field.order.data(), 2);
    EXPECT_NEAR(field.Ai(0).speedMultiplier, 0.65f, 1e-5f);
    EXPECT_NEAR(field.Ai(0).accelMultiplier, 0.4f, 1e-5f);
}

TEST_F(AiCatchupTest, ALevelThreeRiderBehindItsHumanGetsFullPace) {
    GameSettings::aiDifficulty.Set(GameSettings::kAiLegend);
    AiCatchup::State state = TwoGroups(3.0f);
    state.groupCount = 1;
    Field field(2);
    field.entrants[0].kind = kEntrantLocalPlayer;
    field.Place(0, 12000, -1);
    // The rider is 2000 units behind the human. Its base speed at level 3 is already 0.95, so the
    // boost can show only in the throttle, and the speed check proves that the cap holds.
    field.Place(1, 10000, 0);
    AiCatchup::UpdateOrder(state, field.order.data(), 2);
    EXPECT_FLOAT_EQ(field.Ai(1).speedMultiplier, 0.95f) << "the boost, then \"ai/catchup/maxspeed\"";
    EXPECT_FLOAT_EQ(field.Ai(1).accelMultiplier, 1.0f);
}

TEST_F(AiCatchupTest, CatchUpOffGivesEveryBikeThePlainMultipliers) {
    GameSettings::aiCatchup.Set(false);
    const AiCatchup::State state = TwoGroups(0.0f);
    Field field(2);
    // Group 0's rider is almost 30000 units past its target, which would slow it if catch-up were
    // on. Both bikes must get 0.9 and 1.0 although their groups' base speeds are 0.65 and 0.45.
    field.Place(0, 30000, 0);
    field.Place(1, 100, 1);
    AiCatchup::UpdateOrder(state, field.order.data(), 2);
    for (i32 i = 0; i < 2; ++i) {
        EXPECT_FLOAT_EQ(field.Ai(i).speedMultiplier, 0.9f);
        EXPECT_FLOAT_EQ(field.Ai(i).accelMultiplier, 1.0f);
    }
}

TEST_F(AiCatchupTest, AGroupWithoutAComputerRiderTakesTheAnchorInFrontOfIt) {
    GameSettings::aiDifficulty.Set(GameSettings::kAiEasy);
    AiCatchup::State state;
    state.groupCount = 3;
    const AiCatchup::Row row = AiCatchup::TableAt(0.0f);
    // All three groups get the same base and gains, so group 2's result shows only which rider it
    // was measured against.
    for (i32 g = 0; g < 3; ++g) {
        state.groups[g].members = 1;
        state.groups[g].baseSpeed = row.speed[0];
        state.groups[g].catchUpGain = state.groups[g].slowDownGain = 0.1f;
        state.groups[g].baseAccel = 0.4f;
    }
    // Group 1's only member is a human: groups 1 and 2 anchor on group 0's
    // rider, so group 2's target is 150 m behind it.
    Field field(3);
    field.entrants[1].kind = kEntrantLocalPlayer;
    field.Place(0, 40000, 0);
    field.Place(1, 39000, 1);
    // This is exactly 150 units behind group 0's rider. Measured against the human at 39000, the
    // target would be 38850 and the rider, 1000 units past it, would slow to 0.55.
    field.Place(2, 40000 - 150, 2);
    AiCatchup::UpdateOrder(state, field.order.data(), 3);
    EXPECT_NEAR(field.Ai(2).speedMultiplier, 0.65f, 1e-4f);

    // No computer rider anywhere: nothing is written.
    Field humans(2);
    for (Entrant& e : humans.entrants) e.kind = kEntrantLocalPlayer;
    // 0.123 is a marker that no rule here produces, so finding it afterwards means the update left
    // the controller alone.
    humans.Ai(0).speedMultiplier = humans.Ai(1).speedMultiplier = 0.123f;
    AiCatchup::UpdateOrder(state, humans.order.data(), 2);
    EXPECT_EQ(humans.Ai(0).speedMultiplier, 0.123f);
}

TEST_F(AiCatchupTest, StartDelaysStayBelowTheirRangeAndAboutOneInSevenStartsEarly) {
    Random random;
    // A fixed state makes the draws the same in every run, so the limits on the counts below
    // cannot fail by chance.
    random.state = 77;
    i32 early = 0, highest = 0;
    for (i32 i = 0; i < 2000; ++i) {
        const i32 d = AiCatchup::StartDelay(&random, 15, false, false);
        // -60 stands for an early start and is counted apart from the delays, which run from 0 up
        // to but not including the range.
        if (d == -60) ++early;
        else highest = std::max(highest, d);
        EXPECT_TRUE(d == -60 || (d >= 0 && d < 15)) << d;
    }
    EXPECT_EQ(highest, 14);
    // One in seven of 2000 is about 286; the limits leave room on both sides for the spread of the
    // draws.
    EXPECT_GT(early, 220);
    EXPECT_LT(early, 380);
    // The rain doubles the range.
    highest = 0;
    for (i32 i = 0; i < 2000; ++i) highest = std::max(highest, AiCatchup::StartDelay(&random, 15, true, false));
    // The range of 15 becomes 30, so the highest delay is 29. The early starts, at -60, never
    // affect the maximum.
    EXPECT_EQ(highest, 29);
    // Legend: no delay at all, the draws taken.
    const u64 before = random.state;
    EXPECT_EQ(AiCatchup::StartDelay(&random, 15, true, true), 0);
    // The stream has to move even when the answer is fixed, or the draws of the riders after this
    // one would depend on the difficulty.
    EXPECT_NE(random.state, before);
}

TEST_F(AiCatchupTest, AMaximumStartTimeOfZeroGivesNoDelayAndKeepsTheDrawsInStep) {
    Random a, b;
    a.state = b.state = 1234;
    for (i32 i = 0; i < 200; ++i) {
        const i32 none = AiCatchup::StartDelay(&a, 0, false, false);
        const i32 some = AiCatchup::StartDelay(&b, 15, false, false);
        // Both streams start alike, so the same riders start early in both. A range of 0 turns the
        // other delays into 0 but leaves the early starts at -60.
        EXPECT_EQ(none, some == -60 ? -60 : 0) << "rider " << i;
        EXPECT_EQ(a.state, b.state);
    }
}

TEST_F(AiCatchupTest, TheRepeatFlagGivesTheSameGroupsAndDelaysAgain) {
    Field field(20);
    // The bike table is global, so all of it is saved and pointed at the field's bikes, which must
    // be at least Bikes::kMax in number. It has to be put back before the field goes out of scope,
    // or it would point at destroyed bikes.
    Bike* saved[Bikes::kMax];
    const i32 savedCount = Bikes::count;
    for (i32 i = 0; i < Bikes::kMax; ++i) {
        saved[i] = Bikes::table[i];
        Bikes::table[i] = &field.bikes[size_t(i)];
    }
    Bikes::count = 20;
    const i32 steps = MainLoop::stepCount;
    auto draws = [&] {
        std::vector<i32> d;
        // Start frame and group are packed into one number. There are at most six groups, so a
        // factor of 100 keeps them apart: frame 14 in group 3 gives 1403.
        for (i32 i = 0; i < 20; ++i) d.push_back(field.Ai(i).startFrame * 100 + field.Ai(i).catchUpGroup);
        return d;
    };
    AiCatchup::Create();
    MainLoop::stepCount = 4321;
    AiCatchup::Reset();
    const std::vector<i32> first = draws();
    const u64 copy = AiCatchup::SavedStream();
    RaceRepeat::flag = 1;
    // The step count is changed before the repeat, so equal results show that the draws come from
    // the saved stream and not from the count.
    MainLoop::stepCount = 99;
    AiCatchup::Reset();
    EXPECT_EQ(draws(), first);
    // The repeat must leave the saved stream as it was, so that a further repeat would start from
    // the same place.
    EXPECT_EQ(AiCatchup::SavedStream(), copy);
    RaceRepeat::flag = 0;
    AiCatchup::Reset();
    EXPECT_NE(draws(), first) << "a race that need not repeat draws anew";
    // The legend difficulty starts everybody at once.
    GameSettings::aiDifficulty.Set(GameSettings::kAiLegend);
    AiCatchup::Reset();
    for (i32 i = 0; i < 20; ++i) EXPECT_EQ(field.Ai(i).startFrame, 0);

    MainLoop::stepCount = steps;
    for (i32 i = 0; i < Bikes::kMax; ++i) Bikes::table[i] = saved[i];
    Bikes::count = savedCount;
}

}  // namespace ai_catchup_test
