// The screens that end a career challenge. The passed screen stands over
// the race, which keeps running under it (the riders keep their controls,
// the race sound is held); confirm marks the challenge passed in the
// player's season and finishes the race. The failed screen stands on the
// race background with the reason of the failure; back (any answer) leaves
// the race to run the challenge again. The challenge's action lists show
// them the moment it ends.
#pragma once

#include "core/types.h"
#include "ui/screen.h"

class ChallengePassedScreen : public FadingScreen {
public:
    ChallengePassedScreen();
    static ChallengePassedScreen& Get();

    void Enter(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;
};

class ChallengeFailedScreen : public FadingScreen {
public:
    ChallengeFailedScreen();
    static ChallengeFailedScreen& Get();

    void Enter(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;
};

namespace ChallengeScreens {

// The fades of both screens from the transition speed.
void InitScreens();
// Notes in the player's season whether the challenge was passed before,
// then shows the passed screen.
void ShowPassed();
void ShowFailed();
// The screens' callbacks.
void OnPassed(ScreenParams* params, i32 result);
void OnFailed(ScreenParams* params, i32 result);

}  // namespace ChallengeScreens
