/*
 * Lists the ways into a network or split-screen session and keeps the rows' availability up to
 * date. Entering the menu ends a running session and opens or greys the split-screen row by the
 * number of connected pads. While a session is active, Input handles nothing but ending it.
 */
#include "frontend/network_menu.h"

#include "core/input/pads.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/shell/log.h"
#include "net/net.h"
#include "net/net_game_session.h"
#include "net/net_machine.h"
#include "net/net_race.h"

namespace {

constexpr i32 kNetPads = 4;
constexpr u32 kNetMenuFlags = 112;
constexpr u32 kNetOff = UiMenuFlag::kUnselectable | UiMenuFlag::kDimmed;

UiMenuItem g_netItems[NetworkMenu::kCount + 1] = {
    {UiMenuFlag::kTextId, TextIds::Fe::kNetJoinAddress, 0},  {UiMenuFlag::kTextId, TextIds::Fe::kNetFindLan, 0},
    {UiMenuFlag::kTextId, TextIds::Fe::kNetHostLan, 0},      {UiMenuFlag::kTextId, TextIds::Fe::kNetHostInternet, 0},
    {UiMenuFlag::kTextId, TextIds::Fe::kNetSplitScreen, 0},  {},
};

bool NetPadConnected(i32 pad) {
    const Pad* p = Pads::Get(pad);
    return p && p->IsConnected();
}

// Clears only the unselectable bit, so a dimmed look would stay. Both Enter and Tick call it,
// which keeps these rows open while the menu ticks.
void NetOpenFirstThree() {
    for (i32 i = 0; i < 3; ++i) g_netItems[i].flags &= ~UiMenuFlag::kUnselectable;
}

// A button while a session runs ends it: a client tells its host it
// leaves, a host tells every client the session is closed.
void NetEndSession() {
    if (NetGameSession* s = Net::Program().current) {
        Log::Printf("NetworkMenu: ending the session\n");
        s->End(nullptr);
    }
}

}  // namespace

// Enter calls through this pointer without a test, so it must hold a function.
bool (*NetworkMenu::padConnected)(i32 pad) = NetPadConnected;

NetworkMenu::NetworkMenu() : MenuScreen("NetworkMenu") { InitFading(); }

ScreenParams NetworkMenu::Params(i32 selection) {
    return MenuScreen::Params(Text::Lookup(TextIds::Fe::kNetworkTitle), g_netItems, nullptr, selection, kNetMenuFlags);
}

const UiMenuItem* NetworkMenu::Items() { return g_netItems; }

void NetworkMenu::Enter(ScreenParams& params) {
    NetOpenFirstThree();
    // Coming here leaves the session that runs.
    NetEndSession();
    i32 connected = 0;
    for (i32 pad = 0; pad < kNetPads; ++pad) connected += padConnected(pad) ? 1 : 0;
    // Split screen needs two pads. They are counted on entry only, so the row keeps this state
    // until the menu is entered again.
    if (connected < 2) {
        g_netItems[kSplitScreen].flags |= kNetOff;
    } else {
        g_netItems[kSplitScreen].flags &= ~kNetOff;
    }
    // Comes last so that the selection is checked against the flags just set.
    params.SetInt(kSelection, UiMenu::FixSelection(g_netItems, params.Int(kSelection)));
}

void NetworkMenu::Tick(ScreenParams& params) {
    NetOpenFirstThree();
    MenuScreen::Tick(params);
}

i32 NetworkMenu::Input(ScreenParams& params, u32 event) {
    if (NetRace::SessionActive()) {
        // The event stops here, so the button that ends the session does not also choose a row.
        if (event & (ScreenEvent::kConfirm | ScreenEvent::kBack | ScreenEvent::kThird)) NetEndSession();
        return ScreenResult::kNotHandled;
    }
    return MenuScreen::Input(params, event);
}
