// Moving the player's bike along the circuit, from the pause menu of
// practice and time trials: the circuit map over the safe area with a
// small instruction panel. Holding up or down (or the second stick, or the
// triggers) slides the bike along the track; every new place stands it
// upright, pointing along the track and rolling, with the first camera
// following. Confirm resumes the race there; back puts it where it was and
// returns to the pause menu.
#pragma once

#include "core/types.h"
#include "ui/screen.h"

struct Bike;
struct Vec3;

class RepositionScreen : public FadingScreen {
public:
    RepositionScreen();
    static RepositionScreen& Get();

    void Enter(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;

    // The drive of an event and the pad: +80 up, -80 down, the second
    // stick's value, +42 or -42 for the triggers' buttons.
    static f32 Drive(u32 event, i32 stick, u32 buttons);
    // One step of the slide: the velocity driven and the position moved
    // (wrapped into 0..65536), then damped. A speed of 0 leaves the bike
    // where it stands.
    static void Step(f32 drive, f32* position, f32* velocity);
    // The place and direction on the spline at a 16-bit track distance
    // from the start line; false without a spline.
    static bool PlaceAt(f32 position, Vec3* place, Vec3* direction);

    f32 position = 0;
    f32 opening = 0;
    f32 velocity = 0;
};

namespace Reposition {
// Shows the screen with its result callback (-2 back to the pause menu;
// anything else applies the pending options and closes it).
void Show();
void OnResult(ScreenParams* params, i32 result);
// The speed a placed bike rolls at, units a second.
constexpr f32 kRollSpeed = 26.816668f;
}  // namespace Reposition
