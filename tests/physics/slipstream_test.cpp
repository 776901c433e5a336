// Slipstream: who rides in whose wake, how strong it is, and which bikes
// never draft.
#include <gtest/gtest.h>

#include <vector>

#include "core/tweak/tweak_kinds.h"
#include "core/tweak/tweak_var.h"
#include "physics/slipstream.h"

namespace slipstream_test {

// Riding along +x at v metres per game step.
SlipstreamBike Bike(const Vec3& position, f32 v, i32 kind = 0) {
    SlipstreamBike b;
    b.entrantKind = kind;
    b.position = position;
    b.forward = Vec3(1, 0, 0);
    b.up = Vec3(0, 1, 0);
    b.velocity = Vec3(v, 0, 0);
    return b;
}

TEST(Slipstream, StraightBehindTakesTheWake) {
    // Leader 10 ahead at 0.5 per step: its wake reaches 30 behind.
    std::vector<SlipstreamBike> bikes = {Bike(Vec3(0, 0, 0), 0.5f), Bike(Vec3(10, 0, 0), 0.5f)};
    Slipstream::Update(bikes.data(), 2);
    const f32 t = 10.0f / 30.0f;
    const f32 s = 1.0f - t;  // no sideways distance
    EXPECT_NEAR(bikes[0].wind.x, 0.5f * s * 60.0f, 1e-4f);
    EXPECT_EQ(bikes[0].source, 1);
    EXPECT_NEAR(bikes[0].alignment, 0.0f, 1e-6f);
    // The leader has nobody ahead.
    EXPECT_EQ(bikes[1].wind, Vec3::zero);
    EXPECT_EQ(bikes[1].source, -1);
}

TEST(Slipstream, ExactlyBesideAMovingBike) {
    // along = 0 at a sideways distance of 0.3: t = 0, w = 0.1,
    // s = 1 - 0.09 / 0.1 = 0.1.
    std::vector<SlipstreamBike> bikes = {Bike(Vec3(0, 0, 0), 0.5f), Bike(Vec3(0, 0, 0.3f), 0.5f)};
    Slipstream::Update(bikes.data(), 2);
    EXPECT_NEAR(bikes[0].wind.x, 0.5f * 0.1f * 60.0f, 1e-4f);
    EXPECT_EQ(bikes[0].source, 1);
    // forward x up = (0, 0, 1): the leader is on that side.
    EXPECT_EQ(bikes[0].side, 1);
    EXPECT_NEAR(bikes[0].alignment, 1.0f, 1e-6f);
    // And the other way round, on the other side.
    EXPECT_EQ(bikes[1].source, 0);
    EXPECT_EQ(bikes[1].side, 0);
}

TEST(Slipstream, OutOfTheWakeNoWind) {
    struct Case {
        const char* what;
        Vec3 leader;
        f32 speed;
    };
    const Case cases[] = {
        {"far behind the leader's reach", Vec3(30, 0, 0), 0.5f},
        {"well beside the wake", Vec3(5, 0, 2), 0.5f},
        {"behind the follower", Vec3(-5, 0, 0), 0.5f},
        {"a leader standing still", Vec3(5, 0, 0), 0.0f},
    };
    for (const Case& c : cases) {
        std::vector<SlipstreamBike> bikes = {Bike(Vec3(0, 0, 0), 0.5f), Bike(c.leader, c.speed)};
        Slipstream::Update(bikes.data(), 2);
        EXPECT_EQ(bikes[0].wind, Vec3::zero) << c.what;
        EXPECT_EQ(bikes[0].source, -1) << c.what;
    }
}

TEST(Slipstream, WithNoWakeLengthNobodyDrafts) {
    auto* length = static_cast<TweakFloat*>(TweakRegistry::Find("slipstream/length"));
    ASSERT_NE(length, nullptr);
    const f32 old = length->Get();
    length->Set(0.0f);
    std::vector<SlipstreamBike> bikes = {Bike(Vec3(0, 0, 0), 0.5f), Bike(Vec3(0.5f, 0, 0), 0.5f)};
    Slipstream::Update(bikes.data(), 2);
    EXPECT_EQ(bikes[0].wind, Vec3::zero);
    length->Set(old);
}

TEST(Slipstream, TheStrongerOfTwoWakesWins) {
    // The nearer leader gives more; the farther, faster one reaches as far
    // but fades more.
    std::vector<SlipstreamBike> bikes = {Bike(Vec3(0, 0, 0), 0.5f), Bike(Vec3(20, 0, 0), 0.6f),
                                         Bike(Vec3(5, 0, 0), 0.5f)};
    Slipstream::Update(bikes.data(), 3);
    EXPECT_EQ(bikes[0].source, 2);
    // Equal wakes: the earlier bike keeps it.
    bikes = {Bike(Vec3(0, 0, 0), 0.5f), Bike(Vec3(5, 0, 0.1f), 0.5f), Bike(Vec3(5, 0, -0.1f), 0.5f)};
    Slipstream::Update(bikes.data(), 3);
    EXPECT_EQ(bikes[0].source, 1);
}

TEST(Slipstream, TheKindThatNeverDrafts) {
    const i32 exempt = SlipstreamBike::kExemptKind;
    // Behind an ordinary bike, it gets nothing; its old wind is cleared and
    // its other outputs stay.
    std::vector<SlipstreamBike> bikes = {Bike(Vec3(0, 0, 0), 0.5f, exempt), Bike(Vec3(5, 0, 0), 0.5f)};
    bikes[0].wind = Vec3(3, 0, 0);
    bikes[0].source = 7;
    bikes[0].side = 1;
    Slipstream::Update(bikes.data(), 2);
    EXPECT_EQ(bikes[0].wind, Vec3::zero);
    EXPECT_EQ(bikes[0].source, 7);
    EXPECT_EQ(bikes[0].side, 1);
    // In front, it gives no wake either.
    bikes = {Bike(Vec3(0, 0, 0), 0.5f), Bike(Vec3(5, 0, 0), 0.5f, exempt)};
    Slipstream::Update(bikes.data(), 2);
    EXPECT_EQ(bikes[0].wind, Vec3::zero);
}

TEST(Slipstream, OnlyTheFirstTwentyBikesCount) {
    std::vector<SlipstreamBike> bikes(22, Bike(Vec3(-100, 0, 0), 0.5f));
    bikes[21] = Bike(Vec3(0, 0, 0), 0.5f);
    bikes[20] = Bike(Vec3(5, 0, 0), 0.5f);
    bikes[21].wind = Vec3(1, 2, 3);
    Slipstream::Update(bikes.data(), 22);
    EXPECT_EQ(bikes[21].wind, Vec3(1, 2, 3));  // never looked at
}

}  // namespace slipstream_test
