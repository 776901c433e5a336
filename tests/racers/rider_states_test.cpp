// The rider's row choice and its state machine, driven by scripted bike
// inputs: the grid and the start, riding, fake crashes, stops, falls and
// the finish; and riders whose clips are missing.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "core/files/le_bytes.h"
#include "core/tweak/tweak_kinds.h"
#include "core/tweak/tweak_var.h"
#include "physics/collision_world.h"
#include "race/state/game_settings.h"
#include "tests/racers/rider_fixture.h"
#include "tests/support/tweak_values_guard.h"

namespace rider_states_test {

using rider_fixture::Name;
using rider_fixture::RiderFixture;
using namespace RiderAnims;

// The names of the rows the rider goes through over steps updates, each
// new row once (a row repeated later is listed again).
std::vector<std::string> Trace(Rider* r, i32 steps) {
    // The list starts with the current name, so it is never empty and back() on the result is
    // valid even after zero steps.
    std::vector<std::string> out{Name(r)};
    for (i32 i = 0; i < steps; ++i) {
        r->Update();
        if (out.back() != Name(r)) out.push_back(Name(r));
    }
    return out;
}

// Rides the rider off the grid until it is on its riding row.
void RideOff(Rider* r) {
    // The three inputs stay set on return, so the rider keeps riding in the caller until the test
    // changes them. The loop gives the starting row up to 40 updates to hand over. A failed ASSERT
    // here leaves only this helper, and the calling test runs on.
    r->bike->go = 1;
    r->bike->throttle = 200;
    r->bike->speed = 40.0f;
    for (i32 i = 0; i < 40 && std::string(Name(r)) != "extreme"; ++i) r->Update();
    ASSERT_STREQ(Name(r), "extreme");
}

TEST(RiderChoice, APickIsTheRidersOwnDrawAmongTheMatches) {
    RiderFixture f;
    Rider* r = f.Make();
    for (u64 seed : {1ull, 77ull, 123456789ull}) {
        SCOPED_TRACE(seed);
        // A remembered pick would be passed over when drawn again and so shift the expected row;
        // clearing it leaves the draw alone to decide.
        RiderChoice::lastAction = nullptr;
        r->random.state = seed;
        Random copy;
        copy.state = seed;
        // The names stand in match order, since the draw modulo 6 indexes them: a draw of 8 means
        // entry 2, fistshakeshort. Adding or reordering fist-shake rows in the action table means
        // changing this list too.
        const char* fist[] = {"fistshake",           "fistshake_behind", "fistshakeshort", "fistshakeshort_behind",
                              "fistshakeshort_side", "fistshake_side"};
        ASSERT_TRUE(r->PlayActionAnim(kFistShake | kFistVariant, -1, -1, 0, 0, false));
        EXPECT_STREQ(Name(r), fist[copy.Next() % 6]);
        EXPECT_EQ(r->player.clip, r->row->clip) << "an action row binds its clip";
        EXPECT_EQ(r->poseFrame, 0u);
    }
}

TEST(RiderChoice, TheLastActionPickIsSharedAndNeverRepeatedWhileAnotherMatches) {
    RiderFixture f;
    Rider* a = f.Make(kEntrantLocalPlayer, 99);
    Rider* b = f.Make(kEntrantLocalPlayer, 99);
    // Same seed, same draw: the second rider is pushed to the next match.
    ASSERT_TRUE(a->PlayActionAnim(kNeutral, -1, -1, 0, 0, false));
    ASSERT_TRUE(b->PlayActionAnim(kNeutral, -1, -1, 0, 0, false));
    EXPECT_NE(a->row, b->row);
    // The neutral rows are 15 to 18. If the first rider drew 16, the second gets 17; if it drew
    // 18, the second wraps round to 15.
    EXPECT_EQ(IndexOf(b->row), IndexOf(a->row) == 18 ? 15 : IndexOf(a->row) + 1) << "next in the match list, wrapping";
    EXPECT_EQ(RiderChoice::lastAction, b->row);

    // With a single match both get it.
    ASSERT_TRUE(a->PlayActionAnim(kReversing, -1, -1, 0, 0, false));
    ASSERT_TRUE(b->PlayActionAnim(kReversing, -1, -1, 0, 0, false));
    EXPECT_STREQ(Name(a), "reversing");
    EXPECT_STREQ(Name(b), "reversing");

    // The pose table keeps no such memory.
    a->random.state = b->random.state = 5;
    a->PlayPoseAnim(kStartingPose, 0, 0);
    b->PlayPoseAnim(kStartingPose, 0, 0);
    EXPECT_EQ(a->row, b->row);
}

TEST(RiderChoice, NoMatchLeavesNoRow) {
    RiderFixture f;
    Rider* r = f.Make();
    ASSERT_NE(r->row, nullptr);
    // A failed search clears the row instead of keeping the old one, so code that runs after a
    // pick has to allow for a null row.
    EXPECT_FALSE(r->PlayActionAnim(kRecover, 3, -1, 0, 0, false));
    EXPECT_EQ(r->row, nullptr);
    r->Reset();
    EXPECT_FALSE(r->PlayPoseAnim(kStarting, 0, 0)) << "starting rows all carry foot bits";
    EXPECT_EQ(r->row, nullptr);
}

TEST(RiderStates, AResetRiderStandsInAStartingPose) {
    RiderFixture f;
    std::set<std::string> seen;
    for (u64 seed = 1; seed <= 12; ++seed) {
        Rider* r = f.Make(kEntrantLocalPlayer, seed);
        r->Reset();
        seen.insert(Name(r));
        EXPECT_EQ(r->snapPose, 1);
        EXPECT_EQ(r->lookTimer, -1);
        EXPECT_EQ(r->lookInterval, 600);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"starting_1", "starting_2"}));
}

TEST(RiderStates, TheLightsHoldThrottleForPlayersAndTheClockLetsThemGo) {
    RiderFixture f;
    Rider* player = f.Make(kEntrantLocalPlayer, 3);
    const std::string foot = std::string(Name(player)) == "starting_1" ? "starting_3throttle" : "starting_4throttle";
    // The fixture starts the clock at phase 6, which lets riders go; phase 5 with a negative frame
    // puts this rider back under the lights.
    RaceClock::phase = 5;
    RaceClock::frame = -100;
    player->bike->throttle = 128;
    player->Update();
    EXPECT_EQ(Name(player), foot) << "the throttle-hold row of the same foot";
    const u32 half = player->poseFrame;
    // The pose clip has 6 frames, so full throttle means frame 5, and 128 / 255 * 5 = 2.51 is cut
    // to 2.
    EXPECT_EQ(half, u32(128.0f / 255.0f * 5.0f)) << "the throttle byte picks the frame at once";
    player->bike->throttle = 255;
    player->Update();
    EXPECT_EQ(player->poseFrame, half + 1) << "then one frame a step";

    // A computer rider stays in its starting row under the lights (or,
    // rarely, looks right).
    Rider* ai = f.Make(kEntrantComputer, 3);
    for (i32 i = 0; i < 30; ++i) ai->Update();
    const u32 category = ai->row->Category();
    EXPECT_TRUE(category == kStarting || category == kStartLook) << Name(ai);

    // The race clock starts: back to the starting pose, then riding.
    RaceClock::phase = 6;
    RaceClock::frame = 1;
    // The throttle is still 255 here, so it is the clock and not a released throttle that ends the
    // hold.
    player->Update();
    EXPECT_EQ(player->row->Category(), kStarting);
    RideOff(player);
}

TEST(RiderStates, CrashInputsPickTheFakeCrashOfTheirKindAndStrength) {
    TestSupport::TweakValuesGuard guard({"rider/"});
    // Each strength falls in a different band, so the cases together pin the order of the
    // thresholds: 0.095 is medium while 0.08 is already gentle.
    const struct {
        const char* what;
        f32 collision;
        std::set<std::string> rows;  // empty: keeps riding
    } cases[] = {
        {"hard",
         0.2f,
         {"fakecrash_collide_hard", "fakecrash_collide_hardB", "fakecrash_collide_hardC", "fakecrash_collide_hardD"}},
        {"medium",
         0.095f,
         {"fakecrash_collide_medium", "fakecrash_collide_mediumB", "fakecrash_collide_mediumC",
          "fakecrash_collide_mediumD"}},
        {"gentle",
         0.08f,
         {"fakecrash_collide_gentle", "fakecrash_collide_gentleB", "fakecrash_collide_gentleC",
          "fakecrash_collide_gentleD"}},
        {"soft",
         0.05f,
         {"fakecrash_collide_soft", "fakecrash_collide_softB", "fakecrash_collide_softC", "fakecrash_collide_softD"}},
        {"too light", 0.01f, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RiderFixture f;
        Rider* r = f.Make();
        RideOff(r);
        r->bike->collisionStrength = c.collision;
        r->Update();
        // The strength holds for a single update; left set, it would still be there as a crash
        // input while the one-shot plays out below.
        r->bike->collisionStrength = 0;
        if (c.rows.empty()) {
            EXPECT_STREQ(Name(r), "extreme");
            continue;
        }
        EXPECT_EQ(c.rows.count(Name(r)), 1u) << Name(r);
        // The one-shot plays out and the rider rides on.
        const std::vector<std::string> after = Trace(r, 8);
        EXPECT_EQ(after.back(), "extreme");
    }
}

TEST(RiderStates, StoppingPlaysTheStopThenItsSuccessorStart) {
    RiderFixture f;
    Rider* r = f.Make(kEntrantLocalPlayer, 11);
    RideOff(r);
    r->bike->speed = 0;
    r->bike->go = 0;
    r->bike->throttle = 0;
    r->Update();
    const std::string stop = Name(r);
    ASSERT_TRUE(stop == "stopboth" || stop == "stopone") << stop;
    for (i32 i = 0; i < 10 && std::string(Name(r)) == stop; ++i) r->Update();
    EXPECT_STREQ(Name(r), stop == "stopboth" ? "starting_1" : "starting_2");
}

TEST(RiderStates, AFallPlaysABeginningAndTheRiderGetsBackOnWhenTheBikeRises) {
    RiderFixture f;
    Rider* r = f.Make(kEntrantLocalPlayer, 4);
    RideOff(r);
    r->bike->crashCount = 1;
    r->Update();
    ASSERT_NE(r->row, nullptr);
    EXPECT_EQ(r->row->Category(), kFallBegin) << Name(r);
    EXPECT_EQ(r->fallTimer, 60);
    // One step into the fall the timer still stands at 60, so getting back on waits neither for
    // the timer nor for the bike to stop: its speed is still 40.
    r->bike->crashCount = 0;
    r->Update();
    ASSERT_NE(r->row, nullptr);
    EXPECT_EQ(r->row->Category(), kStarting) << Name(r);
}

TEST(RiderStates, PauseOnCrashStopsTheGameAtTheFirstStepOfAFall) {
    // The guard names both groups because the test changes both: rider/pause_on_crash directly,
    // and run/go through the rider's Update.
    TestSupport::TweakValuesGuard guard({"rider/", "run/"});
    RiderFixture f;
    Rider* r = f.Make(kEntrantLocalPlayer, 4);
    RideOff(r);
    auto* go = dynamic_cast<TweakEnum*>(TweakRegistry::Find("run/go"));
    ASSERT_NE(go, nullptr);
    // Without this check a game that was already stopped would pass the test at the end.
    ASSERT_NE(go->Get(), 0u);
    ASSERT_TRUE(TweakRegistry::Find("rider/pause_on_crash"));
    dynamic_cast<TweakBool*>(TweakRegistry::Find("rider/pause_on_crash"))->Set(true);
    r->bike->crashCount = 1;
    r->Update();
    EXPECT_EQ(go->Get(), 0u);
}

TEST(RiderStates, TheFinishPlaysANeutralLookThenTheReactionOfTheResult) {
    TestSupport::TweakValuesGuard guard({"game/"});
    // The same result means different things by mode: 0 brings a celebration in a quick race but
    // only a neutral row in a time trial. The kind is the number kept in pendingAction while the
    // neutral look plays.
    const struct {
        u32 mode;
        u32 result;
        u32 kind;
        u32 category;
    } cases[] = {
        {GameSettings::kModeQuickRace, 0, 1, kCelebrate},
        {GameSettings::kModeQuickRace, 4, 2, kLosing},
        {GameSettings::kModeGpRace, 12, 3, kNeutral},
        {GameSettings::kModeTimeTrial, 0, 3, kNeutral},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode * 100 + c.result);
        GameSettings::mode.Set(c.mode);
        RiderFixture f;
        Rider* r = f.Make();
        RideOff(r);
        r->bike->lapLimit = 1;
        // The lap counter has gone past the limit, 2 against 1, which is how the rider sees that
        // its race is over.
        r->bike->lapCounter = 2;
        r->bike->raceResult = c.result;
        r->Update();
        EXPECT_EQ(r->pendingAction, c.kind);
        ASSERT_NE(r->row, nullptr);
        EXPECT_EQ(r->row->Category(), kNeutralLook) << Name(r);
        for (i32 i = 0; i < 8 && r->row && r->row->Category() == kNeutralLook; ++i) r->Update();
        ASSERT_NE(r->row, nullptr);
        EXPECT_EQ(r->row->Category(), c.category) << Name(r);
    }
    // Modes without a reaction.
    GameSettings::mode.Set(GameSettings::kModeNone);
    RiderFixture f;
    Rider* r = f.Make();
    RideOff(r);
    r->bike->lapCounter = 5;
    r->Update();
    EXPECT_EQ(r->pendingAction, 0u);
    EXPECT_STREQ(Name(r), "extreme");
}

// Rows whose clips failed to load: an action row counts as finished at
// once, a pose row's frames are skipped, and a rider with no clips at all
// still steps (rows handing over to each other end within the step).
TEST(RiderStates, RowsWithoutClipsFinishAtOnceAndPoseRowsAreSkipped) {
    RiderFixture f;
    Rider* r = f.Make();
    RideOff(r);
    for (RiderAnim& row : Actions()) {
        if (row.Category() == kFakeCollide) row.clip = nullptr;
    }
    r->bike->collisionStrength = 0.2f;
    r->Update();
    r->bike->collisionStrength = 0;
    // By the time Update returns, the row is the riding one again, so the last action is what
    // still shows which fake crash was picked.
    ASSERT_NE(RiderChoice::lastAction, nullptr);
    EXPECT_EQ(RiderChoice::lastAction->Category(), kFakeCollide) << "the fake crash was chosen";
    EXPECT_TRUE(r->player.IsFinished());
    EXPECT_STREQ(Name(r), "extreme") << "and, finished at once with no successor, handed back in the same step";

    // Without the riding pose's clip the lean is not shown; the pose stays.
    PoseTable()[1].clip = nullptr;
    PoseTable()[3].clip = nullptr;
    PoseTable()[0].clip = nullptr;
    const BonePose before = r->pose[3];
    r->bike->steer = 100;
    for (i32 i = 0; i < 5; ++i) r->Update();
    EXPECT_EQ(r->pose[3].position, before.position);
    EXPECT_STREQ(Name(r), "extreme");

    for (RiderAnim& row : Poses()) row.clip = nullptr;
    for (RiderAnim& row : Actions()) row.clip = nullptr;
    // Standing, riding and fallen in turn. With no clip to play, a row ends as soon as it starts,
    // so the point is that the hand-overs inside one Update come to an end and the call returns.
    for (auto setup : {0, 1, 2}) {
        SCOPED_TRACE(setup);
        Rider* bare = f.Make(kEntrantLocalPlayer, 20 + u64(setup));
        bare->bike->speed = setup == 0 ? 0.0f : 40.0f;
        bare->bike->go = setup != 0;
        bare->bike->crashCount = setup == 2 ? 1 : 0;
        for (i32 i = 0; i < 50; ++i) bare->Update();
        SUCCEED() << Name(bare);
    }
}

}  // namespace rider_states_test

namespace rider_states_test {

// The vector is zero-filled, and that supplies the centre and bone 0; only the count and the
// radius, 12 bytes into the sphere, are written.
std::vector<u8> OneSphere() {
    std::vector<u8> out(4 + AnimColl::kSphereBytes);
    LeBytes::StoreU32(out.data(), 1);
    LeBytes::StoreF32(out.data() + 4 + 12, 0.3f);  // at bone 0's origin, radius 0.3
    return out;
}

// The rider rides with its bike: its place, its root's smoothing, and its
// collision sphere following bone 0 in the world.
TEST(RiderStates, TheRiderAndItsSpheresFollowTheBike) {
    RiderFixture f;
    const i32 listed = CollisionWorld::MainCount();
    Rider* r = f.Make(kEntrantLocalPlayer, 8);
    EXPECT_EQ(CollisionWorld::MainCount(), listed + 1) << "the rider's contact takes part in collision";
    const std::vector<u8> sphere = OneSphere();
    ASSERT_TRUE(r->shape->ReadBytes(sphere.data(), sphere.size()));
    RideOff(r);
    const struct {
        const char* what;
        Vec3 move;
        bool jumps;
    } cases[] = {{"a small step glides", Vec3(0, 0, 1), false}, {"a jump of 8 follows at once", Vec3(8, 0, 0), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        r->Update();
        const Vec3 smoothed = r->rootSmoothed;
        r->bike->drawPosition = r->bike->drawPosition + c.move;
        r->Update();
        Vec3 mount;
        r->MountPosition(&mount);
        EXPECT_EQ(r->position, mount);
        if (c.jumps) {
            EXPECT_EQ(r->rootSmoothed, r->rootWorld);
        } else {
            // A step keeps 0.8 of the old smoothed root and takes 0.2 of the new one: a root that
            // had caught up at z = 0 and then moves to 1 is smoothed to 0.2.
            const Vec3 glide = smoothed * 0.8f + r->rootWorld * 0.2f;
            EXPECT_NEAR(r->rootSmoothed.z, glide.z, 1e-5f);
        }
        // Row 3 of the matrix is the bone's place relative to the rider. The sphere sits at the
        // bone's origin, so adding the rider's position gives its centre in the world.
        const Matrix43& bone = r->Bone(0);
        const Vec3 expected = r->position + Vec3(bone.m[3][0], bone.m[3][1], bone.m[3][2]);
        EXPECT_NEAR(r->shape->current[0].centre.x, expected.x, 1e-4f);
        EXPECT_NEAR(r->shape->current[0].centre.y, expected.y, 1e-4f);
        EXPECT_NEAR(r->shape->current[0].centre.z, expected.z, 1e-4f);
    }
}

}  // namespace rider_states_test

namespace rider_states_test {

// The root bone's world turn (rows) and place, from the built matrices.
void RootInWorld(Rider* r, Vec3 rows[3], Vec3* place) {
    // The matrices are built from the pose on demand, so this has to run before world[0] is read,
    // or it could still hold an earlier pose.
    r->BuildMatrices();
    const Matrix43& m = r->world[0];
    const Vec3 x = r->AxisX();
    // world[0] is in the rider's own axes. Each row is rebuilt as a sum of those axes, which keeps
    // results comparable even after the rider itself has turned.
    for (int i = 0; i < 3; ++i) rows[i] = x * m.m[i][0] + r->axisY * m.m[i][1] + r->axisZ * m.m[i][2];
    *place = r->position + x * m.m[3][0] + r->axisY * m.m[3][1] + r->axisZ * m.m[3][2];
}

std::vector<ChannelOutput> RootFrame(f32 angle, const Vec3& at) {
    std::vector<ChannelOutput> frame(rider_fixture::kBones);
    frame[0].x = at.x;
    frame[0].y = at.y;
    frame[0].z = at.z;
    // A turn about the axis (1, 2, 2) / 3.
    const f32 s = std::sin(angle * 0.5f) / 3.0f;
    // The vector (1, 2, 2) has length 3, so dividing the half-angle sine by 3 and scaling by 1, 2
    // and 2 gives a unit quaternion. For an angle of 0.5 it is about (0.082, 0.165, 0.165, 0.969).
    frame[0].q[0] = ClipEncoder::QuantiseComponent(s);
    frame[0].q[1] = ClipEncoder::QuantiseComponent(2 * s);
    frame[0].q[2] = ClipEncoder::QuantiseComponent(2 * s);
    frame[0].q[3] = ClipEncoder::QuantiseComponent(std::cos(angle * 0.5f));
    return frame;
}

TEST(RiderStates, ANewFallRowsFirstFrameMovesTheRiderNotItsRoot) {
    RiderFixture f;
    Rider* r = f.Make();
    const std::vector<ChannelOutput> held = RootFrame(0.5f, Vec3(0.1f, 0.9f, 0.0f));
    r->ApplyFrame(held.data(), 1.0f, false);
    r->position = Vec3(5, 0, 5);
    r->lastPosition = Vec3(5, 0, 4.5f);
    r->axisY = Vec3(0, 1, 0);
    // The rider is turned away from the world axes, so mixing up its own frame with the world's
    // would show.
    r->axisZ = Vec3(0.6f, 0, 0.8f);
    Vec3 rowsBefore[3], placeBefore;
    RootInWorld(r, rowsBefore, &placeBefore);
    const Vec3 motion = r->position - r->lastPosition;

    const std::vector<ChannelOutput> next = RootFrame(-1.2f, Vec3(-0.3f, 0.4f, 0.25f));
    // The new frame has a quite different root turn and place. For the root to stay put in the
    // world, the merge has to take up the difference in the rider's own position and axes.
    r->MergeRebased(next.data(), 1.0f, false);
    Vec3 rowsAfter[3], placeAfter;
    RootInWorld(r, rowsAfter, &placeAfter);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(rowsAfter[i].x, rowsBefore[i].x, 2e-3f) << i;
        EXPECT_NEAR(rowsAfter[i].y, rowsBefore[i].y, 2e-3f) << i;
        EXPECT_NEAR(rowsAfter[i].z, rowsBefore[i].z, 2e-3f) << i;
    }
    EXPECT_NEAR(placeAfter.x, placeBefore.x, 2e-3f);
    EXPECT_NEAR(placeAfter.y, placeBefore.y, 2e-3f);
    EXPECT_NEAR(placeAfter.z, placeBefore.z, 2e-3f);
    const Vec3 kept = r->position - r->lastPosition;
    // The last position has to be shifted together with the position, or the correction would be
    // read as speed: the step was 0.5 along z and must still be 0.5.
    EXPECT_NEAR(kept.z, motion.z, 1e-5f) << "the step's motion stays";
    EXPECT_NE(r->position, Vec3(5, 0, 5)) << "the rider moved under its root";
}

}  // namespace rider_states_test

namespace rider_states_test {

TEST(RiderStates, ABikeDestroyedUnderItsRiderIsForgottenByEveryRider) {
    RiderFixture f;
    Rider* a = f.Make();
    Rider* b = f.Make();
    b->lookedAt = a->bike;
    b->collisionLookBike = a->bike;
    // The fixture does not list its riders, so the test enters them itself: this table is where
    // the destroy finds those that point at the bike.
    Riders::table[0] = a;
    Riders::table[1] = b;
    Riders::count = 2;
    Bike* gone = a->bike;
    Bike::Destroy(gone);
    EXPECT_EQ(a->bike, nullptr);
    EXPECT_EQ(b->lookedAt, nullptr);
    EXPECT_EQ(b->collisionLookBike, nullptr);
    EXPECT_EQ(b->bike->rider, b);
    a->Update();  // steps no more, and touches nothing
    // The table must be emptied before the fixture goes out of scope and deletes the riders, or it
    // would be left with dangling pointers.
    Riders::table[0] = Riders::table[1] = nullptr;
    Riders::count = 0;
}

}  // namespace rider_states_test

namespace rider_states_test {

// After a knock from another bike the rider gets one chance (a draw in ten)
// to shake its fist, and only at a bike close behind it.
TEST(RiderStates, AKnockGivesOneChanceOfAFistShakeAtABikeCloseBehind) {
    const struct {
        const char* what;
        Vec3 other;  // where the other bike is; this one stands at the origin facing +z
        bool shakes;
    } cases[] = {
        {"close behind", Vec3(1, 0, -2), true},
        {"ahead", Vec3(0, 0, 2), false},
        {"too far behind", Vec3(0, 0, -6), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RiderFixture f;
        Rider* r = f.Make();
        Rider* other = f.Make();
        RideOff(r);
        other->bike->position = c.other;
        i32 shook = 0;
        // At one in ten, sixty seeds give about six shakes; the bounds below, more than 0 and
        // fewer than 20, leave room around that.
        for (u64 seed = 1; seed <= 60; ++seed) {
            r->random.state = seed;
            r->StartCollisionLook(other->bike, Vec3(0, 0, 1));
            EXPECT_EQ(r->collisionLookCountdown, 120);
            // A shake in an earlier pass left the rider on an action row, so each pass starts
            // again from a pose row.
            r->row = &PoseTable()[1];
            const bool acted = r->FistShakeCheck();
            EXPECT_EQ(r->collisionLookBike, nullptr) << "one chance a knock";
            if (!acted) continue;
            ++shook;
            const std::string name = Name(r);
            EXPECT_TRUE(name == "fistshake" || name == "fistshakeshort" || name == "fistshake_side") << name;
            EXPECT_EQ(r->blendMode, c.other.x > 0 ? 1 : 0) << "towards the side the other bike is on";
        }
        if (c.shakes) {
            EXPECT_GT(shook, 0);
            EXPECT_LT(shook, 20) << "about one in ten";
        } else {
            EXPECT_EQ(shook, 0);
        }
        // A knock from the side gives no chance at all.
        r->collisionLookCountdown = 0;
        r->StartCollisionLook(other->bike, Vec3(1, 0, 0));
        EXPECT_EQ(r->collisionLookCountdown, 0);
    }
}

}  // namespace rider_states_test
