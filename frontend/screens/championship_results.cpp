/*
 * Shows one round's table under a strip of round names, and lets the player change the round
 * sideways and scroll the rows up and down. The round and table mode live in the params, while the
 * two scroll positions belong to the screen. Input moves scrollTarget in jumps, Tick lets
 * scrollShown follow it in small steps, and Draw places the rows by scrollShown. Input, RowCount
 * and Draw fetch the table through ResultsTable at each call, so a new round or mode takes effect
 * without anything to refresh.
 */
#include "frontend/screens/championship_results.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/shell/log.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"
#include "frontend/screens/season_tables.h"
#include "track/circuit_table.h"
#include "ui/button_prompts.h"
#include "ui/draw_2d.h"
#include "ui/menu_drawer.h"
#include "ui/menu_screen.h"
#include "ui/popup_frame.h"
#include "ui/safe_area.h"
#include "ui/shapes.h"
#include "ui/text_draw.h"
#include "ui/text_style.h"
#include "ui/time_format.h"

namespace championship_results {

// The path is joined to the folder by literal concatenation, so it has to be a string literal.
#define RESULTS_VAR(var, path, def, lo, hi) TweakFloat var("frontend/gp_results/" path, def, lo, hi)
RESULTS_VAR(g_resTop, "top", 0.3258f, 0.0f, 0.75f);
// The distance from one row's top to the next. It should stay above twice box/h, 0.033 by default,
// or the place boxes overlap.
RESULTS_VAR(g_resGap, "gap", 0.0388f, 0.0f, 0.1f);
RESULTS_VAR(g_resFontSize, "font_size", 18.0f, 10.0f, 25.0f);
RESULTS_VAR(g_resPosX, "pos_x", 0.1795f, 0.0f, 1.0f);
RESULTS_VAR(g_resNameX, "name_x", 0.2552f, 0.0f, 1.0f);
RESULTS_VAR(g_resTimeX, "time_x", 0.8039f, 0.0f, 1.0f);
RESULTS_VAR(g_resBoxW, "box/w", 0.05f, 0.0f, 0.1f);
RESULTS_VAR(g_resBoxH, "box/h", 0.0165f, 0.0f, 0.1f);
RESULTS_VAR(g_resArrowX, "arrow_x", 0.5f, 0.0f, 1.0f);
RESULTS_VAR(g_resArrowY1, "arrow_y1", 0.2925f, 0.0f, 1.0f);
RESULTS_VAR(g_resArrowY2, "arrow_y2", 0.5913f, 0.0f, 1.0f);
RESULTS_VAR(g_resMenuXGap, "menuxgap", 0.0f, 0.0f, 0.3f);
RESULTS_VAR(g_resMenuBarY1, "menubary1", 0.2713f, 0.0f, 0.75f);
RESULTS_VAR(g_resMenuBarY2, "menubary2", 0.2753f, 0.0f, 0.75f);
RESULTS_VAR(g_resMenuY, "menuy", 0.188f, 0.0f, 0.3f);
RESULTS_VAR(g_resMenuFontSize, "menufontsize", 15.32f, 10.0f, 25.0f);
#undef RESULTS_VAR

// Measured in rows: a full jump of five rows takes about 25 ticks.
constexpr f32 kScrollPerFrame = 0.2f;

const Season* ResultsSeason(const ScreenParams& p) { return p.Pointer<const Season>(ChampionshipResultsScreen::kSeason); }

// The round selector: the rounds' circuits as a strip in a pop-up window,
// the selected one in the middle of as many of its neighbours as fit,
// arrows where more lie beyond, the bar under it.
void DrawRoundStrip(const UiMenuItem* rounds, i32 round, f32 scroll, f32 alpha) {
    const f32 left = UiSafeArea::Left(false) + g_resMenuXGap.Get();
    const f32 right = UiSafeArea::Right(false) - g_resMenuXGap.Get();
    const f32 top = g_resMenuY.Get(), barTop = g_resMenuBarY1.Get(), barBottom = g_resMenuBarY2.Get();
    // Drawn before the strip so that the names lie on top of the window.
    Popup::DrawFrame(Vec2{left, top - 0.012f}, Vec2{right, barBottom + 0.006f}, alpha, Popup::kNoButtonBar);
    UiMenuDrawer::Range range;
    UiMenuDrawer::Rows rows;
    UiMenuDrawer::Width width;
    UiMenuDrawer::Spacing spacing;
    spacing.spacing = 0.02f;
    UiMenuDrawer::Sizes sizes;
    sizes.textSize = g_resMenuFontSize.Get();
    sizes.selectedGrowth = 3.0f;
    const u32 flags = UiMenuDrawer::kHorizontal | UiMenuDrawer::kScrolling | UiMenuDrawer::kArrows |
                      UiMenuDrawer::kCentred | UiMenuDrawer::kTextShadow;
    // The widest strip tried: three neighbours on either side of the selected round, seven names
    // in all.
    range.half = 3;
    UiMenuDrawer strip(rounds, round, scroll, Vec2{left, top}, range, rows, width, spacing, sizes, flags);
    // As many neighbours as the window leaves room for, the arrows outside.
    const f32 room = right - left - 2.0f * (strip.ArrowSpace() + 0.01f);
    // Drops one neighbour per side until the strip fits. The layout has to be redone each time,
    // because the extent tested is that of the last layout. At half 0 the loop ends even if the
    // name is still too wide, so the selected round is always kept.
    while (strip.range.half > 0 && strip.Extent() > room) {
        --strip.range.half;
        strip.range.computeRange = true;
        strip.Layout();
    }
    // Centred only now that the final extent is known: between 0.05 and 0.95, a strip 0.6 wide
    // starts at 0.2. Since the strip runs sideways, its width value is its height here.
    strip.position = Vec2{(left + right - strip.Extent()) * 0.5f, top + (barTop - top - strip.width.width) * 0.5f};
    const f32 saved = Ui2D::alphaFactor;
    // The factor is shared by all 2D drawing, so it is multiplied in and put back straight after
    // the strip. The bar below carries the fade in its own colour and would fade twice if the
    // factor were still set.
    Ui2D::alphaFactor = saved * alpha;
    strip.Draw();
    Ui2D::alphaFactor = saved;
    UiRect::Draw(Vec2{left, barTop}, Vec2{right, barBottom}, Colour{200, 40, 30, u8(255.0f * alpha)}, 0);
}

// Gives null without a season; RowCount and Draw pass that null on to SeasonTables as it is.
const StandingsEntry* ResultsTable(const ScreenParams& p) {
    const Season* s = ResultsSeason(p);
    return s ? SeasonTables::TableFor(*s, p.Int(ChampionshipResultsScreen::kRound), p.Int(ChampionshipResultsScreen::kMode))
             : nullptr;
}

}  // namespace championship_results

using namespace championship_results;

ChampionshipResultsScreen::ChampionshipResultsScreen() : FadingScreen("ChampionshipResults", 1, 3) {
    InitFading();
    // Relies on the circuit names having consecutive text ids in round order. The array has one
    // element more than there are rounds, left empty to end the list.
    for (u32 r = 0; r < Season::kRounds; ++r) {
        const CircuitRow* row = CircuitTable::Row(i32(r));
        rounds[r] = UiMenuItem{UiMenuFlag::kTextId, row ? std::uintptr_t(TextIds::kCircuitNameFirst + r) : 1, 0};
    }
}

void ChampionshipResultsScreen::Enter(ScreenParams& params) {
    const Season* s = ResultsSeason(params);
    // The season's round: between rounds that is the one to come, whose
    // table stays empty until it is raced (left takes the player back to
    // the rounds run).
    const i32 round = s ? std::clamp(s->roundIndex, 0, i32(Season::kRounds) - 1) : 0;
    // Overwrites whatever round the caller had set. The clamp keeps a season index past the last
    // round on the last table: 16 becomes 15, logged as round 16.
    params.SetInt(kRound, round);
    Log::Printf("Frontend: results table %d of round %d\n", int(params.Int(kMode)), int(round + 1));
    // Placed straight on the round so the strip opens there and doesn't slide over from the round
    // viewed last time.
    roundScroll = f32(round);
    scrollTarget = 0;
    scrollShown = 0.0f;
}

i32 ChampionshipResultsScreen::RowCount(const ScreenParams& params) const {
    return SeasonTables::RowCount(ResultsTable(params));
}

void ChampionshipResultsScreen::Tick(ScreenParams& params) {
    i32 round = params.Int(kRound);
    UiMenu::UpdateScroll(rounds, round, roundScroll);
    params.SetInt(kRound, round);
    const f32 target = f32(scrollTarget);
    // Within one step the position snaps to the target, which prevents overshoot and a leftover
    // fraction. Draw hides a row as soon as it is above the position, so resting at 5.01 would
    // lose row 5 at the top.
    if (std::fabs(target - scrollShown) <= kScrollPerFrame) {
        scrollShown = target;
    } else {
        scrollShown += target > scrollShown ? kScrollPerFrame : -kScrollPerFrame;
    }
}

i32 ChampionshipResultsScreen::Input(ScreenParams& params, u32 event) {
    if (event & ScreenEvent::kBack) return 0;
    i32 round = params.Int(kRound);
    // Just left and right are passed to the strip, as up and down scroll the table. A new round
    // starts from its top row, since its table may be shorter than the old target.
    if (UiMenu::HandleInput(rounds, round, roundScroll, event & (ScreenEvent::kLeft | ScreenEvent::kRight), true)) {
        params.SetInt(kRound, round);
        scrollTarget = 0;
    }
    // Counted after the round may have changed, so the limits below belong to the table now
    // selected.
    const i32 rows = RowCount(params);
    if (rows > kRows) {
        if (event & ScreenEvent::kUp) scrollTarget = std::max(scrollTarget - kScrollStep, 0);
        // The last jump is cut so the final row stops at the bottom: twenty rows scroll 0, 5, 10,
        // 13, and back up 8, 3, 0.
        if ((event & ScreenEvent::kDown) && scrollTarget < rows - kRows) {
            scrollTarget = std::min(scrollTarget + kScrollStep, rows - kRows);
        }
    }
    return ScreenResult::kNotHandled;
}

void ChampionshipResultsScreen::Draw(ScreenParams& params, f32 transition, bool isTop) {
    const f32 a = std::clamp(1.0f - std::fabs(transition), 0.0f, 1.0f);
    const u8 alpha = u8(255.0f * a);
    const i32 mode = std::clamp(params.Int(kMode), 0, 2);
    Ui::DrawFadeBox(Text::Lookup(TextId(TextIds::Career::kResultsTitleFirst + u32(mode))), transition);
    UiText::DrawLine(Vec2{0.5f, g_resMenuY.Get() - 0.045f}, TextStyle::Sized(14.0f, Colour{204, 204, 204, alpha}),
                     Text::Lookup(TextId(TextIds::Career::kResultsCaptionFirst + u32(mode))), UiText::kTopCentre);
    DrawRoundStrip(rounds, std::clamp(params.Int(kRound), 0, i32(Season::kRounds) - 1), roundScroll, a);
    char line[160];
    // The rows.
    const Season* season = ResultsSeason(params);
    const StandingsEntry* table = ResultsTable(params);
    // Pointers into the season's table in display order; just the first RowCount of them are
    // drawn.
    const StandingsEntry* sorted[Season::kGrid];
    SeasonTables::Sort(table, mode, sorted);
    const i32 rows = SeasonTables::RowCount(table);
    for (i32 i = 0; i < rows; ++i) {
        // The row's distance from the top of the window, fractional while scrolling. At 2.4, rows
        // 3 to 9 are drawn at distances 0.6 to 6.6, and row 2 is left out rather than drawn over
        // the strip.
        const f32 d = f32(i) - scrollShown;
        if (d < 0.0f || d >= f32(kRows)) continue;
        const f32 y = g_resTop.Get() + g_resGap.Get() * d;
        const StandingsEntry& e = *sorted[i];
        // Here y is the top of the row, so the texts are centred at y + box/h, halfway down the
        // box.
        UiRect::Draw(Vec2{g_resPosX.Get(), y}, Vec2{g_resPosX.Get() + g_resBoxW.Get(), y + 2.0f * g_resBoxH.Get()},
                     Colour{200, 40, 30, alpha}, 0);
        std::snprintf(line, sizeof line, "%d", int(i + 1));
        UiText::DrawLine(Vec2{g_resPosX.Get() + 0.5f * g_resBoxW.Get(), y + g_resBoxH.Get()},
                         TextStyle::Sized(17.0f, Colour{255, 255, 255, alpha}), line, UiText::kMiddleCentre);
        const bool mine = season && SeasonTables::IsSeasonRider(*season, e);
        const Colour ink = mine ? Colour{255, 220, 80, alpha} : Colour{255, 255, 255, alpha};
        const TextStyle style = TextStyle::Sized(g_resFontSize.Get(), ink);
        UiText::DrawLine(Vec2{g_resNameX.Get(), y + g_resBoxH.Get()}, style, SeasonTables::NameOf(e),
                         UiText::kMiddleLeft | UiText::kShadow);
        // The same field holds a time in mode 0 and a plain number of points in the other two.
        if (mode == 0) {
            TimeFormat::FormatTime(line, sizeof line, e.value, 2, 0);
        } else {
            std::snprintf(line, sizeof line, "%d", int(e.value));
        }
        UiText::DrawLine(Vec2{g_resTimeX.Get(), y + g_resBoxH.Get()}, style, line, UiText::kMiddleRight | UiText::kShadow);
    }
    // The arrows follow the target, not the moving position, so they change at the press and agree
    // with what a further press can do.
    if (scrollTarget > 0) {
        UiText::DrawLine(Vec2{g_resArrowX.Get(), g_resArrowY1.Get()}, TextStyle::Sized(16.0f, Colour{255, 255, 255, alpha}),
                         "^", UiText::kMiddleCentre);
    }
    if (scrollTarget + kRows < rows) {
        UiText::DrawLine(Vec2{g_resArrowX.Get(), g_resArrowY2.Get()}, TextStyle::Sized(16.0f, Colour{255, 255, 255, alpha}),
                         "v", UiText::kMiddleCentre);
    }
    if (isTop) {
        ButtonPrompts::AddAt(0.0f);
        ButtonPrompts::Add(Text::Lookup(TextIds::Career::kPromptChangeRound), 'l', 0.0f);
        // The same test as in Input: the scroll prompt appears only when up and down have an
        // effect.
        if (rows > kRows) ButtonPrompts::Add(Text::Lookup(TextIds::kPromptScroll), 'u', 0.0f);
        ButtonPrompts::Add(Text::Lookup(TextIds::kPromptBack), 'B', 0.0f);
        ButtonPrompts::Draw();
    }
}
