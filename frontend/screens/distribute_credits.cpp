/*
 * Runs a screen that trades points between one pool and four ratings, worked on as local copies
 * until the player leaves. Enter copies the ratings out of the bound season's statistics and
 * recounts the pool, Input moves one point per press, and the exits write either the edited or the
 * original ratings back. Left and right keep the sum of the pool and the four values constant, and
 * leaving with edits needs the pool at exactly 0. Draw reads the same members and changes none of
 * them.
 */
#include "frontend/screens/distribute_credits.h"

#include <algorithm>
#include <cstdio>

#include "career/roster.h"
#include "career/season_rounds.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"
#include "ui/button_prompts.h"
#include "ui/menu_screen.h"
#include "ui/safe_area.h"
#include "ui/shapes.h"
#include "ui/text_draw.h"
#include "ui/text_style.h"
#include "ui/ui_services.h"

namespace distribute_credits {

// The variable's own name is pasted into the tweak's path, so menu_x is registered as
// frontend/distribute_credits_screen/menu_x; renaming a variable here also renames its tweak.
#define CREDITS_VAR(name, def, lo, hi) TweakFloat name("frontend/distribute_credits_screen/" #name, def, lo, hi)
CREDITS_VAR(menu_x, 0.0957f, 0.0f, 1.0f);
CREDITS_VAR(menu_y, 0.1743f, 0.0f, 1.0f);
CREDITS_VAR(menu_width, 0.8436f, 0.0f, 1.0f);
CREDITS_VAR(menu_size, 0.0545f, 0.0f, 0.1f);
CREDITS_VAR(text_x, 0.0185f, 0.0f, 1.0f);
CREDITS_VAR(text_y, 0.0509f, 0.0f, 1.0f);
CREDITS_VAR(text_ygap, 0.0432f, 0.0f, 1.0f);
CREDITS_VAR(text_size, 21.95f, 10.0f, 30.0f);
CREDITS_VAR(bar_x, 0.3f, 0.0f, 1.0f);
CREDITS_VAR(bar_width, 0.4208f, 0.0f, 1.0f);
CREDITS_VAR(bar_size, 0.0173f, 0.0f, 0.1f);
#undef CREDITS_VAR

TweakBool g_freeCredits("debugcheat/freecredits", false);

// The event bit that takes a credit away with free credits on.
constexpr u32 kTakeCredit = 0x100000;
// Written over every level when a free credit is added, so that each rating can then be raised as
// far as 50.
constexpr i32 kFreeLevel = 50;

}  // namespace distribute_credits

using namespace distribute_credits;

// The menu calls get no item count, so the fifth entry, left empty by its initialiser, has to stay
// empty to end the list.
DistributeCreditsScreen::DistributeCreditsScreen() : FadingScreen("DistributeCredits", 1, 3) {
    InitFading();
    for (i32 i = 0; i < 4; ++i) items[i] = UiMenuItem{UiMenuFlag::kCustom, 1, 0};
}

// Counts from the season record alone, so it sees the stored ratings and not the values being
// edited. With career points adding up to 6, 3 flags over all circuits and ratings of 5, 5, 5 and
// 4, the result is 18 + 6 + 3 - 19 = 8.
i32 DistributeCreditsScreen::Pool(const Season& season, const RiderStats& s) {
    i32 pool = kStartCredits;
    for (i32 p : season.careerPoints) pool += p;
    for (i32 g = 0; g < i32(Season::kCircuits); ++g) pool += Seasons::CountFlags(season, g);
    for (i32 r : s.rating) pool -= r;
    return pool;
}

// Without a rider or a bound season, stats stays null: the ratings start at 0, none can be raised
// because Input takes their level as 0, and the pool is the kPool word as it came in.
void DistributeCreditsScreen::Enter(ScreenParams& params) {
    const auto* rider = params.Pointer<PlayerRider>(kRider);
    Season* season = rider ? rider->Bound() : nullptr;
    stats = season ? &season->stats : nullptr;
    for (i32 i = 0; i < 4; ++i) saved[i] = values[i] = stats ? stats->rating[i] : 0;
    selection = 0;
    scroll = 0.0f;
    pool = params.Int(kPool);
    if (season && stats) {
        pool = Pool(*season, *stats);
        // Input changes only the member, so this word keeps the count made on entry; Draw shows it
        // as the credits earned, beside the member as the credits left.
        params.SetInt(kPool, pool);
    }
}

void DistributeCreditsScreen::Tick(ScreenParams&) {
    UiMenu::UpdateScroll(items, selection, scroll);
    ++animation;
}

// Copies four entries, so the caller's array must hold at least that many. With no statistics
// bound it does nothing.
void DistributeCreditsScreen::WriteBack(const i32* from) {
    if (!stats) return;
    for (i32 i = 0; i < 4; ++i) stats->rating[i] = from[i];
}

i32 DistributeCreditsScreen::Input(ScreenParams& params, u32 event) {
    // Only up and down are passed on, which keeps left and right for the rating change below.
    UiMenu::HandleInput(items, selection, scroll, event & (ScreenEvent::kUp | ScreenEvent::kDown), false);
    const i32 s = std::clamp(selection, 0, 3);
    const i32 level = stats ? stats->level[s] : 0;
    // Each step moves one credit, within 0 and the rating's level. With a value of 3, a level of 5
    // and a pool of 1, one press right gives 4 and 0, and the next does nothing because the pool
    // is empty.
    if ((event & ScreenEvent::kLeft) && values[s] >= 1) {
        --values[s];
        ++pool;
        UiCue::Play(UiCue::kCursorMoved);
    } else if ((event & ScreenEvent::kRight) && values[s] < level && pool > 0) {
        ++values[s];
        --pool;
        UiCue::Play(UiCue::kCursorMoved);
    }
    // Taken after the move above, so a press that spends the last credit already counts. A pool of
    // -2 is not spent: two credits must first come off the ratings.
    const bool spent = pool == 0;
    const bool confirm = (event & ScreenEvent::kConfirm) != 0, back = (event & ScreenEvent::kBack) != 0;
    switch (params.Int(kMode)) {
    case 0:
        if (confirm && spent) {
            WriteBack(values);
            return 0;
        }
        break;
    case 1:
        if (back && spent) {
            WriteBack(values);
            return 0;
        }
        break;
    case 2:
        if (confirm && spent) {
            WriteBack(values);
            return 0;
        }
        // The one exit that ignores the pool: it writes the ratings read on entry and returns
        // kBack, where the other exits return 0.
        if (back) {
            WriteBack(saved);
            return ScreenResult::kBack;
        }
        break;
    default: break;
    }
    // Runs after the exits, so a credit added or taken here first counts towards leaving on the
    // next call.
    if (g_freeCredits.Get()) {
        if (event & ScreenEvent::kThird) {
            ++pool;
            if (stats) std::fill(std::begin(stats->level), std::end(stats->level), kFreeLevel);
        }
        if ((event & kTakeCredit) && pool >= 1) --pool;
    }
    return ScreenResult::kNotHandled;
}

void DistributeCreditsScreen::Draw(ScreenParams& params, f32 transition, bool isTop) {
    // Full at a transition of 0 and gone at -1 or 1; -0.25 gives 0.75, an alpha byte of 191.
    const f32 a = std::clamp(1.0f - (transition < 0.0f ? -transition : transition), 0.0f, 1.0f);
    const u8 alpha = u8(255.0f * a);
    if (isTop) {
        ButtonPrompts::AddAt(0.0f);
        ButtonPrompts::Add(Text::Lookup(TextIds::kPromptMove), 'U', 0.0f);
        const i32 mode = params.Int(kMode);
        // The way out shows once every credit is spent; until then the
        // credits-left line says what is still to spend, and the press does
        // nothing.
        if (mode == 0 && pool == 0) ButtonPrompts::Add(Text::Lookup(TextIds::kPromptSelect), 'A', 0.0f);
        if (mode == 1 && pool == 0) ButtonPrompts::Add(Text::Lookup(TextIds::kPromptBack), 'B', 0.0f);
        if (mode == 2) {
            ButtonPrompts::Add(Text::Lookup(TextIds::kPromptBack), 'B', 0.0f);
            if (pool == 0) ButtonPrompts::Add(Text::Lookup(TextIds::kPromptSelect), 'A', 0.0f);
        }
        ButtonPrompts::Draw();
    }
    Ui::DrawFadeBox(Text::Lookup(TextIds::Career::kCreditsTitle), transition);
    const TextStyle text = TextStyle::Sized(text_size.Get(), Colour{255, 255, 255, alpha});
    const f32 x = UiSafeArea::Left(false) + text_x.Get();
    // The credits' lines and the bars below them move down together when
    // the top bar would reach over the first line.
    const f32 first = UiSafeArea::Top() + text_y.Get() + 0.1f, lowered = MenuScreen::BelowTopBar(first) - first;
    f32 y = first + lowered;
    char line[160];
    if (params.Int(kPool) > 0) {
        std::snprintf(line, sizeof line, "%s: %d", Text::Lookup(TextIds::Career::kCreditsEarned),
                      int(params.Int(kPool)));
        UiText::DrawLine(Vec2{x, y}, text, line, UiText::kShadow);
        y += text_ygap.Get();
    }
    std::snprintf(line, sizeof line, "%s: %d", Text::Lookup(TextIds::Career::kCreditsLeft), int(pool));
    UiText::DrawLine(Vec2{x, y}, TextStyle::Sized(text_size.Get(), Colour{255, 220, 80, alpha}), line,
                     UiText::kShadow);
    // The four bars.
    const f32 top = menu_y.Get() + 0.12f + lowered;
    for (i32 i = 0; i < 4; ++i) {
        const f32 rowY = top + f32(i) * menu_size.Get();
        const bool selected = i == selection;
        const Colour ink = selected ? Colour{255, 255, 255, alpha} : Colour{204, 204, 204, alpha};
        if (selected) {
            UiRect::DrawEx(Vec2{menu_x.Get(), rowY - 0.004f}, Vec2{menu_x.Get() + menu_width.Get(), rowY + 0.036f},
                           Colour{200, 40, 30, u8(200.0f * a)}, Colour{200, 40, 30, 0}, 0.6f, 0);
        }
        UiText::DrawLine(Vec2{menu_x.Get() + 0.01f, rowY}, TextStyle::Sized(18.0f, ink),
                         Text::Lookup(TextId(TextIds::Career::kRatingFirst + u32(i))), UiText::kShadow);
        // At least 1, since the bar's share is divided by it. The figures beside the bar use the
        // real level, so a level of 0 still reads as 0. A value of 3 at level 8 fills 0.375 of the
        // bar.
        const i32 level = stats ? std::max(stats->level[i], 1) : 1;
        const f32 bx = menu_x.Get() + bar_x.Get(), by = rowY + 0.008f;
        UiRect::Draw(Vec2{bx, by}, Vec2{bx + bar_width.Get(), by + bar_size.Get()}, Colour{40, 40, 48, alpha}, 0);
        const f32 share = std::clamp(f32(values[i]) / f32(level), 0.0f, 1.0f);
        UiRect::Draw(Vec2{bx, by}, Vec2{bx + share * bar_width.Get(), by + bar_size.Get()},
                     selected ? Colour{255, 200, 40, alpha} : Colour{200, 150, 40, alpha}, 0);
        std::snprintf(line, sizeof line, "%d/%d", int(values[i]), int(stats ? stats->level[i] : 0));
        UiText::DrawLine(Vec2{bx + bar_width.Get() + 0.02f, rowY}, TextStyle::Sized(18.0f, ink), line, UiText::kShadow);
    }
}
