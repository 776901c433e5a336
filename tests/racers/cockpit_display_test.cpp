// The cockpit's instruments: the seven-segment digits, the cells of the
// speed and gear display, and the rev needle between its keys.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "racers/cockpit_display.h"

namespace cockpit_display_test {

using namespace CockpitDisplay;

TEST(CockpitDisplay, DigitSegments) {
    const struct {
        i32 digit;
        const char* lit;
    } cases[] = {
        {0, "abcdef"}, {1, "bc"},    {2, "abdeg"},   {3, "abcdg"}, {4, "bcfg"},
        {5, "acdfg"},  {6, "acdefg"}, {7, "abc"},    {8, "abcdefg"}, {9, "abcdfg"},
        {-1, ""},      {10, ""},
    };
    for (const auto& c : cases) {
        u8 want = 0;
        for (const char* s = c.lit; *s; ++s) want |= u8(1u << (*s - 'a'));
        EXPECT_EQ(DigitSegments(c.digit), want) << c.digit;
    }
    // Each segment joins the cell points its name says.
    const u8 ends[kSegments][2] = {{0, 1}, {1, 3}, {3, 5}, {4, 5}, {2, 4}, {0, 2}, {2, 3}};
    for (u32 s = 0; s < kSegments; ++s) {
        EXPECT_EQ(kSegmentEnds[s][0], ends[s][0]);
        EXPECT_EQ(kSegmentEnds[s][1], ends[s][1]);
    }
}

TEST(CockpitDisplay, CellsShowLeadingZerosAndHoldTheSpeedInThreeDigits) {
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    const struct {
        f32 speed;
        i32 gear;
        i32 want[kCells];
    } cases[] = {
        {7.0f, 3, {0, 0, 7, kBlank, 3}},
        {7.9f, 0, {0, 0, 7, kBlank, 0}},  // truncated
        {123.4f, 6, {1, 2, 3, kBlank, 6}},
        {999.9f, 9, {9, 9, 9, kBlank, 9}},
        {1000.0f, 1, {9, 9, 9, kBlank, 1}},  // three digits hold no more
        {54321.0f, 1, {9, 9, 9, kBlank, 1}},
        {-12.0f, 1, {0, 0, 0, kBlank, 1}},  // rolling backwards
        {nan, 2, {0, 0, 0, kBlank, 2}},
        {42.0f, 10, {0, 4, 2, kBlank, kBlank}},  // no gear digit above 9
        {42.0f, -1, {0, 4, 2, kBlank, kBlank}},
    };
    for (const auto& c : cases) {
        i32 got[kCells];
        Cells(c.speed, c.gear, got);
        for (u32 i = 0; i < kCells; ++i) EXPECT_EQ(got[i], c.want[i]) << c.speed << " gear " << c.gear << " cell " << i;
    }
}

// A dial: the hub, then marks at 0, 4, 8 and 12 thousand revolutions.
CockpitFiles Dial() {
    CockpitFiles f;
    f.revCount = 5;
    f.rev[0] = {Vec3(1, 2, 3), -1, 0.0f};
    const i32 keys[4] = {0, 4, 8, 12};
    const f32 angles[4] = {0.0f, 1.0f, 2.0f, 3.5f};
    for (u32 i = 0; i < 4; ++i) f.rev[i + 1] = {Vec3(1, 0, 0), keys[i], angles[i]};
    f.needleLength = 2.0f;
    f.dialNormal = Vec3(0, 0, 1);
    return f;
}

TEST(CockpitDisplay, NeedleAtAndBetweenKeys) {
    const CockpitFiles f = Dial();
    const struct {
        f32 revs;
        f32 want;
    } cases[] = {
        {-500.0f, 0.0f},   // below the first key: its angle
        {0.0f, 0.0f},      // equal to a key counts as below it
        {2000.0f, 0.5f},
        {4000.0f, 1.0f},   // at a key: the end of the span below
        {6000.0f, 1.5f},
        {10000.0f, 2.75f},
        {12000.0f, 3.5f},
        {20000.0f, 3.5f},  // past the last key: its angle
    };
    for (const auto& c : cases) {
        f32 angle = -99.0f;
        ASSERT_TRUE(NeedleAngle(f, c.revs, &angle)) << c.revs;
        EXPECT_NEAR(angle, c.want, 1e-5f) << c.revs;
    }
}

TEST(CockpitDisplay, NoNeedleWithFewerThanThreeRevPoints) {
    // Record 0 is the hub and the dial's normal needs records 1 and 2.
    for (u32 n : {0u, 1u, 2u}) {
        CockpitFiles f = Dial();
        f.revCount = n;
        f32 angle = -99.0f;
        EXPECT_FALSE(NeedleAngle(f, 5000.0f, &angle)) << n;
        EXPECT_EQ(angle, -99.0f);
    }
    CockpitFiles f = Dial();
    f.revCount = 3;
    f32 angle = 0.0f;
    EXPECT_TRUE(NeedleAngle(f, 2000.0f, &angle));
    EXPECT_NEAR(angle, 0.5f, 1e-5f);
}

TEST(CockpitDisplay, NeedleTipTurnsAboutTheDialNormal) {
    const CockpitFiles f = Dial();
    const f32 quarter = 1.57079633f;
    for (f32 angle : {0.0f, quarter, -quarter, 2.0f}) {
        const Vec3 tip = NeedleTip(f, angle);
        const Vec3 along = tip - f.rev[0].position;
        EXPECT_NEAR(Vec3::Length(along), 2.0f, 1e-5f);
        EXPECT_NEAR(along.z, 0.0f, 1e-5f);  // stays in the dial's plane
        EXPECT_NEAR(along.x, 2.0f * std::cos(angle), 1e-5f);
        EXPECT_NEAR(std::fabs(along.y), std::fabs(2.0f * std::sin(angle)), 1e-5f);
    }
}

}  // namespace cockpit_display_test
