// The create-rider screen: a player's own rider edited on a copy (name,
// nickname, the number and initials designs with their colours, the logos
// on the bike, initials, race number and nationality) while the rider turns
// on the model view's turntable and shows every change at once. Shown for a
// new rider (an accept line; back asks before it abandons the rider) or to
// edit one (no accept line; back keeps the edits).
//
// Parameter words: 0 the PlayerRider to edit, 1 its player's profile (a
// name still the profile's is replaced by typing), 2 and 3 where the edited
// statistics (RiderStats) and record (PlayerRiderRecord, its identity kept)
// are written on accept, or on back when editing; 7 non-zero for a new
// rider. The callback gets 0 on accept and -2 on back.
//
// Its eight pop-ups (frontend/screens/create_rider_popups.h) edit the copy
// directly and all draw the same window at the left of the safe area.
#pragma once

#include <cstddef>

#include "career/roster.h"
#include "career/season_record.h"
#include "frontend/model_turntable.h"
#include "frontend/screens/create_rider_popups.h"
#include "ui/menu.h"
#include "ui/screen.h"

class CreateRider : public FadingScreen {
public:
    enum Word : u32 { kRider = 0, kProfile = 1, kStatsOut = 2, kRecordOut = 3, kNewRider = 7 };
    enum Line : i32 {
        kAccept = 0,
        kName,
        kNickname,
        kNumberKey,
        kInitialsKey,
        kLivery,
        kInitials,
        kNumber,
        kNationality,
        kLineCount
    };
    // The record's name fields hold 119 bytes and their end.
    static constexpr i32 kNameBytes = i32(sizeof(PlayerRiderRecord{}.name)) - 1;

    explicit CreateRider(const char* name);
    // The screen being shown (the pop-ups edit its copy); null before one.
    static CreateRider* current;

    void Enter(ScreenParams& params) override;
    void Start(ScreenParams& params) override;
    void Leave(ScreenParams& params) override;
    void Tick(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;

    // The text of a line as the menu shows it.
    void LineText(i32 line, char* out, size_t size) const;
    // Rebuilds the lines' texts and, when the copy changed since the model
    // last showed it, the model's textures.
    void Refresh();
    // Writes the copy where the parameters ask (the identity of the record
    // there is kept).
    void WriteBack(const ScreenParams& params) const;
    // The prompts of the screen and its pop-ups by which pop-up is on top.
    void DrawPrompts() const;
    // Back on a new rider was answered: 0 abandons it.
    static void OnAbandonAnswer(ScreenParams* params, i32 answer);
    // The colour grid's answer: a cell (row x columns + column) writes its
    // colour where the grid was opened for; back puts the colour it opened
    // with back.
    static void OnColourChosen(ScreenParams* params, i32 result);

    // The copy the screen edits, and the rider object bound to it.
    Season draft;
    PlayerRider rider;
    bool newRider = false;
    bool abandon = false;
    UiMenuItem items[kLineCount + 1];
    char lineTexts[kLineCount][160] = {};
    i32 selected = 1;
    f32 scroll = 1.0f;
    ModelTurntable turntable;
    // What the model last showed.
    PlayerRiderRecord shownRecord;
    RiderStats shownStats;
    bool shown = false;
    i32 time = 0;

    CreateRiderPopups::TextWindow textWindow;
    CreateRiderPopups::NationalityPopup nationality;
    CreateRiderPopups::NumberPopup number;
    CreateRiderPopups::StyleBox styleBox;
    CreateRiderPopups::LiveryPopup livery;
    CreateRiderPopups::InitialsPopup initials;
    CreateRiderPopups::StyleList styleList;
    CreateRiderPopups::ColourGrid colourGrid;
};
