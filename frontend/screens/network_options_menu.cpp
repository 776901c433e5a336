/*
 * Offers the network options that fit the player's present role, rebuilding the list on entry, on
 * each tick and on each input, so a change of host or session shows up at once. Show stores the
 * player in the single instance and puts it on the screen stack. Rebuild turns the entries that
 * apply into menu items, and Input maps the selected row back to its entry through the same array.
 * Done and the points reset are handled here; the other entries go to the functions installed in
 * open.
 */
#include "frontend/screens/network_options_menu.h"

#include <cstdio>

#include "career/player_profiles.h"
#include "core/shell/log.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "net/net.h"
#include "net/net_direct_session.h"
#include "net/net_game_session.h"
#include "net/net_machine.h"
#include "ui/alert_screen.h"
#include "ui/screen_stack.h"

namespace {

// Indexed by Entry value, so the order here must follow the enum.
constexpr TextId kNoEntryTexts[NetworkOptions::kEntryCount] = {
    TextIds::Lobby::kOptPlayers, TextIds::Lobby::kOptRules,   TextIds::Lobby::kOptRider,
    TextIds::Lobby::kOptControls, TextIds::Lobby::kOptCreateRider, TextIds::Lobby::kOptCredits,
    TextIds::Lobby::kOptTrack,   TextIds::Lobby::kOptResetPoints, TextIds::Lobby::kOptDone};

void NoNothing(i32) {}
bool NoNoCreatedRider(i32) { return false; }

// The alert answers with the row's index and the reset runs on answer 0, so Yes must stay first.
UiMenuItem g_noYesNo[3] = {{UiMenuFlag::kTextId, TextIds::kYes, 0}, {UiMenuFlag::kTextId, TextIds::kNo, 0}, {}};

}  // namespace

namespace NetworkOptions {

// Each slot starts on a function that does nothing, so Input can call one before the flow has
// installed it.
void (*open[kEntryCount])(i32) = {NoNothing, NoNothing, NoNothing, NoNothing, NoNothing, NoNothing, NoNothing, NoNothing, NoNothing};
bool (*ridesCreatedRider)(i32) = NoNoCreatedRider;

// out needs room for kEntryCount values. A client without a created rider gets kRider, kControls
// and kDone, so 3; a host outside the direct session without one gets 6.
i32 Entries(bool host, bool directHost, bool createdRider, i32* out) {
    i32 n = 0;
    if (directHost) out[n++] = kPlayers;
    if (host) out[n++] = kRules;
    out[n++] = kRider;
    out[n++] = kControls;
    if (createdRider) {
        out[n++] = kCreateRider;
        out[n++] = kCredits;
    }
    if (host) {
        out[n++] = kTrack;
        out[n++] = kResetPoints;
    }
    out[n++] = kDone;
    return n;
}

// The player is stored before the screen is shown, because Rebuild reads it for the title and the
// created rider's entries.
void Show(i32 player) {
    if (!NetworkOptionsMenu::instance) return;
    NetworkOptionsMenu::instance->player = player;
    ScreenParams params;
    params.SetInt(MenuScreen::kFlags, i32(MenuScreen::kCallerFlags));
    Log::Printf("NetworkOptions: shown for player %d\n", player);
    ScreenStack::ShowScreen(NetworkOptionsMenu::instance, nullptr, params, player, 1, true);
}

void ResetPoints() {
    NetGameSession* s = Net::Program().current;
    // Tested again here because the session may have ended or changed host while the question was
    // up.
    if (!s || !s->session.isHost) return;
    for (int i = 0; i < s->session.playerCount; ++i)
        for (NetRider& r : s->session.players[i]->riders) r.points = 0;
    for (NetRiderRecord& r : s->session.records) r.points = 0;
    Log::Printf("NetworkOptions: every rider's points reset\n");
}

}  // namespace NetworkOptions

NetworkOptionsMenu* NetworkOptionsMenu::instance = nullptr;

NetworkOptionsMenu::~NetworkOptionsMenu() {
    if (instance == this) instance = nullptr;
}

NetworkOptionsMenu::NetworkOptionsMenu(const char* name) : MenuScreen(name) {
    InitFading();
    instance = this;
}

// The parameters receive pointers to this object's title and items, so both must stay members.
// ridesCreatedRider gets the player unchecked, and that is -1 while the menu belongs to nobody.
void NetworkOptionsMenu::Rebuild(ScreenParams& params) {
    const NetGameSession* s = Net::Program().current;
    const bool host = s && s->session.active && s->session.isHost;
    const bool directHost = host && s == &Net::Direct();
    count = NetworkOptions::Entries(host, directHost, NetworkOptions::ridesCreatedRider(player), entries);
    for (i32 i = 0; i < count; ++i) items[i] = {UiMenuFlag::kTextId, kNoEntryTexts[entries[i]], 0};
    // An empty item ends the list; the array has one place more than there are entries for it.
    items[count] = {};
    const char* base = Text::Lookup(TextIds::Lobby::kOptionsTitle);
    if (PlayerProfiles::activeCount > 1 && player >= 0 && player < PlayerProfiles::kCount) {
        std::snprintf(title, sizeof title, "%s (%s)", base, PlayerProfiles::Get(player).record.name);
    } else {
        std::snprintf(title, sizeof title, "%s", base);
    }
    params.SetPointer(kTitle, title);
    params.SetPointer(kItems, items);
}

void NetworkOptionsMenu::Enter(ScreenParams& params) {
    Rebuild(params);
    params.SetInt(kSelection, 0);
    params.SetFloat(kScroll, 0.0f);
}

void NetworkOptionsMenu::Tick(ScreenParams& params) {
    Rebuild(params);
    MenuScreen::Tick(params);
}

i32 NetworkOptionsMenu::Input(ScreenParams& params, u32 event) {
    Rebuild(params);
    if (event & ScreenEvent::kBack) {
        player = -1;
        ScreenStack::SetCurrentPlayer(-1);
        ScreenStack::Back(1);
        return ScreenResult::kBack;
    }
    i32 selection = params.Int(kSelection);
    if (UiMenu::HandleInput(items, selection, params.Float(kScroll), event, false)) params.SetInt(kSelection, selection);
    // The list may have shrunk since the selection was stored, so a row past the end is ignored.
    if (!(event & ScreenEvent::kConfirm) || selection < 0 || selection >= count) return ScreenResult::kNotHandled;
    const i32 entry = entries[selection];
    Log::Printf("NetworkOptions: entry %d chosen\n", entry);
    if (entry == NetworkOptions::kDone) {
        player = -1;
        ScreenStack::SetCurrentPlayer(-1);
        ScreenStack::Back(1);
        return 0;
    }
    if (entry == NetworkOptions::kResetPoints) {
        ScreenStack::AlertText text;
        text.format = Text::Lookup(TextIds::Lobby::kOptResetQuestion);
        ScreenStack::AlertMenu menu;
        menu.items = g_noYesNo;
        menu.flags = ScreenStack::kAlertBackAllowed | 1u;
        ScreenStack::ShowAlert(text, menu,
                               [](ScreenParams*, i32 answer) {
                                   if (answer == 0) NetworkOptions::ResetPoints();
                               },
                               ScreenStack::kDefaultLayer, -1, 0, 0);
        return 0;
    }
    NetworkOptions::open[entry](player);
    return 0;
}
