// The rider selection: one local player chooses the rider for the coming
// play from a carousel of the selectable riders (the roster's open riders,
// the player's own season riders, and the locked ones under a padlock), the
// chosen one sitting on its bike on the model view's turntable, with an
// information panel beside it. For the career it lists the profile's ten
// season slots instead, free ones included, and a created rider can be
// deleted there (its season slot is freed and the profile saved).
//
// Parameter words: 0 the player's profile, 1 the selected list entry, 6 the
// selected index, 7 the flags (bit 1: the career's season list), 12 the
// selected index as a float. Results: the selected index on confirm (the
// rider is then the profile's chosen rider), -2 on back.
#pragma once

#include "career/roster.h"
#include "core/types.h"
#include "frontend/model_turntable.h"
#include "ui/colour.h"
#include "ui/screen.h"

class PlayerProfile;
class RosterRider;

namespace RiderSelect {

constexpr u32 kWordProfile = 0, kWordEntry = 1, kWordIndex = 6, kWordFlags = 7, kWordIndexFloat = 12;
constexpr u32 kCareerList = 2;
// The list's flags for the career: season slots only, free ones included.
constexpr u32 kCareerListFlags = Roster::kNoLocked | Roster::kNoOpen | Roster::kFreeSeasons;
constexpr u32 kDeleteEvent = 0x10000000u;
constexpr i32 kPlayers = 4;

// One player's list and model view.
struct Block {
    Roster::Selectable list[Roster::kSelectableMax];
    i32 count = 0;
    i32 freeCount = 0;
    i32 shown = -1;
    ModelTurntable turntable;
    bool shownAtOnce = false;
};
Block& BlockOf(i32 player);

// Every channel raised to at least 30 (colour words 0x00RRGGBB).
u32 Lighten(u32 word);
// The sum of the absolute differences of red, green and blue.
i32 Difference(u32 a, u32 b);
// The fill and edge of a badge from three colour words: each lightened, then
// the first of (first, second), (first, third), (second, third) whose two
// colours differ by more than 64; white on black when none does.
struct ColourPair {
    u32 fill = 0xFFFFFF;
    u32 edge = 0x000000;
};
ColourPair PickContrastingColours(const u32 colours[3]);
Colour ColourOf(u32 word, u8 alpha);

// The turntable's angle that turns entry index towards the camera: pi over
// the riders that are not free slots (at least one), times index, + 1.53.
f32 ShowAngle(i32 index, i32 count, i32 freeSlots);

// The list built for the player (Enter's first half): the count, the free
// slots, and the selection (the profile's chosen rider, else entry 0).
i32 BuildList(Block& block, PlayerProfile& profile, u32 flags);
// Whether confirm may take entry i: inside the list and not locked.
bool Confirmable(const Block& block, i32 i);
// Whether the delete button acts on entry i: a player's rider in a used slot.
bool Deletable(const Block& block, i32 i);

// The answer of the delete question: on 0 the season slot of the rider's
// identity is made a fresh free slot and the profile saved. True when a slot
// was freed.
bool DeleteRider(PlayerProfile& profile, i32 identity);

}  // namespace RiderSelect

class RiderSelectScreen : public FadingScreen {
public:
    RiderSelectScreen();

    void Enter(ScreenParams& params) override;
    void Start(ScreenParams& params) override;
    void Leave(ScreenParams& params) override;
    void Tick(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;

    // Turns the model view to entry index and shows its rider (when it is
    // not the one shown, or with force).
    void ShowRider(ScreenParams& params, i32 index, bool force);

private:
    static void OnDeleteAnswered(ScreenParams* params, i32 result);
};
