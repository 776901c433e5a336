// Slipstream: who rides in whose wake, how strong it is, and which bikes
// never draft.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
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

// The wake search as it was first written, one wake length worked out per
// pair: the update must give the same bits.
void ReferenceUpdate(SlipstreamBike* bikes, i32 count) {
    auto* lengthVar = static_cast<TweakFloat*>(TweakRegistry::Find("slipstream/length"));
    auto* widthVar = static_cast<TweakFloat*>(TweakRegistry::Find("slipstream/width"));
    auto* minWidthVar = static_cast<TweakFloat*>(TweakRegistry::Find("slipstream/minwidth"));
    auto* factorVar = static_cast<TweakFloat*>(TweakRegistry::Find("slipstream/factor"));
    count = std::min(count, Slipstream::kMaxBikes);
    const f32 minWidth = minWidthVar->Get();
    const f32 widthGrowth = widthVar->Get() - minWidth;
    for (i32 a = 0; a < count; ++a) {
        SlipstreamBike& follower = bikes[a];
        follower.wind = Vec3::zero;
        if (follower.entrantKind == SlipstreamBike::kExemptKind) continue;
        for (i32 b = 0; b < count; ++b) {
            const SlipstreamBike& leader = bikes[b];
            if (b == a || leader.entrantKind == SlipstreamBike::kExemptKind) continue;
            const Vec3 d = leader.position - follower.position;
            const f32 along = Vec3::Dot(d, follower.forward);
            if (along < 0.0f) continue;
            const f32 reach = Vec3::Length(leader.velocity) * lengthVar->Get() * 60.0f;
            if (!(along < reach)) continue;
            const f32 t = along / reach;
            const f32 w = widthGrowth * t + minWidth;
            const f32 strength = (1.0f - (Vec3::Dot(d, d) - along * along) / w) * (1.0f - t);
            if (!(strength > 0.0f)) continue;
            const Vec3 wind = leader.velocity * (factorVar->Get() * strength) * 60.0f;
            if (!(Vec3::Dot(wind, wind) > Vec3::Dot(follower.wind, follower.wind))) continue;
            follower.wind = wind;
            Vec3 sideways;
            Vec3::Cross(sideways, follower.forward, follower.up);
            follower.side = Vec3::Dot(d, sideways) > 0.0f ? 1 : 0;
            Vec3 unitForward, unitD;
            Vec3::Normalize(unitForward, follower.forward);
            Vec3::Normalize(unitD, d);
            follower.alignment = 1.0f - Vec3::Dot(unitForward, unitD);
            follower.source = b;
        }
    }
}

bool SameBits(const SlipstreamBike& a, const SlipstreamBike& b) {
    const f32 fa[4] = {a.wind.x, a.wind.y, a.wind.z, a.alignment};
    const f32 fb[4] = {b.wind.x, b.wind.y, b.wind.z, b.alignment};
    return std::memcmp(fa, fb, sizeof fa) == 0 && a.side == b.side && a.source == b.source;
}

// Packs of bikes on a stretch of road, some standing, some exempt, some on
// one spot, their axes tilted: every output as the reference gives it.
TEST(Slipstream, GivesTheReferenceBitsForPacksOfBikes) {
    u32 seed = 12345u;
    auto next = [&seed](f32 lo, f32 hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * f32(seed >> 8) * (1.0f / 16777216.0f);
    };
    i32 drafting = 0;
    for (i32 pack = 0; pack < 400; ++pack) {
        const i32 n = 1 + pack % 22;
        std::vector<SlipstreamBike> bikes(n), reference;
        for (i32 i = 0; i < n; ++i) {
            SlipstreamBike& b = bikes[i];
            b.entrantKind = next(0, 1) < 0.1f ? SlipstreamBike::kExemptKind : 0;
            b.position = Vec3(next(-40, 40), next(-1, 1), next(-3, 3));
            if (i > 0 && next(0, 1) < 0.1f) b.position = bikes[i - 1].position;
            Vec3 forward(1.0f, next(-0.1f, 0.1f), next(-0.3f, 0.3f));
            Vec3::Normalize(b.forward, forward);
            b.up = Vec3(0, 1, 0);
            const f32 v = next(0, 1) < 0.1f ? 0.0f : next(0.05f, 1.2f);
            b.velocity = b.forward * v;
            b.wind = Vec3(next(-1, 1), 0, 0);
            b.source = i32(next(-1, 20));
        }
        reference = bikes;
        Slipstream::Update(bikes.data(), n);
        ReferenceUpdate(reference.data(), n);
        for (i32 i = 0; i < n; ++i) {
            ASSERT_TRUE(SameBits(bikes[i], reference[i])) << "pack " << pack << " bike " << i;
            drafting += Vec3::Dot(bikes[i].wind, bikes[i].wind) > 0.0f ? 1 : 0;
        }
    }
    EXPECT_GT(drafting, 500) << "too few wakes to compare";
}

}  // namespace slipstream_test
