// The screen on layer 0 under every frontend menu: the bar textures, the
// black bar bands with the light strip under the top bar, the moving
// background (the video, or the still picture with videos off) in the band
// between the bars with a colour fade over its left half, three framed
// panels and the red glow at the left of the top bar. While it shows, the
// logo screen is on layer 2; in no-bars mode a typed character opens the
// chat entry and the chat box shows under the raised bottom bar.
#pragma once

#include "core/types.h"
#include "ui/screen.h"

class FrontendBackground : public Screen {
public:
    FrontendBackground();

    void Enter(ScreenParams& params) override;
    void Leave(ScreenParams& params) override;
    void Tick(ScreenParams& params) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;

    // The chat box, drawn over the screens while a session runs.
    static void DrawChatBox();

    // Always idle: the network's announcements may be posted.
    bool IsIdle() const { return true; }

    // The band between the bars is drawn while set.
    u8 bandShown = 1;
    // The band's brightness (0..1) and where it moves each step.
    f32 videoLevel = 1.0f;
    f32 videoLevelTarget = 1.0f;
};

// The logo panel in the top bar, on layer 2, shown by the background.
class FrontendLogoScreen : public Screen {
public:
    FrontendLogoScreen();
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;
};
