// The sign-on screen: up to four players, one a pad, join and choose the
// profile they play under: a saved one, a guest without a profile, or a new
// profile (frontend/sign_on_flow.h makes and deletes profiles). Each
// connected pad has a window with its own menu; a profile chosen by a
// player who is ready cannot be chosen by another. When at least one
// player is ready and nobody is still choosing, the screen answers the
// number of ready players; its words then name each slot's choice.
//
// Words: 0..3 each slot's chosen profile name (an empty name for the guest,
// null for a slot that has not joined), 5 the title of the confirm mode
// (a UTF-8 string; null outside it), 6..9 each slot's choice code (1 a new
// profile, 2 the guest, 3 and more a saved profile; 0 not joined).
#pragma once

#include "core/types.h"
#include "frontend/sign_on_lists.h"
#include "ui/screen.h"

class SignOnScreen : public FadingScreen {
public:
    enum Word : u32 { kNames = 0, kTitle = 5, kChoices = 6 };
    static constexpr i32 kSlots = 4;

    struct Slot {
        u8 joined = 0;
        u8 ready = 0;
        i32 selection = 0;
        f32 scroll = 0.0f;
        i32 itemCount = 0;
        UiMenuItem items[SignOnLists::kMenuItems];
    };

    // Each player's slot as the profiles stand: 0 not in use, 2 a guest, 3
    // a named profile (with its name).
    struct SlotStates {
        i32 state[kSlots] = {};
        char names[kSlots][SignOnLists::kNameBytes] = {};
    };
    static void RefreshSlotStates(SlotStates& out);

    SignOnScreen();

    void Enter(ScreenParams& params) override;
    void Tick(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;

    // Lists the saved profiles and builds every slot's menu.
    void BuildLists();
    // Rebuilds the lists keeping each slot's choice: the same distance from
    // the menu's end for the guest and new lines, else the profile of the
    // same name (or the first line when it has gone).
    void RefreshProfileLists();
    // Selects the named profile in the slot's menu; with neighbour, the line
    // after it (the one that takes its place once it is deleted).
    void SelectProfile(i32 slot, const char* name, bool neighbour);
    // The slot's selection from show words: -1 when its pad is not connected
    // or it has no choice.
    i32 SelectionFromParams(i32 slot, const ScreenParams& params) const;
    // At least one slot is ready and no connected slot is still choosing.
    bool AnyReady() const;
    // The words every input pass writes.
    void WriteParams(ScreenParams& params);
    // The connected pads' windows as the draw places them.
    SignOnLists::Layout Windows() const;
    // Joins a slot (a new profile made at once).
    void Join(i32 slot) { slots[slot].joined = 1; }

    SignOnLists::Lists lists;
    Slot slots[kSlots];
    char names[kSlots][SignOnLists::kNameBytes] = {};
    bool refreshPending = false;

    // What the screen reads of the pads and the save folder (tests replace
    // them): whether a pad is connected, its event this update, and the
    // saved profiles (at most SignOnLists::kProfiles; true when more exist).
    static bool (*padConnected)(i32 pad);
    static u32 (*padEvent)(i32 pad);
    static bool (*findProfiles)(SignOnLists::Entry out[SignOnLists::kProfiles], i32* count);
    // Whether new profiles can be saved ("load/do_save").
    static bool (*savingOn)();

private:
    void BuildMenus();
    void MarkTaken();
    void DrawSlotWindow(i32 slot, const Vec2& corner, f32 width, f32 height, i32 connected, f32 alpha) const;
    i32 ConnectedCount() const;
};

namespace SignOnScreens {
// The frontend's sign-on screen object (null before the screens exist).
SignOnScreen* Get();
}  // namespace SignOnScreens
