#include "frontend/frontend_screens.h"

#include <cmath>
#include <new>

#include "core/memory/memory_context.h"
#include "core/shell/app.h"
#include "core/shell/log.h"
#include "frontend/challenge_description_screen.h"
#include "frontend/challenge_list_screen.h"
#include "frontend/frontend_background.h"
#include "frontend/frontend_menus.h"
#include "frontend/sound_options_menu.h"
#include "ui/alert_screen.h"
#include "ui/bars.h"
#include "ui/draw_2d.h"
#include "ui/menu_screen.h"
#include "ui/safe_area.h"
#include "ui/shapes.h"
#include "ui/text_draw.h"
#include "ui/text_style.h"

namespace FrontendScreens {

namespace {

void* AllocFromLevel(size_t bytes) { return Mem::Alloc(bytes); }

Screen* g_slots[kSlotCount] = {};

// What each slot holds: its name and how it is made.
enum class Make { kBackground, kMenu, kAlert, kMainMenu, kOptions, kGameMode, kLogo, kTransition, kPage, kSetup,
                  kPopup, kChallengeList, kChallengeDescription };
struct SlotInfo {
    const char* name;
    Make make;
    i32 layer;
};
constexpr SlotInfo kSlots[kSlotCount] = {
    {"Background", Make::kBackground, 0},
    {"Menu", Make::kMenu, 1},
    {"Sign On", Make::kPage, 1},
    {"Alert", Make::kAlert, 3},
    {"Track Selection", Make::kPage, 1},
    {"Main Menu", Make::kMainMenu, 1},
    {"Rider Selection", Make::kPage, 1},
    {"Options", Make::kOptions, 1},
    {"Number", Make::kPopup, 3},
    {"Choice", Make::kPopup, 3},
    {"Cheats", Make::kPage, 1},
    {"Race Rules", Make::kPage, 1},
    {"Text Entry", Make::kPopup, 3},
    {"Race Transition", Make::kTransition, 1},
    {"Credits", Make::kPage, 1},
    {"Yes or No", Make::kPopup, 3},
    {"Single Race", Make::kSetup, 1},
    {"Arcade", Make::kSetup, 1},
    {"Time Trial", Make::kSetup, 1},
    {"Create Rider", Make::kPage, 1},
    {"Championship Map", Make::kPage, 1},
    {"Extras", Make::kPage, 1},
    {"Game Mode", Make::kGameMode, 1},
    {"Network", Make::kPage, 1},
    {"Championship", Make::kPage, 1},
    {"Distribute Credits", Make::kPage, 1},
    {"Championship Results", Make::kPage, 1},
    {"Replays", Make::kPopup, 3},
    {"Challenges", Make::kChallengeList, 1},
    {"Challenge", Make::kChallengeDescription, 1},
    {"Logo", Make::kLogo, 2},
    {"Message", Make::kPage, 1},
    {"Players", Make::kPage, 1},
    {"Session", Make::kPage, 1},
    {"Lobby", Make::kPage, 1},
    {"Network Busy", Make::kPopup, 6},
    {"Video", Make::kPage, 1},
    {"Race Options", Make::kPage, 1},
    {"Video Gallery", Make::kPage, 1},
    {"Mini-Games", Make::kPage, 1},
    {"Locked Rewards", Make::kPage, 1},
    {"Championship Completed", Make::kPage, 1},
    {"Save Warning", Make::kPopup, 3},
    {"Network Options", Make::kPage, 1},
    {"Network Player", Make::kPage, 1},
    {"Address", Make::kPopup, 3},
    {"Control Style", Make::kPage, 1},
    {"Chat", Make::kPopup, 5},
};

template <typename T, typename... Args>
Screen* Create(const char* name, Args&&... args) {
    void* block = alloc(sizeof(T));
    if (!block) {
        Log::Printf("Frontend: no memory for the %s screen\n", name);
        App::FatalError("The game ran out of memory while building its menus.", 0);
    }
    return new (block) T(static_cast<Args&&>(args)...);
}

Screen* MakeSlot(i32 slot) {
    const SlotInfo& s = kSlots[slot];
    switch (s.make) {
    case Make::kBackground: return Create<FrontendBackground>(s.name);
    case Make::kMenu: {
        Screen* menu = Create<MenuScreen>(s.name);
        static_cast<MenuScreen*>(menu)->InitFading();
        return menu;
    }
    case Make::kMainMenu: return Create<MainMenuScreen>(s.name);
    case Make::kGameMode: return Create<GameModeMenuScreen>(s.name);
    case Make::kLogo: return Create<FrontendLogoScreen>(s.name);
    case Make::kTransition: return Create<TransitionStandIn>(s.name);
    case Make::kChallengeList: return Create<ChallengeListScreen>(s.name);
    case Make::kChallengeDescription: return Create<ChallengeDescriptionScreen>(s.name);
    // The shared class objects of the toolkit and the options page.
    case Make::kAlert: {
        AlertScreen::Get().InitFading();
        return &AlertScreen::Get();
    }
    case Make::kOptions: {
        SoundOptionsMenu::InitScreens();
        return &OptionsMenu::Get();
    }
    case Make::kPage:
    case Make::kPopup: return Create<StandInScreen>(s.name, "StandIn", s.name, s.layer);
    case Make::kSetup: {
        Screen* screen = Create<StandInScreen>(s.name, "SetupStandIn", s.name, s.layer);
        static_cast<StandInScreen*>(screen)->moreOptions = true;
        return screen;
    }
    }
    return nullptr;
}

}  // namespace

AllocFn alloc = AllocFromLevel;

void CreateAll() {
    for (i32 i = 0; i < kSlotCount; ++i) g_slots[i] = MakeSlot(i);
}

void ForgetAll() {
    for (Screen*& s : g_slots) s = nullptr;
}

Screen* Get(i32 slot) { return slot >= 0 && slot < kSlotCount ? g_slots[slot] : nullptr; }

const char* Name(i32 slot) { return slot >= 0 && slot < kSlotCount ? kSlots[slot].name : ""; }

}  // namespace FrontendScreens

StandInScreen::StandInScreen(const char* name, const char* title, i32 layer)
    : FadingScreen(name, layer, layer == 1 ? 3u : 1u), title(title) {
    if (layer == 1) {
        InitFading();
    } else {
        fadeInFrames = fadeOutFrames = FadeFrames(8.0f);
    }
}

i32 StandInScreen::Input(ScreenParams&, u32 event) {
    if (event & ScreenEvent::kConfirm) return 0;
    if (event & ScreenEvent::kBack) return ScreenResult::kBack;
    if (moreOptions && (event & ScreenEvent::kThird)) return 100;
    return ScreenResult::kNotHandled;
}

void StandInScreen::Draw(ScreenParams&, f32 transition, bool) {
    if (layer == 1) {
        Ui::DrawFadeBox(title, transition);
        return;
    }
    // A pop-up: a window in the middle with the title.
    const f32 a = 1.0f - std::fabs(transition);
    const Colour body{20, 20, 24, u8(230.0f * (a > 0.0f ? a : 0.0f))};
    UiRect::Draw(Vec2{0.3f, 0.3f}, Vec2{0.7f, 0.45f}, body, 0);
    UiText::DrawLine(Vec2{0.5f, 0.375f}, TextStyle::Sized(18.0f, Colour{255, 255, 255, body.a}), title, 64);
}

TransitionStandIn::TransitionStandIn() : Screen("RaceTransition", 1, 7, FadeFrames(20.0f), 0) {}

void TransitionStandIn::Enter(ScreenParams&) { steps = 0; }

void TransitionStandIn::Tick(ScreenParams&) { ++steps; }

i32 TransitionStandIn::Input(ScreenParams&, u32) {
    return steps >= kHoldSteps ? ScreenResult::kClose : ScreenResult::kNotHandled;
}

void TransitionStandIn::Draw(ScreenParams&, f32 transition, bool) {
    const f32 a = 1.0f - std::fabs(transition);
    UiRect::Draw(Vec2{-1.0f, 0.0f}, Vec2{2.0f, 0.75f}, Colour{0, 0, 0, u8(255.0f * (a > 0.0f ? a : 0.0f))}, 0);
}
