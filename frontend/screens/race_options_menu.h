// The race options menu a set-up's third button opens: the kind of race's
// further choices (the single race's length, the simulation, the time
// trial's ghost rider), a help message, the player's rider's credits and
// looks when it is the player's own created rider, restoring the defaults,
// the kind's cheats and loading the ghost lap. Every change goes into the
// kind's set-up record in the player's profile at once (the cheats when the
// cheats menu is left), which the race start reads.
//
// Parameter words: 0 the title, 1 the items (the menu screen's), 4 the kind
// of race (RaceStart::Kind), 5 the profile, 6 the selection, 12 the scroll.
#pragma once

#include "core/types.h"
#include "ui/menu.h"
#include "ui/menu_screen.h"

class PlayerProfile;
class PlayerRider;

class RaceOptionsMenu : public MenuScreen {
public:
    enum Word : u32 { kKind = 4, kProfile = 5 };
    // The entry kinds of the lists.
    enum Entry : i32 {
        kDifficulty = 3,
        kRaceLength = 2,
        kHelp = 4,
        kCredits = 5,
        kEditRider = 6,
        kSimulation = 7,
        kReset = 8,
        kCheats = 9,
        kGhostRider = 10,
        kLoadGhost = 11
    };
    static constexpr i32 kMaxItems = 12;

    explicit RaceOptionsMenu(const char* name);
    static ScreenParams Params(i32 kind, PlayerProfile* profile);
    // The entry list of a kind of race, ended by -1.
    static const i32* KindList(i32 kind);
    // The player's created rider the race uses, or null (its rider entries
    // are then hidden).
    static PlayerRider* DevelopedRider(PlayerProfile& profile);
    // The created rider's two screens for the profile on layer 1 (nothing
    // when it rides no created rider): its credits, spent before back
    // answers, and its looks, the edits copied into its season on leaving.
    static void ShowCredits(PlayerProfile& profile);
    static void ShowRiderEditor(PlayerProfile& profile);
    // The entries shown for a kind, in order; returns how many.
    static i32 Entries(i32 kind, bool riderDeveloped, i32* out);

    void Enter(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;

    UiMenuItem items[kMaxItems + 1];
    i32 kinds[kMaxItems] = {};
    i32 count = 0;
    PlayerProfile* profile = nullptr;
    i32 raceKind = 0;
};
