// The network options menu the lobby's options button opens for the player
// who pressed it: the player list (host of the direct session), the race
// rules (host), rider selection, the control style, the created rider's
// two screens (when the player rides a created rider), track selection
// (host), resetting every rider's points (host, after a question) and Done.
#pragma once

#include "core/types.h"
#include "ui/menu.h"
#include "ui/menu_screen.h"

namespace NetworkOptions {

enum Entry : i32 {
    kPlayers = 0,
    kRules,
    kRider,
    kControls,
    kCreateRider,
    kCredits,
    kTrack,
    kResetPoints,
    kDone,
    kEntryCount
};

// The entries present, in order; returns how many.
i32 Entries(bool host, bool directHost, bool createdRider, i32* out);

// What each entry opens (the flow installs them) for the menu's player.
extern void (*open[kEntryCount])(i32 player);
// Whether the player rides a created rider (the flow installs it).
extern bool (*ridesCreatedRider)(i32 player);

// Shows the menu for a player.
void Show(i32 player);
// Sets every rider's points in the session to 0 (the host's reset).
void ResetPoints();

}  // namespace NetworkOptions

class NetworkOptionsMenu : public MenuScreen {
public:
    explicit NetworkOptionsMenu(const char* name);
    ~NetworkOptionsMenu() override;
    static NetworkOptionsMenu* instance;

    void Enter(ScreenParams& params) override;
    void Tick(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;

    void Rebuild(ScreenParams& params);

    i32 entries[NetworkOptions::kEntryCount] = {};
    i32 count = 0;
    i32 player = -1;
    UiMenuItem items[NetworkOptions::kEntryCount + 1] = {};
    char title[160] = {};
};
