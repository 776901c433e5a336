/*
 * Lists a season's riders in standings order as a paged table. Entering the screen fills its view,
 * either from a source given from outside or through FromSeason, which sorts the standings of the
 * last raced round and resolves names and points won. Input then pages the shared g_scroll, Tick
 * advances it, and Draw places the rows from its current position and clips them to the table's
 * band. A view holds pointers to its names and title, not copies, so the profiles, the roster and
 * the title buffer must outlive its use.
 */
#include "hud/champ_standings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "career/player_profiles.h"
#include "career/roster.h"
#include "career/season_rounds.h"
#include "career/standings.h"
#include "core/shell/log.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"
#include "hud/race_screen_draw.h"
#include "hud/row_scroll.h"
#include "race/state/game_settings.h"
#include "race/state/race_clock.h"
#include "ui/alert_screen.h"
#include "ui/colour.h"
#include "ui/menu_screen.h"
#include "ui/safe_area.h"
#include "ui/text_draw.h"
#include "ui/text_style.h"

namespace standings_page {

TweakFloat g_yStart("ui/champ_standings/y_start", 0.255f, 0.0f, 1.0f);
TweakFloat g_yEnd("ui/champ_standings/y_end", 0.579f, 0.0f, 1.0f);
TweakFloat g_yTopGap("ui/champ_standings/y_topgap", 0.006f, 0.0f, 0.1f);
TweakFloat g_ySpacing("ui/champ_standings/y_spacing", 0.04f, 0.0f, 0.1f);
TweakInt g_target("ui/champ_standings/scroll/target", 0, 0, 20);
TweakFloat g_current("ui/champ_standings/scroll/current", 0.0f, 0.0f, 20.0f);
TweakInt g_speed("ui/champ_standings/scroll/speed", 3, 0, 8);
TweakFloat g_boxX("ui/champ_standings/box/x", 0.1f, 0.0f, 1.0f);
TweakFloat g_boxW("ui/champ_standings/box/w", 0.05f, 0.0f, 0.1f);
TweakFloat g_boxH("ui/champ_standings/box/h", 0.033f, 0.0f, 0.1f);
TweakFloat g_nameX("ui/champ_standings/name/x", 0.17f, 0.0f, 1.0f);
TweakFloat g_nameW("ui/champ_standings/name/w", 0.317f, 0.0f, 1.0f);
TweakFloat g_pointsX("ui/champ_standings/points_xpos", 0.58f, 0.0f, 1.0f);
TweakFloat g_pointsW("ui/champ_standings/points_w", 0.08f, 0.0f, 1.0f);
TweakFloat g_newPointsX("ui/champ_standings/new_points_xpos", 0.675f, 0.0f, 1.0f);
TweakFloat g_newPointsW("ui/champ_standings/new_points_w", 0.14f, 0.0f, 1.0f);
TweakFloat g_pointsH("ui/champ_standings/points_h", 0.033f, 0.0f, 0.1f);

// Stands after the tweaks it is built from: objects of one source file are constructed in the
// order they are declared.
RowScroll g_scroll(g_target, g_current, g_speed, g_ySpacing);

constexpr f32 kRowPoints = 17.0f;
// The race phase from which a tag race is over.
constexpr i32 kRaceOverPhase = 10;
constexpr u32 kConfirmOrStart = 0x1100;

// The alert's menu is given this array and is shown after Input has returned, so the items cannot
// be locals there.
UiMenuItem g_okItems[2];

// All three conditions must hold; phase 9 still counts as running, phase 10 does not.
bool TagRaceRunning() {
    return GameSettings::scoringMode.Get() == GameSettings::kScoreTag && GameSettings::tagMode.Get() == 2 &&
           RaceClock::phase < kRaceOverPhase;
}

// Gives an empty name for an empty entry, a rider the roster does not know, or a player or season
// index past the end. A player's name points into the profile record, so it follows later changes
// there.
const char* NameOf(const StandingsEntry& e) {
    if (e.kind == StandingsEntry::kRosterRider) {
        if (const RosterRider* r = Roster::GetRider(e.key)) return r->Name();
    } else if (e.kind == StandingsEntry::kPlayerRider) {
        const i32 player = e.PlayerIndex(), slot = e.SeasonSlot();
        if (player < PlayerProfiles::kCount && slot < i32(ProfileLayout::kSeasonCount)) {
            return PlayerProfiles::Get(player).record.seasons[slot].rider.name;
        }
    }
    return "";
}

}  // namespace standings_page

namespace ChampStandings {
using namespace standings_page;

void FromSeason(View& view) {
    // Resetting first means that each early return below leaves an empty table: no rows, no title
    // and playerRow -1.
    view = View{};
    if (PlayerProfiles::activeCount <= 0) return;
    // Only the first active player's season is shown, also when several play.
    const i32 player = PlayerProfiles::active[0];
    if (player < 0 || player >= PlayerProfiles::kCount) return;
    ProfileRecord& record = PlayerProfiles::Get(player).record;
    if (record.currentSeason < 0 || record.currentSeason >= i32(ProfileLayout::kSeasonCount)) return;
    Season& season = record.seasons[record.currentSeason];
    // The standings after the last round raced, with each rider's points of
    // that round; none before the first race.
    const i32 round = Seasons::LatestStandingsRound(season);
    if (round < 0) return;
    // Static because the view keeps only a pointer to the title; the next call overwrites it for
    // any view still holding it. The season number counts from 0, so number 0 is shown as 1.
    static char championship[96];
    std::snprintf(championship, sizeof championship, "%s %d", Text::Lookup(TextIds::Career::kSeason),
                  int(season.number + 1));
    view.championship = championship;
    // Pointers into the season's own table: the sort leaves the stored standings in their order,
    // and the loop below copies the entries out.
    StandingsEntry* sorted[kEntries];
    Standings::SortByPosition(season.standings[round], kEntries, sorted);
    // Stops at the first empty or out-of-range entry, so the rows are filled without gaps and used
    // is one more than the last row written.
    for (i32 i = 0; i < kEntries && sorted[i]->kind != StandingsEntry::kEmpty && sorted[i]->InRange(); ++i) {
        view.entries[i] = *sorted[i];
        view.names[i] = NameOf(*sorted[i]);
        view.won[i] = Seasons::PointsWonInRound(season, round, *sorted[i]);
        // Both the kind and the player index must match: another local player's rider in the same
        // season is not highlighted.
        if (sorted[i]->kind == StandingsEntry::kPlayerRider && sorted[i]->PlayerIndex() == player) view.playerRow = i;
        view.used = i + 1;
    }
}

}  // namespace ChampStandings

StandingsScreen::StandingsScreen() : FadingScreen("ChampStandings", 1, kRaceBackground) {}

StandingsScreen& StandingsScreen::Get() {
    static StandingsScreen screen;
    return screen;
}

RowScroll& StandingsScreen::Scroll() { return standings_page::g_scroll; }

void StandingsScreen::Enter(ScreenParams&) {
    using namespace standings_page;
    // The source is copied at entry, so later changes to it show only when the screen is entered
    // again. It is not cleared here and serves the next entry too.
    if (source) {
        view = *source;
    } else {
        ChampStandings::FromSeason(view);
    }
    // A source may carry any count; the clamp keeps the loops here and in Draw inside the kEntries
    // arrays.
    view.used = std::clamp(view.used, 0, ChampStandings::kEntries);
    stickHeld = false;
    // The table as shown, every row, for the log.
    Log::Printf("Standings: %d riders\n", int(view.used));
    for (i32 i = 0; i < view.used; ++i) {
        Log::Printf("Standings: %d %s %d +%d%s\n", int(i + 1), view.names[i] ? view.names[i] : "",
                    int(view.entries[i].value), int(view.won[i]), i == view.playerRow ? " (player)" : "");
    }
}

void StandingsScreen::Tick(ScreenParams&) { standings_page::g_scroll.Tick(); }

i32 StandingsScreen::Input(ScreenParams&, u32 event) {
    using namespace standings_page;
    // Tested before the scroll, so the player can leave while the rows are still moving.
    if (event & kConfirmOrStart) {
        if (!TagRaceRunning()) return 0;
        g_okItems[0] = UiMenuItem{UiMenuFlag::kTextId, TextIds::kOk, 0};
        g_okItems[1] = UiMenuItem{};
        ScreenStack::AlertText text;
        text.format = Text::Lookup(TextIds::kStandingsTagUnfinished);
        ScreenStack::AlertMenu menu;
        menu.items = g_okItems;
        menu.flags = ScreenStack::kAlertOneButton;
        ScreenStack::ShowAlert(text, menu, nullptr, 3, -1, 0, 0);
        return ScreenResult::kNotHandled;
    }
    // Paging waits until the rows stand still, so one page's movement is finished before the next
    // begins.
    if (!g_scroll.Settled()) return ScreenResult::kNotHandled;
    event = RowScrolls::FilterHeld(stickHeld, event, directionHeld);
    const i32 before = g_scroll.Target();
    g_scroll.Page(event, view.used);
    // Marked only when the page really moved. A press at the end of the list changes no target and
    // leaves the flag as it is; the flag goes into FilterHeld with the next event.
    if (g_scroll.Target() != before) stickHeld = true;
    return ScreenResult::kNotHandled;
}

void StandingsScreen::Draw(ScreenParams&, f32 transition, bool isTop) {
    using namespace standings_page;
    const f32 saved = RacePage::Begin(Text::Lookup(TextIds::kStandingsTitle), view.championship, transition);
    const char* prompts[] = {Text::Lookup(TextIds::kPromptMove), Text::Lookup(TextIds::kPromptContinue)};
    RacePage::Prompts(isTop, prompts, "uA", 2);
    const f32 left = UiSafeArea::Left(false);
    // The clip box spans the full width and cuts only above y_start and below y_end.
    const Vec2 clipMin{0.0f, g_yStart.Get()}, clipMax{1.0f, g_yEnd.Get()};
    // The table stands on a dark panel of its own, from the place boxes to
    // the points won, over the rows in view: the race behind it (a bike
    // seen close up) does not run through the riders' lines.
    if (view.used > 0) {
        // The same sum as the y of row 0 in the loop below; the two must change together.
        // Unscrolled with the default tweaks, first is 0.006 + 0.255 = 0.261, and 23 rows would
        // end at 0.261 + 22 x 0.04 + 0.033 = 1.174, so bottom is cut to 0.579.
        const f32 first = g_yTopGap.Get() + g_yStart.Get() - g_scroll.Current() * g_ySpacing.Get();
        const f32 last = first + f32(view.used - 1) * g_ySpacing.Get() + g_boxH.Get();
        const f32 top = std::fmax(first, g_yStart.Get()), bottom = std::fmin(last, g_yEnd.Get());
        // Draws no panel when the rows have been scrolled or tweaked right out of the band.
        if (bottom > top) {
            Ui::DrawDarkPanel(Vec2{left + g_boxX.Get(), top},
                              Vec2{left + g_newPointsX.Get() + g_newPointsW.Get(), bottom});
        }
    }
    for (i32 i = 0; i < view.used; ++i) {
        // Every used row is submitted and the clip box hides those outside. With the defaults and
        // no scroll, row 7 spans 0.541 to 0.574 and still fits above 0.579, while row 8 starts at
        // 0.581 and is hidden: eight rows show.
        const f32 y = (f32(i) - g_scroll.Current()) * g_ySpacing.Get() + g_yTopGap.Get() + g_yStart.Get();
        const Colour colour = i == view.playerRow ? Colours::yellow : Colours::white;
        const TextStyle style = TextStyle::Sized(kRowPoints, colour);
        const Vec2 box{left + g_boxX.Get(), y};
        // The place shown is the row number plus one, so it is right only while the entries are in
        // standings order.
        RacePage::NumberBox(box, Vec2{box.x + g_boxW.Get(), y + g_boxH.Get()}, RacePage::kPlaceRed, i + 1, kRowPoints,
                            clipMin, clipMax);
        UiText::DrawInBox(Vec2{left + g_nameX.Get(), y}, Vec2{left + g_nameX.Get() + g_nameW.Get(), y + g_boxH.Get()},
                          style, view.names[i] ? view.names[i] : "", clipMin, clipMax, UiText::kMiddleLeft);
        char text[24];
        std::snprintf(text, sizeof text, "%d", int(view.entries[i].value));
        UiText::DrawInBox(Vec2{left + g_pointsX.Get(), y},
                          Vec2{left + g_pointsX.Get() + g_pointsW.Get(), y + g_pointsH.Get()}, style, text, clipMin,
                          clipMax, UiText::kMiddleRight);
        std::snprintf(text, sizeof text, "+%d", int(view.won[i]));
        UiText::DrawInBox(Vec2{left + g_newPointsX.Get(), y},
                          Vec2{left + g_newPointsX.Get() + g_newPointsW.Get(), y + g_pointsH.Get()}, style, text,
                          clipMin, clipMax, UiText::kMiddleRight);
    }
    RacePage::End(saved);
}
