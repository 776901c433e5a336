/*
 * Lowers the shared Frontend::fadeLevel by an equal step each Tick and sets it back to full in
 * Exit; Input asks to close whatever the event is.
 */
#include "frontend/race_transition.h"

#include "frontend/frontend_screens.h"
#include "frontend/frontend_state.h"
#include "ui/screen_stack.h"

RaceTransitionScreen::RaceTransitionScreen()
    : Screen("RaceTransition", 1, 0, FadeFrames(20.0f), 0), frames(FadeFrames(20.0f)) {
    flags = u32(frames);
}

void RaceTransitionScreen::Enter(ScreenParams&) {
    frames = FadeFrames(20.0f);
    fadeInFrames = frames;
    ScreenStack::CloseScreen(0);
}

void RaceTransitionScreen::Tick(ScreenParams&) {
    // If frames were 20, each tick would take 0.05; a count of zero or less empties the level in
    // one tick.
    const f32 step = frames > 0 ? 1.0f / f32(frames) : 1.0f;
    Frontend::fadeLevel -= step;
    if (Frontend::fadeLevel < 0.0f) Frontend::fadeLevel = 0.0f;
}

i32 RaceTransitionScreen::Input(ScreenParams&, u32) { return ScreenResult::kClose; }

void RaceTransitionScreen::Exit(ScreenParams& params) {
    Frontend::fadeLevel = 1.0f;
    if ((params.words[0] & 0xFF) == 0) {
        ScreenStack::ShowScreen(FrontendScreens::Get(FrontendScreens::kBackground), nullptr, ScreenParams{}, -1,
                                ScreenStack::kDefaultLayer, false);
    }
}
