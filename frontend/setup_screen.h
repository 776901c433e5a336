// The set-up screens before a single race, an arcade run and a time trial:
// a short menu (start, track, rider and the kind's choosers), the race
// information panel and the scoreboard panel of the chosen circuit. Each
// kind binds the screen to its own set-up record in the player's profile:
// the choosers and the track selection write straight into it.
//
// Words: 0 the title (a text identifier), 6 the selection, 7 flags, 12 the
// selection's scroll (a float). Input answers the kind's start choice (0
// for every kind here), -2 for back, 100 for the third button.
#pragma once

#include "core/types.h"
#include "frontend/scoreboard_panel.h"
#include "ui/menu.h"
#include "ui/screen.h"
#include "ui/value_items.h"

class PlayerProfile;
class RosterRider;

class SetupScreen : public FadingScreen {
public:
    enum Word : u32 { kTitle = 0, kSelection = 6, kFlags = 7, kScroll = 12 };
    // The menu's lines by kind.
    enum Entry : i32 {
        kStart = 0,
        kTrack = 1,
        kRider = 2,
        kDifficulty = 3,
        kRaceLength = 4,
        kAbout = 5,
        kSimulation = 6,
        kQuestion = 7,
    };
    static constexpr i32 kMaxEntries = 10;
    static constexpr i32 kMoreOptions = 100;

    SetupScreen(const char* name, i32 kindNumber);

    // The show words: the title, the selection.
    static ScreenParams MakeParams(TextId title, i32 selection);

    void Enter(ScreenParams& params) override;
    void Exit(ScreenParams& params) override;
    void Tick(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;

    // Kind 0's answer (the base answers the kind).
    virtual i32 Choose(i32 kind) { return kind; }

    // Builds the menu from the entry kinds (ended by -1).
    void BuildMenu(const i32* kinds);
    // The entry kind of a menu line, or -1.
    i32 KindAt(i32 line) const;
    // The track selection's answer: the circuit, weather and variant flags
    // chosen are written where they differ from the set-up's.
    void TrackChosen(i32 track, i32 weather, i32 variants);

    i32 kindNumber;
    i32 kinds[kMaxEntries + 1] = {};
    UiMenuItem items[kMaxEntries + 1] = {};
    EnumValueItem difficulty;
    EnumValueItem raceLength;
    IntValueItem simulation;
    ScoreboardPanel board;
    // The race as chosen.
    i32 track = 0;  // -1 while no circuit is open
    i32 weather = 0;
    i32 variants = 0;
    RosterRider* rider = nullptr;
    // Where the choices are kept (the profile's set-up record).
    i32* trackOut = nullptr;
    i32* weatherOut = nullptr;
    i32* variantsOut = nullptr;
    // The game mode the rewards of the ticker are looked up for.
    i32 rewardMode = 0;

protected:
    // Takes the record's choices: binds the write-back words and the
    // choosers (a null word leaves its chooser out of the panel).
    void Bind(PlayerProfile& profile, i32* trackWord, i32* weatherWord, i32* variantWord, i32* difficultyWord,
              i32* lengthWord, i32* simulationWord);
    // The base's Enter: the menu and the panel, then one Tick.
    void EnterBase(ScreenParams& params, const i32* entryKinds);

private:
    void ShowTrackSelection();
    void ShowRiderSelection();
    i32 boundDifficulty_ = 0, boundLength_ = 0, boundSimulation_ = 0;
};

class SingleRaceSetupScreen : public SetupScreen {
public:
    SingleRaceSetupScreen();
    static ScreenParams MakeParams(i32 selection);
    void Enter(ScreenParams& params) override;
};

class ArcadeSetupScreen : public SetupScreen {
public:
    ArcadeSetupScreen();
    static ScreenParams MakeParams(i32 selection);
    void Enter(ScreenParams& params) override;
};

class TimeTrialSetupScreen : public SetupScreen {
public:
    TimeTrialSetupScreen();
    static ScreenParams MakeParams(i32 selection);
    void Enter(ScreenParams& params) override;
};

namespace SetupScreens {
// The player whose set-up the screens show (the first signed on).
PlayerProfile& CurrentProfile();
}  // namespace SetupScreens
