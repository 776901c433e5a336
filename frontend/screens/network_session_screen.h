// The network session screen: the sessions the LAN search found (the
// host's name and address), each joined by choosing it, and a last entry
// that hosts a new session; with none found, a box saying so fades in over
// a two-entry menu that hosts or searches again. The race set-up panel
// shows beside the list.
//
// Parameter words as the menu screen's: 0 the title, 1 the items, 6 the
// selection, 12 the scroll.
#pragma once

#include "core/types.h"
#include "ui/menu.h"
#include "ui/menu_screen.h"

class NetSessionScreen : public MenuScreen {
public:
    static constexpr i32 kMaxEntries = 27;

    explicit NetSessionScreen(const char* name);
    ~NetSessionScreen() override;
    static ScreenParams Params();

    void Enter(ScreenParams& params) override;
    void Tick(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;

    // The search's completion: a shown session screen starts its fade and
    // scroll again from 0.
    static void OnSearchDone();
    // Builds the entries from the direct session's finds; returns how many
    // sessions were found.
    i32 Rebuild();

    // What choosing does (the flow installs them; tests replace them).
    static void (*host)();
    static void (*join)(i32 index);
    static void (*search)();

    UiMenuItem items[kMaxEntries + 1] = {};
    UiMenuItem fixed[3] = {};
    char texts[kMaxEntries][112] = {};
    i32 found = 0;
    f32 fade = 0.0f;
    ScreenParams* shown = nullptr;

    static NetSessionScreen* instance;
};
