// The locked rewards list (extras): the rewards one player has still to
// win, grouped by kind with a separator line between two groups. A circuit
// shows once, however many of its rewards are locked, and the panel beside
// the list describes every reward the chosen line stands for. With nothing
// left to win the page shows an animated message instead.
#pragma once

#include "career/unlockables.h"
#include "core/types.h"
#include "ui/menu_screen.h"

class PlayerProfile;

class LockedRewardsScreen : public MenuScreen {
public:
    static constexpr i32 kMostItems = Unlockables::kSlots + 1;
    static constexpr u32 kNameSize = 80;
    // Item flags: a separator's kind; the sort key of a line in the upper
    // half: the reward's place in the list, or kTrackMark and the circuit.
    static constexpr u32 kSeparator = UiMenuFlag::kString | UiMenuFlag::kUnselectable;
    static constexpr u32 kIndexShift = 16, kTrackShift = 24, kTrackMark = 0xFF;
    // The parameter word that holds the player whose rewards are listed.
    static constexpr u32 kPlayerWord = 8;

    LockedRewardsScreen();
    static ScreenParams Params(i32 player);
    // Shows the list for a player (a profile index) on the page layer.
    static void Show(i32 player);

    void Enter(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;

    // The lines for a profile's locked rewards (Enter builds them).
    void Build(const PlayerProfile& profile);
    // The group a reward's line falls in (a separator marks each change).
    static i32 GroupOf(const UnlockableItem& item);
    // The rewards a line stands for, at most `most` (none for a separator):
    // a circuit's line every locked reward of the circuit, else its own.
    i32 RewardsOf(i32 line, const UnlockableItem** out, i32 most) const;

    i32 player = 0;
    Unlockables::List list;
    UiMenuItem items[kMostItems + 1] = {};
    char names[kMostItems][kNameSize] = {};
    i32 count = 0;

private:
    i32 RewardsOfKey(u32 flags, const PlayerProfile& profile, const UnlockableItem** out, i32 most) const;
    void DrawNothingLeft(f32 transition) const;
};
