// The championship menu: what can be done next in the running season. In
// the round the season is at: the season map, practice, qualifying, the
// race, the round's results and leaving; practice and qualifying close once
// the race is next, the race once it has been run, the results open after
// it. At any other time: the map, the standings and leaving. Beside it the
// current round's circuit, its status and the player's standing.
//
// Words as the menu screen's, with 4 the player's rider key in the season's
// tables and 5 the season.
#pragma once

#include "core/types.h"
#include "ui/menu_screen.h"

struct Season;

class ChampionshipMenu : public MenuScreen {
public:
    enum Item : i32 { kMap = 0, kPractice, kQualifying, kRace, kResults, kLeave, kRoundItems };
    enum OtherItem : i32 { kOtherMap = 0, kStandings, kOtherLeave, kOtherItems };
    static constexpr u32 kRiderKey = 4;
    static constexpr u32 kSeason = 5;
    // The third button's answer.
    static constexpr i32 kMoreOptions = 100;

    ChampionshipMenu();
    // selection -1: chosen when the menu opens.
    static ScreenParams Params(const Season* season, i32 riderKey, i32 selection);
    // The item table for the season as it stands, its flags set.
    static const UiMenuItem* ItemsFor(const Season& season);

    void Enter(ScreenParams& params) override;
    void Tick(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;
};
