// The control-style screen: one local player's control style, control
// option and rumble strength, edited in the player's profile directly, with
// the third button restoring the three defaults after a question. Moving
// the rumble row previews the strength on the player's pad.
//
// Parameter words: 4 the local player, 6 the selected row, 12 the scroll.
#pragma once

#include "core/types.h"
#include "ui/menu.h"
#include "ui/screen.h"

class PlayerProfile;

class ControlStyleScreen : public FadingScreen {
public:
    enum Word : u32 { kPlayer = 4, kSelection = 6, kScroll = 12 };
    enum Row : i32 { kStyle = 0, kOption, kRumble, kRows };
    static constexpr i32 kDefaultMode = 0, kDefaultOption = 4, kDefaultRumble = 2;

    explicit ControlStyleScreen(const char* name);
    static ScreenParams Params(i32 player);
    // The profile of a local player (null when none is signed on as it).
    static PlayerProfile* ProfileOf(i32 player);
    // The three defaults into the profile.
    static void RestoreDefaults(PlayerProfile& profile);
    // The pad rumble of a rumble value (0..10): value x 0.1 on both motors.
    static void PreviewRumble(i32 player, i32 value);
    // The restore question's answer: 0 restores.
    static void OnRestoreAnswer(ScreenParams* params, i32 answer);

    void Enter(ScreenParams& params) override;
    void Tick(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;

    UiMenuItem items[kRows + 1];
    char texts[kRows][96] = {};
    char title[160] = {};
    i32 player = 0;
    f32 scroll = 0.0f;
};
