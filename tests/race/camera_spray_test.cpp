// The spray a camera sits in: only bikes ahead and in line count, closer and
// faster give more, it rises quicker than it clears, and it stays 0 while
// the drops are off.
#include <gtest/gtest.h>

#include "race/cameras/camera_spray.h"

namespace camera_spray_test {

using CameraSpray::Source;

TEST(CameraSpray, OnlyFastBikesAheadAndInLineCount) {
    const Vec3 eye(0, 1, 0), forward(0, 0, 1);
    struct Case {
        const char* what;
        Vec3 at;
        f32 speed;
        bool some;
    } cases[] = {
        {"close behind a fast bike", Vec3(0, 0.5f, 4), 120.0f, true},
        {"behind the eye", Vec3(0, 0.5f, -4), 120.0f, false},
        {"its own bike under the eye", Vec3(0, 0.5f, 0.3f), 120.0f, false},
        {"beyond the plume", Vec3(0, 0.5f, 30), 120.0f, false},
        {"far to the side", Vec3(6, 0.5f, 4), 120.0f, false},
        {"too slow to spray", Vec3(0, 0.5f, 4), 5.0f, false},
    };
    for (const Case& c : cases) {
        const Source s{c.at, c.speed};
        const f32 e = CameraSpray::Target(eye, forward, &s, 1);
        EXPECT_EQ(e > 0.0f, c.some) << c.what;
        EXPECT_LE(e, 1.0f) << c.what;
    }
}

TEST(CameraSpray, CloserFasterAndMoreBikesGiveMoreUpToOne) {
    const Vec3 eye(0, 1, 0), forward(0, 0, 2);  // forward need not be a unit vector
    const Source near{Vec3(0, 0.5f, 3), 100.0f}, far{Vec3(0, 0.5f, 15), 100.0f}, slow{Vec3(0, 0.5f, 3), 40.0f};
    EXPECT_GT(CameraSpray::Target(eye, forward, &near, 1), CameraSpray::Target(eye, forward, &far, 1));
    EXPECT_GT(CameraSpray::Target(eye, forward, &near, 1), CameraSpray::Target(eye, forward, &slow, 1));
    Source pack[8];
    for (Source& s : pack) s = near;
    EXPECT_FLOAT_EQ(CameraSpray::Target(eye, forward, pack, 8), 1.0f);
    EXPECT_FLOAT_EQ(CameraSpray::Target(eye, Vec3(), &near, 1), 0.0f);
}

TEST(CameraSpray, RisesQuickerThanItClears) {
    f32 e = 0.0f;
    i32 up = 0;
    while (e < 0.9f && up < 1000) e = CameraSpray::Approach(e, 1.0f), ++up;
    i32 down = 0;
    while (e > 0.1f && down < 1000) e = CameraSpray::Approach(e, 0.0f), ++down;
    EXPECT_LT(up, down);
    EXPECT_LT(down, 1000);
    EXPECT_GE(e, 0.0f);
}

}  // namespace camera_spray_test
