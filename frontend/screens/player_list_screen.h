// The player list of a network session (every rider of the other machines,
// selectable) and the actions pop-up of the chosen rider: the host may
// remove the rider's machine from the session; everyone may close it.
// The network options menu and, during a race, the host's pause menu open
// the list through PlayerList::Open.
#pragma once

#include "core/types.h"
#include "ui/menu.h"
#include "ui/menu_screen.h"

struct NetPlayer;
struct NetRider;
struct NetSession;

namespace PlayerList {

constexpr i32 kMaxEntries = 16;

struct Entry {
    u32 key[2] = {};
    const NetRider* rider = nullptr;
    NetPlayer* player = nullptr;
};

// The riders of the session's machines in list order: the local machine,
// machines in state 0 or 10 and riders whose flag is set are left out; at
// most 16; none without an active session.
i32 Entries(const NetSession* session, Entry* out);
// The entry holding the rider key, or -1.
i32 Find(const Entry* entries, i32 count, const u32 key[2]);

// The pop-up's actions for a rider of a machine: remove (1) when this
// machine hosts and the rider has one, then close (0), always last.
constexpr i32 kActionClose = 0, kActionRemove = 1;
i32 Actions(bool host, bool hasMachine, i32* out);

// Whether the list leaves its detail panel to the pop-up: while a race
// runs and the page layer's shown and closing screens are each the list or
// the pop-up (the two cross-fading), only the pop-up draws it.
bool ListLeavesDetail(bool raceRunning, const Screen* shown, const Screen* closing);

// The detail panel of a rider, as the list and the pop-up draw it.
void DrawDetail(const char* name, f32 alpha);

// Shows the list on the page layer with history.
void Open();
// The list and its pop-up for a race (the frontend's go with it): objects
// of their own that stay for the program's life.
void UseRaceScreens();

}  // namespace PlayerList

class PlayerListScreen : public MenuScreen {
public:
    explicit PlayerListScreen(const char* name);
    ~PlayerListScreen() override;
    static PlayerListScreen* instance;

    void Enter(ScreenParams& params) override;
    void Tick(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;

    void Rebuild(ScreenParams& params);

    PlayerList::Entry entries[PlayerList::kMaxEntries];
    i32 count = 0;
    UiMenuItem items[PlayerList::kMaxEntries + 1] = {};
    u32 chosen[2] = {};
    bool hasChosen = false;
    f32 fade = 0.0f;
};

class PlayerActionsScreen : public MenuScreen {
public:
    explicit PlayerActionsScreen(const char* name);
    ~PlayerActionsScreen() override;
    static PlayerActionsScreen* instance;

    void Enter(ScreenParams& params) override;
    void Tick(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;

    // Finds the rider again; false when it has left.
    bool Describe();

    u32 key[2] = {};
    PlayerList::Entry rider;
    char name[101] = {};
    i32 actions[3] = {};
    i32 actionCount = 0;
    UiMenuItem items[3] = {};
};
