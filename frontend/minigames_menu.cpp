/*
 * Offers the unlockable extras as menu rows and starts the chosen one. Enter sets the locked look
 * of each row in the shared g_items table from the current player's progress, Input turns a choice
 * into a result, and StartGame maps that result to the mode's three functions. Input refuses
 * locked rows and sets the cupid level, so it has to run before StartGame. Draw adds a hint box
 * beside the list while a locked row is selected.
 */
#include "frontend/minigames_menu.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "career/player_profiles.h"
#include "career/progress.h"
#include "career/unlockables.h"
#include "core/shell/log.h"
#include "core/shell/main_loop.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "frontend/frontend_state.h"
#include "minigames/minigame_modes.h"
#include "minigames/speed_mode.h"
#include "ui/safe_area.h"
#include "ui/shapes.h"
#include "ui/text_draw.h"

i32 MiniGamesMenu::rememberedSelection = 0;
i32 MiniGamesMenu::rememberedResult = -1;

namespace {

constexpr u32 kLocked = UiMenuFlag::kDimmed;
constexpr u32 kConfirmPrompt = 16;

// The row index doubles as the Item value, the text id offset and the extra's number in the
// progress record, so the order here must follow the enum.
UiMenuItem g_items[MiniGamesMenu::kCount + 1] = {
    {UiMenuFlag::kTextId, TextIds::kExtraNameFirst + 0, 0}, {UiMenuFlag::kTextId, TextIds::kExtraNameFirst + 1, 0},
    {UiMenuFlag::kTextId, TextIds::kExtraNameFirst + 2, 0}, {UiMenuFlag::kTextId, TextIds::kExtraNameFirst + 3, 0},
    {UiMenuFlag::kTextId, TextIds::kExtraNameFirst + 4, 0}, {UiMenuFlag::kTextId, TextIds::kExtraNameFirst + 5, 0},
    {},
};

// With nobody signed on, profile 0 stands in, so the lock tests still have a record to read.
const PlayerProfile& Current() {
    return PlayerProfiles::Get(PlayerProfiles::activeCount > 0 ? PlayerProfiles::active[0] : 0);
}

void EnterMode(MainLoop::ModeFn init, MainLoop::ModeFn update, MainLoop::ModeFn render) {
    if (MainLoop::requestMode) MainLoop::requestMode(init, update, render);
}

}  // namespace

MiniGamesMenu::MiniGamesMenu() : MenuScreen("MiniGamesMenu") { InitFading(); }

ScreenParams MiniGamesMenu::Params() {
    const i32 first = Frontend::returnState == Frontend::kReturnMiniGames ? rememberedSelection : 0;
    return MenuScreen::Params(Text::Lookup(TextIds::Fe::kMiniGames), g_items, nullptr, first, kCallerFlags);
}

const UiMenuItem* MiniGamesMenu::Items() { return g_items; }

bool MiniGamesMenu::Unlocked(i32 item) {
    // The range test comes first, so TestExtra is reached only with an index from 0 to 5.
    return item >= 0 && item < kCount && Progress::TestExtra(Current().record.progress, item);
}

bool MiniGamesMenu::AnyUnlocked() {
    for (i32 item = 0; item < kCount; ++item) {
        if (Unlocked(item)) return true;
    }
    return false;
}

const char* MiniGamesMenu::Hint(i32 item) {
    // The text lives in one static string: the returned pointer holds only until the next call,
    // and clearing it first gives "" when no unlockable rewards this item.
    static std::string hint;
    hint.clear();
    for (i32 i = 0; i < Unlockables::Count(); ++i) {
        const UnlockableItem* u = Unlockables::Item(i);
        if (u && u->rewardKind == RewardKind::kExtra && u->rewardParam == item) {
            hint = u->Describe(true);
            break;
        }
    }
    return hint.c_str();
}

bool MiniGamesMenu::StartGame(i32 item) {
    switch (item) {
    case kSpeed: EnterMode(SpeedGame::Init, SpeedGame::Update, SpeedGame::Render); return true;
    case kPinball: EnterMode(PinballGame::Init, PinballGame::Update, PinballGame::Render); return true;
    case kFish: EnterMode(FishGame::Init, FishGame::Update, FishGame::Render); return true;
    case kCupid1:
    case kCupid2:
    // The three cupid rows share one mode; which level it plays comes from CupidGame::level, set
    // in Input.
    case kCupid3: EnterMode(CupidGame::Init, CupidGame::Update, CupidGame::Render); return true;
    default: return false;
    }
}

void MiniGamesMenu::Enter(ScreenParams& params) {
    bool any = false;
    for (i32 i = 0; i < kCount; ++i) {
        if (Unlocked(i)) {
            // The table outlives the screen, so both branches write the flag; otherwise a lock
            // from an earlier visit or another player would stay.
            g_items[i].flags &= ~kLocked;
            any = true;
        } else {
            g_items[i].flags |= kLocked;
        }
    }
    u32 flags = u32(params.Int(kFlags));
    // Only the prompt's bit goes, and only when every row is locked; the caller's other flags are
    // kept.
    if (!any) flags &= ~kConfirmPrompt;
    params.SetInt(kFlags, i32(flags));
}

i32 MiniGamesMenu::Input(ScreenParams& params, u32 event) {
    const i32 result = MenuScreen::Input(params, event);
    // Read after the base class has handled the event, and before the lock test, so a locked row
    // is remembered too.
    rememberedSelection = params.Int(kSelection);
    if (result >= 0 && result < kCount) {
        if (!Unlocked(result)) return ScreenResult::kNotHandled;
        // The level counts from 0, so kCupid2 gives 4 - 3 = 1.
        if (result >= kCupid1) CupidGame::level = result - kCupid1;
        rememberedResult = result;
        Frontend::returnState = Frontend::kReturnMiniGames;
        Log::Printf("Frontend: mini-game %d\n", int(result));
    }
    return result;
}

f32 MiniGamesMenu::HintAlpha(f32 transition) {
    // Fading in (below 0) or out alike.
    return std::clamp(1.0f - std::fabs(transition), 0.0f, 1.0f);
}

void MiniGamesMenu::Draw(ScreenParams& params, f32 transition, bool isTop) {
    MenuScreen::Draw(params, transition, isTop);
    const i32 selected = params.Int(kSelection);
    // Unlocked is also false for an index outside the list, so the range needs its own test before
    // Hint is asked.
    if (Unlocked(selected) || selected < 0 || selected >= kCount) return;
    const char* hint = Hint(selected);
    if (!hint[0]) return;
    const f32 alpha = HintAlpha(transition);
    const f32 right = UiSafeArea::Right(false) - 0.02f;
    const f32 left = right - 0.66f;
    const f32 middle = (UiSafeArea::Top() + UiSafeArea::Bottom()) * 0.5f;
    const Vec2 topLeft{left, middle - 0.08f}, bottomRight{right, middle + 0.08f};
    // Box and text fade together: at a transition of 0.5 the box alpha is 25 and the text alpha
    // 127.
    UiRect::Draw(topLeft, bottomRight, Colour{255, 255, 255, u8(255.0f * 0.2f * alpha)}, 0);
    TextStyle style = TextStyle::Size(14.0f);
    style.colour.a = u8(255.0f * alpha);
    UiText::Draw(Vec2{left + 0.02f, middle - 0.06f}, Vec2{right - 0.02f, middle + 0.06f}, style, hint,
                 UiText::kWrap | UiText::kMiddleCentre);
}
