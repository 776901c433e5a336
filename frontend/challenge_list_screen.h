// The challenge list of a circuit: one row per challenge of the circuit's
// group of the challenge table, each with its name, a tick when the
// player's season has it done, and its level as stars. The chosen row goes
// to the flow, which opens its description; coming back to the same
// circuit keeps the row last chosen.
//
// Parameter word 8 is the circuit (the challenge group). Input gives the
// row on confirm, -2 on back and 100 for the third button.
#pragma once

#include "core/types.h"
#include "ui/menu_screen.h"

struct Season;

class ChallengeListScreen : public MenuScreen {
public:
    static constexpr u32 kTrackWord = 8;
    static constexpr i32 kMoreOptions = 100;
    // Rows of a plain list; a longer one scrolls.
    static constexpr i32 kPlainRows = 9;

    ChallengeListScreen();
    // The parameter words for a circuit's list.
    static ScreenParams Params(i32 track);

    void Enter(ScreenParams& params) override;
    void Exit(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;

    // The row the list opens on: the remembered row on the remembered
    // circuit, else the first challenge not done, else 0.
    static i32 StartRow(i32 track, i32 count, const Season* season, i32 rememberedTrack, i32 rememberedRow);
    // "<format over the name in capitals>", cut at a character boundary.
    static void Title(char* out, u32 size, const char* circuitName);

    UiMenuItem items[17] = {};
    char title[96] = {};
    i32 track = 0;
    i32 rememberedTrack = -1;
    i32 rememberedRow = 0;
};
