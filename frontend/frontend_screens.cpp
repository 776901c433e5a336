#include "frontend/frontend_screens.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

#include "career/player_profiles.h"
#include "career/roster.h"
#include "core/memory/memory_context.h"
#include "core/shell/app.h"
#include "core/shell/log.h"
#include "core/text/format.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "frontend/chat_entry_screen.h"
#include "frontend/cheats_menu.h"
#include "frontend/credits_roll.h"
#include "frontend/extras_menu.h"
#include "frontend/challenge_description_screen.h"
#include "frontend/challenge_list_screen.h"
#include "frontend/frontend_background.h"
#include "frontend/frontend_flow.h"
#include "frontend/frontend_menus.h"
#include "frontend/locked_rewards_screen.h"
#include "frontend/minigames_menu.h"
#include "frontend/network_menu.h"
#include "net/ip_entry_screen.h"
#include "net/net_busy.h"
#include "frontend/race_start.h"
#include "frontend/race_transition.h"
#include "frontend/replay_list_screen.h"
#include "frontend/rider_select.h"
#include "frontend/setup_screen.h"
#include "frontend/sign_on_screen.h"
#include "frontend/track_select_screen.h"
#include "frontend/video_gallery.h"
#include "frontend/video_screen.h"
#include "frontend/screens/championship_completed.h"
#include "frontend/screens/championship_menu.h"
#include "frontend/screens/championship_results.h"
#include "frontend/screens/control_style.h"
#include "frontend/screens/create_rider.h"
#include "frontend/screens/lobby_screen.h"
#include "frontend/screens/network_options_menu.h"
#include "frontend/screens/network_session_screen.h"
#include "frontend/screens/player_list_screen.h"
#include "frontend/screens/race_options_menu.h"
#include "frontend/rules_editor.h"
#include "frontend/screens/distribute_credits.h"
#include "frontend/screens/status_map.h"
#include "frontend/sound_options_menu.h"
#include "ui/alert_screen.h"
#include "ui/bars.h"
#include "ui/draw_2d.h"
#include "ui/menu_screen.h"
#include "ui/popups.h"
#include "ui/safe_area.h"
#include "ui/shapes.h"
#include "ui/text_draw.h"
#include "ui/text_style.h"
#include "ui/ui_services.h"

namespace FrontendScreens {

namespace {

void* AllocFromLevel(size_t bytes) { return Mem::Alloc(bytes); }

// Indexed like kSlots. Null means not made yet or already forgotten, and CreateForRace relies on
// that to decide what to build.
Screen* g_slots[kSlotCount] = {};

// What each slot holds: its name and how it is made.
enum class Make { kMiniGames, kBackground, kMenu, kAlert, kMainMenu, kOptions, kGameMode, kLogo, kTransition, kPage, kPopup,
                  kSignOn, kSingleSetup, kArcadeSetup, kTimeTrialSetup, kTrackSelect, kCheats, kCredits, kExtras,
                  kNetwork, kRiderSelect, kEnumPopup, kStatusMap, kChampionshipMenu, kDistributeCredits,
                  kChampionshipResults, kChampionshipCompleted, kChallengeList, kChallengeDescription,
                  kReplayList, kVideo, kVideoGallery, kNetBusy, kAddress, kCreateRider,
                  kRulesEditor, kRaceOptions, kControlStyle, kChat, kPlayerList, kSession,
                  kLobby, kNetworkOptions, kPlayerActions, kLockedRewards };
struct SlotInfo {
    const char* name;
    Make make;
    i32 layer;
};
// A row's position is its slot number, so the order must match the slot constants, such as
// kCredits and kControlStyle. Too many rows fail to compile, but a missing one at the end would
// compile and leave a null name with the first Make value, kMiniGames.
constexpr SlotInfo kSlots[kSlotCount] = {
    {"Background", Make::kBackground, 0},
    {"Menu", Make::kMenu, 1},
    {"Sign On", Make::kSignOn, 1},
    {"Alert", Make::kAlert, 3},
    {"Track Selection", Make::kTrackSelect, 1},
    {"Main Menu", Make::kMainMenu, 1},
    {"Rider Selection", Make::kRiderSelect, 1},
    {"Options", Make::kOptions, 1},
    {"Number", Make::kPopup, 3},
    {"Choice", Make::kEnumPopup, 3},
    {"Cheats", Make::kCheats, 1},
    {"Race Rules", Make::kRulesEditor, 1},
    {"Text Entry", Make::kPopup, 3},
    {"Race Transition", Make::kTransition, 1},
    {"Credits", Make::kCredits, 1},
    {"Yes or No", Make::kPopup, 3},
    {"Single Race", Make::kSingleSetup, 1},
    {"Arcade", Make::kArcadeSetup, 1},
    {"Time Trial", Make::kTimeTrialSetup, 1},
    {"Create Rider", Make::kCreateRider, 1},
    {"Championship Map", Make::kStatusMap, 1},
    {"Extras", Make::kExtras, 1},
    {"Game Mode", Make::kGameMode, 1},
    {"Network", Make::kNetwork, 1},
    {"Championship", Make::kChampionshipMenu, 1},
    {"Distribute Credits", Make::kDistributeCredits, 1},
    {"Championship Results", Make::kChampionshipResults, 1},
    {"Replays", Make::kReplayList, 1},
    {"Challenges", Make::kChallengeList, 1},
    {"Challenge", Make::kChallengeDescription, 1},
    {"Logo", Make::kLogo, 2},
    {"Message", Make::kPage, 1},
    {"Players", Make::kPlayerList, 1},
    {"Session", Make::kSession, 1},
    {"Lobby", Make::kLobby, 1},
    {"Network Busy", Make::kNetBusy, 6},
    {"Video", Make::kVideo, 1},
    {"Race Options", Make::kRaceOptions, 1},
    {"Video Gallery", Make::kVideoGallery, 1},
    {"Mini-Games", Make::kMiniGames, 1},
    {"Locked Rewards", Make::kLockedRewards, 1},
    {"Championship Completed", Make::kChampionshipCompleted, 1},
    {"Save Warning", Make::kPopup, 3},
    {"Network Options", Make::kNetworkOptions, 1},
    {"Network Player", Make::kPlayerActions, 1},
    {"Address", Make::kAddress, 3},
    {"Control Style", Make::kControlStyle, 1},
    {"Chat", Make::kChat, 5},
};

// Constructs a T in place in memory from alloc. The name here serves only the log line;
// constructor arguments come separately, which is why some cases in MakeSlot pass s.name twice.
// Nothing is freed through delete: ForgetAll calls the destructor and the memory goes with its
// level.
template <typename T, typename... Args>
Screen* Create(const char* name, Args&&... args) {
    void* block = alloc(sizeof(T));
    if (!block) {
        // The log names the screen that did not fit, which the message below does not.
        Log::Printf("Frontend: no memory for the %s screen\n", name);
        App::FatalError("The game ran out of memory while building its menus.", 0);
    }
    return new (block) T(static_cast<Args&&>(args)...);
}

// Returns either a newly constructed screen or the address of a shared object. The caller stores
// the pointer without needing to know which, but ForgetAll must tell them apart again by kind.
Screen* MakeSlot(i32 slot) {
    const SlotInfo& s = kSlots[slot];
    switch (s.make) {
    case Make::kBackground: return Create<FrontendBackground>(s.name);
    case Make::kMenu: {
        Screen* menu = Create<MenuScreen>(s.name);
        // Create returns a plain Screen pointer, so the cast back is needed to reach InitFading;
        // it is valid because the object was made as a MenuScreen just above.
        static_cast<MenuScreen*>(menu)->InitFading();
        return menu;
    }
    case Make::kMainMenu: return Create<MainMenuScreen>(s.name);
    case Make::kGameMode: return Create<GameModeMenuScreen>(s.name);
    case Make::kMiniGames: return Create<MiniGamesMenu>(s.name);
    case Make::kLogo: return Create<FrontendLogoScreen>(s.name);
    case Make::kSignOn: return Create<SignOnScreen>(s.name);
    case Make::kSingleSetup: return Create<SingleRaceSetupScreen>(s.name);
    case Make::kArcadeSetup: return Create<ArcadeSetupScreen>(s.name);
    case Make::kTimeTrialSetup: return Create<TimeTrialSetupScreen>(s.name);
    case Make::kTransition: return Create<RaceTransitionScreen>(s.name);
    case Make::kTrackSelect: return Create<TrackSelectScreen>(s.name);
    case Make::kCheats: return Create<CheatsMenu>(s.name);
    case Make::kCredits: return Create<CreditsRoll>(s.name);
    case Make::kExtras: return Create<ExtrasMenu>(s.name);
    case Make::kNetwork: return Create<NetworkMenu>(s.name);
    case Make::kRiderSelect: return Create<RiderSelectScreen>(s.name);
    case Make::kChallengeList: return Create<ChallengeListScreen>(s.name);
    case Make::kChallengeDescription: return Create<ChallengeDescriptionScreen>(s.name);
    case Make::kReplayList: return Create<ReplayListScreen>(s.name);
    case Make::kVideo: return Create<FullScreenVideoScreen>(s.name);
    case Make::kVideoGallery: return Create<VideoGalleryScreen>(s.name);
    case Make::kLockedRewards: return Create<LockedRewardsScreen>(s.name);
    case Make::kNetBusy: return Create<NetBusyIcon>(s.name);
    case Make::kAddress: return Create<IpEntryScreen>(s.name);
    // The shared class objects of the toolkit and the options page.
    case Make::kAlert: {
        // The shared object outlives the memory level, so its fading is set up again whenever the
        // slot is made rather than once in a constructor.
        AlertScreen::Get().InitFading();
        return &AlertScreen::Get();
    }
    case Make::kOptions: {
        SoundOptionsMenu::InitScreens();
        return &OptionsMenu::Get();
    }
    // The career's screens.
    case Make::kStatusMap: return Create<StatusMapScreen>(s.name);
    case Make::kChampionshipMenu: return Create<ChampionshipMenuScreen>(s.name);
    case Make::kDistributeCredits: return Create<DistributeCreditsScreen>(s.name);
    case Make::kChampionshipResults: return Create<ChampionshipResultsScreen>(s.name);
    case Make::kChampionshipCompleted: return Create<ChampionshipCompletedScreen>(s.name);
    case Make::kEnumPopup: {
        EnumPopup::Get().InitFading();
        return &EnumPopup::Get();
    }
    case Make::kCreateRider: return Create<CreateRider>(s.name, s.name);
    case Make::kRulesEditor: return Create<RulesEditor::EditorScreen>(s.name, s.name);
    case Make::kRaceOptions: return Create<RaceOptionsMenu>(s.name, s.name);
    case Make::kControlStyle: return Create<ControlStyleScreen>(s.name, s.name);
    case Make::kChat: return Create<ChatEntryScreen>(s.name, s.name);
    case Make::kPlayerList: return Create<PlayerListScreen>(s.name, s.name);
    case Make::kSession: return Create<NetSessionScreen>(s.name, s.name);
    case Make::kLobby: return Create<LobbyScreen>(s.name, s.name);
    case Make::kNetworkOptions: return Create<NetworkOptionsMenu>(s.name, s.name);
    case Make::kPlayerActions: return Create<PlayerActionsScreen>(s.name, s.name);
    // Both kinds build the same class. The row's layer decides the look: "Message" on layer 1
    // becomes a full page, while "Number" on layer 3 becomes a small window.
    case Make::kPage:
    case Make::kPopup: return Create<StandInScreen>(s.name, "StandIn", s.name, s.layer);
    }
    // Every present enumerator returns above. A new Make value without a case would end here and
    // leave its slot empty.
    return nullptr;
}

}  // namespace

// Where Create gets its memory. A replacement must return blocks aligned for any screen class and
// must reclaim them itself, since ForgetAll only runs destructors.
AllocFn alloc = AllocFromLevel;

// Overwrites every slot without looking at what it held, so screens from an earlier level must
// have been forgotten first.
void CreateAll() {
    for (i32 i = 0; i < kSlotCount; ++i) g_slots[i] = MakeSlot(i);
    // The screens go with the mode's memory level.
    Mem::MainContext().AddReleaseCallback([](void*) { ForgetAll(); }, nullptr);
}

// Makes just the two screens listed, keeping any that already exist. The first call on empty slots
// builds both and registers one callback; a second call in the same level finds both filled and
// registers none.
void CreateForRace() {
    bool made = false;
    for (const i32 slot : {i32(kCredits), i32(kControlStyle)}) {
        if (g_slots[slot]) continue;
        g_slots[slot] = MakeSlot(slot);
        made = true;
    }
    if (made) Mem::MainContext().AddReleaseCallback([](void*) { ForgetAll(); }, nullptr);
}

// Calling this twice is harmless, because the first pass leaves every slot null. All slots are
// cleared, whether CreateAll or CreateForRace filled them.
void ForgetAll() {
    // The screens made here hold lists and strings of their own: each is
    // destroyed before its memory goes. The toolkit's shared screens stay.
    for (i32 i = 0; i < kSlotCount; ++i) {
        const Make m = kSlots[i].make;
        // This list must match the cases in MakeSlot that return a Get() object. A shared kind
        // left out would have its destructor run here while the object is still in use elsewhere.
        const bool shared = m == Make::kAlert || m == Make::kOptions || m == Make::kEnumPopup;
        // The explicit call pairs with the placement new in Create. It goes through the base
        // class, so the destructor has to be virtual for a derived screen's own lists and strings
        // to be released.
        if (g_slots[i] && !shared) g_slots[i]->~Screen();
        g_slots[i] = nullptr;
    }
}

// Null covers both a number out of range and a slot with no screen at present, so callers have to
// check the result.
Screen* Get(i32 slot) { return slot >= 0 && slot < kSlotCount ? g_slots[slot] : nullptr; }

// Reads the constant table, not the screens, so a name is available even before the slot is made.
const char* Name(i32 slot) { return slot >= 0 && slot < kSlotCount ? kSlots[slot].name : ""; }

}  // namespace FrontendScreens

// Layer 1 selects the page form with the standard fading; any other layer gets the pop-up form,
// whose fade in and fade out have equal length. Draw makes the same test on the layer, so the two
// must agree.
StandInScreen::StandInScreen(const char* name, const char* title, i32 layer)
    : FadingScreen(name, layer, layer == 1 ? 3u : 1u), title(title) {
    if (layer == 1) {
        InitFading();
    } else {
        fadeInFrames = fadeOutFrames = FadeFrames(8.0f);
    }
}

// Confirm is tested first, so an event carrying both bits counts as confirm. It is consumed
// without a result, leaving back as the one input that asks to leave.
i32 StandInScreen::Input(ScreenParams&, u32 event) {
    if (event & ScreenEvent::kConfirm) return 0;
    if (event & ScreenEvent::kBack) return ScreenResult::kBack;
    return ScreenResult::kNotHandled;
}

void StandInScreen::Draw(ScreenParams&, f32 transition, bool) {
    if (layer == 1) {
        Ui::DrawFadeBox(title, transition);
        return;
    }
    // A pop-up: a window in the middle with the title.
    const f32 a = 1.0f - std::fabs(transition);
    // Opacity is full at transition 0 and falls equally either way: at 0.5 or -0.5, a is 0.5 and
    // the alpha 115. The clamp keeps a transition beyond 1 from converting a negative number to
    // u8.
    const Colour body{20, 20, 24, u8(230.0f * (a > 0.0f ? a : 0.0f))};
    UiRect::Draw(Vec2{0.3f, 0.3f}, Vec2{0.7f, 0.45f}, body, 0);
    // The point is the middle of the window, halfway between 0.3 and 0.7 across and between 0.3
    // and 0.45 down. Reusing body.a makes the title fade together with its window.
    UiText::DrawLine(Vec2{0.5f, 0.375f}, TextStyle::Sized(18.0f, Colour{255, 255, 255, body.a}), title, 64);
}
