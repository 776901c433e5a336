/*
 * Draws the end-of-season summary from the season passed in word 0, reading it afresh at each Draw
 * and storing nothing in the screen. FinalStandings turns the last round's table into a list of
 * pointers in place order, and both HighlightedRow and Draw work from that list. Draw runs down
 * the screen: title and prompts, season number, the rider's result line, then the top rows.
 * HighlightedRow is static and needs no screen, so the marked row can be found from a season
 * alone. Positions and font sizes come from tweak values, read again at each use.
 */
#include "frontend/screens/championship_completed.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "career/season_record.h"
#include "career/season_rounds.h"
#include "core/text/format.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"
#include "frontend/screens/season_tables.h"
#include "ui/bars.h"
#include "ui/button_prompts.h"
#include "ui/menu_screen.h"
#include "ui/ordinals.h"
#include "ui/safe_area.h"
#include "ui/shapes.h"
#include "ui/text_draw.h"
#include "ui/text_style.h"

namespace championship_completed {

// The path is joined to the folder by literal concatenation, so it has to be a string literal.
#define COMPLETED_VAR(var, path, def, lo, hi) \
    TweakFloat var("frontend/gp_completed_screen/" path, def, lo, hi)
COMPLETED_VAR(g_text1Font, "text1_font_size", 18.0f, 16.0f, 30.0f);
COMPLETED_VAR(g_text1Top, "text1_top", 0.008f, 0.0f, 1.0f);
COMPLETED_VAR(g_text1Size, "text1_size", 0.1229f, 0.0f, 1.0f);
COMPLETED_VAR(g_text2Font, "text2_font_size", 16.0f, 16.0f, 30.0f);
COMPLETED_VAR(g_text2Top, "text2_top", 0.3464f, 0.0f, 1.0f);
COMPLETED_VAR(g_text2Size, "text2_size", 0.0977f, 0.0f, 1.0f);
COMPLETED_VAR(g_doneResFont, "res_font_size", 18.0f, 16.0f, 30.0f);
COMPLETED_VAR(g_doneResTop, "res_top", 0.3456f, 0.0f, 1.0f);
COMPLETED_VAR(g_doneRowHeight, "res_row_height", 0.041f, 0.0f, 1.0f);
COMPLETED_VAR(g_doneBoxW, "box_w", 0.05f, 0.0f, 1.0f);
COMPLETED_VAR(g_doneBoxH, "box_h", 0.0165f, 0.0f, 1.0f);
COMPLETED_VAR(g_donePosX, "pos_x", 0.22f, 0.0f, 1.0f);
// The right edge of the points, which are right-aligned here; the room for the name is measured
// back from it.
COMPLETED_VAR(g_donePointsX, "points_x", 0.73f, 0.0f, 1.0f);
COMPLETED_VAR(g_doneNameX, "name_x", 0.29f, 0.0f, 1.0f);
#undef COMPLETED_VAR

// Rounds count from 0, so this is the sixteenth.
constexpr i32 kLastRound = 15;

// The final standings (after the last round) in place order.
void FinalStandings(const Season& season, const StandingsEntry* out[Season::kGrid]) {
    // Sort mode 1 is the standings order. The pointers filled in refer to entries inside the
    // season, so they are good only as long as it is.
    SeasonTables::Sort(season.standings[kLastRound], 1, out);
}

}  // namespace championship_completed

using namespace championship_completed;

ChampionshipCompletedScreen::ChampionshipCompletedScreen() : FadingScreen("ChampionshipCompleted", 1, 3) {
    InitFading();
}

i32 ChampionshipCompletedScreen::Input(ScreenParams&, u32 event) {
    // Back and every other event fall through as not handled, so the player can't skip the summary
    // by backing out.
    return (event & ScreenEvent::kConfirm) ? 0 : ScreenResult::kNotHandled;
}

i32 ChampionshipCompletedScreen::HighlightedRow(const Season& season) {
    const StandingsEntry* rows[Season::kGrid];
    FinalStandings(season, rows);
    // An entry of kind 0 is an empty place and is passed over. A rider in third place gives 2; one
    // in seventh lies beyond the five rows and gives -1.
    for (i32 i = 0; i < kShownRows; ++i) {
        if (rows[i]->kind != 0 && SeasonTables::IsSeasonRider(season, *rows[i])) return i;
    }
    return -1;
}

void ChampionshipCompletedScreen::Draw(ScreenParams& params, f32 transition, bool isTop) {
    const Season* season = params.Pointer<const Season>(0);
    // Opaque at transition 0 and gone at 1 or -1, whichever way the screen moves: -0.25 gives
    // 0.75, an alpha of 191.
    const f32 a = std::clamp(1.0f - std::fabs(transition), 0.0f, 1.0f);
    const u8 alpha = u8(255.0f * a);
    Ui::DrawFadeBox(Text::Lookup(TextIds::Career::kCompletedTitle), transition);
    if (isTop) {
        ButtonPrompts::AddAt(0.0f);
        ButtonPrompts::Add(Text::Lookup(TextIds::kPromptContinue), 'A', 0.0f);
        ButtonPrompts::Draw();
    }
    // The title and prompts are already drawn by now, so a screen without a season still shows how
    // to leave it.
    if (!season) return;
    char line[256];
    const f32 left = UiSafeArea::Left(false), right = UiSafeArea::Right(false), top = UiSafeArea::Top();
    std::snprintf(line, sizeof line, "%s %d", Text::Lookup(TextIds::Career::kSeason), int(season->number + 1));
    UiText::DrawLine(Vec2{0.5f, top + 0.075f}, TextStyle::Sized(20.0f, Colour{255, 220, 80, alpha}), line,
                     UiText::kTopCentre | UiText::kShadow);
    // The result line: the place and points of the season's rider.
    const StandingsEntry* rows[Season::kGrid];
    FinalStandings(*season, rows);
    i32 place = -1, points = 0;
    // The whole grid is searched, not just the five rows shown: a rider in twelfth place still
    // gets a place and points here while no row below is highlighted.
    for (i32 i = 0; i < i32(Season::kGrid); ++i) {
        if (rows[i]->kind != 0 && SeasonTables::IsSeasonRider(*season, *rows[i])) {
            place = i;
            points = rows[i]->value;
        }
    }
    char result[256];
    // The place found counts from 0, hence the + 1. With no matching entry the text gets "--" and
    // 0 points.
    Format::Sprintf(result, sizeof result, "%(%s%d)s", place >= 0 ? LocalisedText::FromIndex(place + 1) : "--",
                    int(points), Text::Lookup(TextIds::Career::kCompletedResult));
    // Below the top bar, whose logo and title fill it.
    const f32 y1 = std::max(top + g_text1Top.Get(), UiBars::topBarYBottom.Get()) + 0.02f;
    UiText::Draw(Vec2{left + 0.05f, y1}, Vec2{right - 0.05f, y1 + g_text1Size.Get()},
                 TextStyle::Sized(g_text1Font.Get(), Colour{255, 255, 255, alpha}), result,
                 UiText::kWrap | UiText::kTopCentre | UiText::kShadow);
    UiText::DrawLine(Vec2{0.5f, g_text2Top.Get() - 0.06f}, TextStyle::Sized(g_text2Font.Get(), Colour{204, 204, 204, alpha}),
                     Text::Lookup(TextIds::Career::kCompletedStandings), UiText::kTopCentre | UiText::kShadow);
    const i32 mine = HighlightedRow(*season);
    // Stops at the first empty entry, so a short table draws fewer than five rows.
    for (i32 i = 0; i < kShownRows && rows[i]->kind != 0; ++i) {
        // The row's middle, not its top: the third row lies at 0.3456 + 2 * 0.041 = 0.4276 by
        // default.
        const f32 y = g_doneResTop.Get() + f32(i) * g_doneRowHeight.Get();
        UiRect::Draw(Vec2{g_donePosX.Get(), y - g_doneBoxH.Get()}, Vec2{g_donePosX.Get() + g_doneBoxW.Get(), y + g_doneBoxH.Get()},
                     Colour{200, 40, 30, alpha}, 0);
        std::snprintf(line, sizeof line, "%d", int(i + 1));
        UiText::DrawLine(Vec2{g_donePosX.Get() + 0.5f * g_doneBoxW.Get(), y}, TextStyle::Sized(17.0f, Colour{255, 255, 255, alpha}),
                         line, UiText::kMiddleCentre);
        const Colour ink = i == mine ? Colour{255, 220, 80, alpha} : Colour{255, 255, 255, alpha};
        if (i == mine) {
            // The band is faint even at rest, so its alpha of 70 is scaled by the fade itself;
            // using the text's alpha would make it solid.
            UiRect::DrawEx(Vec2{g_doneNameX.Get() - 0.01f, y - g_doneBoxH.Get()}, Vec2{g_donePointsX.Get() + 0.01f, y + g_doneBoxH.Get()},
                           Colour{255, 220, 80, u8(70.0f * a)}, Colour{255, 220, 80, 0}, 0.7f, 0);
        }
        const TextStyle style = TextStyle::Sized(g_doneResFont.Get(), ink);
        // The buffer held the place number until now. From here it must keep the points, because
        // the name's clip below measures their width.
        std::snprintf(line, sizeof line, "%d", int(rows[i]->value));
        UiText::DrawLine(Vec2{g_donePointsX.Get(), y}, style, line, UiText::kMiddleRight | UiText::kShadow);
        char name[33];
        std::snprintf(name, sizeof name, "%s", SeasonTables::NameOf(*rows[i]));
        // The name gives way to the points: its right limit is the points column less 0.01 and the
        // width of the points text. With points 0.05 wide at 0.73, the name is cut at 0.67.
        UiText::DrawLineClipped(Vec2{g_doneNameX.Get(), y}, style, name, Vec2{0.0f, 0.0f},
                                Vec2{g_donePointsX.Get() - 0.01f - UiText::Width(style, line), 0.75f},
                                UiText::kMiddleLeft | UiText::kShadow);
    }
}
