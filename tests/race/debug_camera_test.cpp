// The debug cameras' flying: speeds by the modifier keys, the levelling
// that leaves a view straight up or down alone, and opposite keys that
// cancel.
#include <gtest/gtest.h>

#include <cmath>

#include "race/cameras/debug_camera.h"

namespace debug_camera_test {

using DebugCamera::Input;

TEST(DebugCamera, FlySpeedsByTheModifierKeys) {
    struct Case {
        bool shift, control, alt;
        f32 speed;
    } const cases[] = {
        {false, false, false, 0.2f}, {true, false, false, 1.2f},  {false, true, false, 1.2f},
        {true, true, false, 7.2f},   {false, false, true, 0.05f}, {true, true, true, 1.8f},
    };
    for (const Case& c : cases) {
        Input in;
        in.shift = c.shift;
        in.control = c.control;
        in.alt = c.alt;
        EXPECT_NEAR(DebugCamera::FlySpeed(in), c.speed, 1e-5f) << c.shift << c.control << c.alt;
    }
    Input zoom;
    zoom.shift = zoom.control = true;
    EXPECT_NEAR(DebugCamera::ZoomFactor(zoom), 1.21f, 1e-5f);
    zoom.control = false;
    zoom.alt = true;
    EXPECT_NEAR(DebugCamera::ZoomFactor(zoom), std::sqrt(1.1f), 1e-5f);
}

TEST(DebugCamera, AHeldFliesForwardAndAWithZStaysPut) {
    DebugCamera::Eye eye;
    eye.forward = Vec3(0, 0, 1);
    bool captured = false;
    Input in;
    in.keyA = true;
    in.shift = in.control = true;
    EXPECT_TRUE(DebugCamera::Fly(&eye, in, &captured));
    EXPECT_NEAR(eye.position.z, 7.2f, 1e-4f);
    in.keyZ = true;
    DebugCamera::Fly(&eye, in, &captured);
    EXPECT_NEAR(eye.position.z, 7.2f, 1e-4f);
    EXPECT_FALSE(captured);
}

TEST(DebugCamera, LevellingLeavesAViewNearTheVerticalAlone) {
    // Looking almost straight down with a tilted up: no pull upright.
    DebugCamera::Eye down;
    down.forward = Vec3(0.1f, -0.995f, 0.0f);
    down.up = Vec3(0.995f, 0.1f, 0.0f);
    DebugCamera::Level(&down);
    EXPECT_NEAR(down.up.x, 0.995f, 1e-3f);
    // Looking ahead with a rolled up: pulled halfway toward the vertical.
    DebugCamera::Eye ahead;
    ahead.forward = Vec3(0, 0, 1);
    ahead.up = Vec3(1, 0, 0);
    DebugCamera::Level(&ahead);
    EXPECT_NEAR(ahead.up.x, ahead.up.y, 1e-4f);
    EXPECT_NEAR(ahead.up.x * ahead.up.x + ahead.up.y * ahead.up.y, 1.0f, 1e-4f);
}

TEST(DebugCamera, TheMouseSteersOnlyOnceCaptured) {
    DebugCamera::Eye eye;
    bool captured = false;
    Input in;
    in.right = true;
    in.dx = 64;
    EXPECT_FALSE(DebugCamera::Fly(&eye, in, &captured));
    EXPECT_TRUE(captured);
    EXPECT_TRUE(DebugCamera::Fly(&eye, in, &captured));
    // A quarter radian to the left about the up axis.
    EXPECT_NEAR(std::atan2(eye.forward.x, eye.forward.z), -0.25f, 1e-4f);
}

}  // namespace debug_camera_test
