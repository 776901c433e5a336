// The full-screen video: a reward or gallery movie over the whole screen.
// It turns the menu music and effects down (the video's own level full),
// plays the movie with its
// soundtrack (music kind 4) fading it in, lets a confirm skip it, fades out
// over the last second (three times as fast when skipped) and reports 0
// once faded. On its exit the menus' background, movie and music come back
// unless another video follows. Parameter word 6 is the video's number.
#pragma once

#include "core/types.h"
#include "ui/screen.h"

namespace VideoFade {

struct State {
    f32 fade = 0.0f;
    bool ending = false;
    bool skipped = false;
};
// One frame of the fade over the movie's time left (seconds; at or below
// 0 once it ended, or when it never opened): true once faded out. confirm
// skips. fadeStart and speed are the layout variables'.
bool Step(State* state, f32 timeLeft, bool confirm, f32 fadeStart, f32 speed);
// While the movie ends, the mix levels go down with its picture: the music
// from the level it had at the start (savedMusic), the video's own level
// (stream kind 5) from full.
void FadeLevels(const State& state, f32 savedMusic);

}  // namespace VideoFade

class FullScreenVideoScreen : public Screen {
public:
    static constexpr u32 kVideoWord = 6;
    FullScreenVideoScreen();
    static ScreenParams Params(i32 video);

    void Enter(ScreenParams& params) override;
    void Start(ScreenParams& params) override;
    void Exit(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;

    // What the exit restores: the menus' background, the looping frontend
    // movie, full levels, the "frontend" music. Not while another video
    // screen is shown or a video is queued.
    static void RestoreMenus();

    VideoFade::State state;
    f32 savedMusic = 1.0f;
};
