/*
 * Builds a menu from the state of the running season and draws it beside panels about the circuit
 * and the standings. Params packs the season pointer and the rider key into the parameter words,
 * Enter picks the item table and the opening row, and Tick picks the table again so that a change
 * in the season shows while the menu is open. The tables are shared at file level and ItemsFor
 * rewrites the flags of one of them, so those flags belong to the season it was last given. Input
 * and Draw read the season back from the words and cope with a null one.
 */
#include "frontend/championship_menu.h"

#include <cmath>

#include "career/season_record.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"
#include "frontend/track_info_bars.h"
#include "track/circuit_table.h"
#include "ui/bars.h"
#include "ui/button_prompts.h"
#include "ui/draw_2d.h"
#include "ui/menu_drawer.h"
#include "ui/safe_area.h"

namespace {

TweakFloat g_champMenuFont("frontend/gp_race_schedule/menu_font", 15.68f, 10.0f, 30.0f);
TweakFloat g_champMenuY("frontend/gp_race_schedule/menu_y", 0.12f, 0.0f, 0.75f);

constexpr u32 kChampMenuFlags = 112;
constexpr f32 kChampColumnX = 0.67f;
// Thresholds for the season's nextState, which ItemsFor compares with less-than and at-least, so
// values beyond 4 behave like 4.
constexpr i32 kChampRaceNext = 3;
constexpr i32 kChampRaceRun = 4;

// The rows must keep the order of the Item enum, because ItemsFor indexes them by it. The table is
// not const since its flags are rewritten, and the empty entry ends it.
UiMenuItem g_champRoundItems[ChampionshipMenu::kRoundItems + 1] = {
    {UiMenuFlag::kTextId, TextIds::Fe::kSeasonMap, 0},  {UiMenuFlag::kTextId, TextIds::Fe::kPractice, 0},
    {UiMenuFlag::kTextId, TextIds::Fe::kQualifying, 0}, {UiMenuFlag::kTextId, TextIds::Fe::kRace, 0},
    {UiMenuFlag::kTextId, TextIds::Fe::kRoundResults, 0}, {UiMenuFlag::kTextId, TextIds::Fe::kLeaveSeason, 0},
    {},
};
UiMenuItem g_champOtherItems[ChampionshipMenu::kOtherItems + 1] = {
    {UiMenuFlag::kTextId, TextIds::Fe::kSeasonMap, 0},
    {UiMenuFlag::kTextId, TextIds::Fe::kSeasonStandings, 0},
    {UiMenuFlag::kTextId, TextIds::Fe::kLeaveSeason, 0},
    {},
};

// Touches the one flag bit and keeps the rest, so kTextId survives repeated opening and closing.
void ChampOpen(UiMenuItem& item, bool open) {
    if (open) {
        item.flags &= ~UiMenuFlag::kUnselectable;
    } else {
        item.flags |= UiMenuFlag::kUnselectable;
    }
}

bool ChampAtCurrentRound(const Season& s) { return s.roundIndex == s.roundCounter; }

}  // namespace

ChampionshipMenu::ChampionshipMenu() : MenuScreen("ChampionshipMenu") { InitFading(); }

const UiMenuItem* ChampionshipMenu::ItemsFor(const Season& season) {
    if (!ChampAtCurrentRound(season)) return g_champOtherItems;
    const i32 next = season.nextState;
    // Every row is opened first because the table still carries the flags of the previous call.
    // With nextState 2 just the results are then closed; with 3 practice and qualifying are closed
    // while the race and the results stay open; with 4 the race closes too.
    for (i32 i = 0; i < kRoundItems; ++i) ChampOpen(g_champRoundItems[i], true);
    if (next < kChampRaceNext) {
        ChampOpen(g_champRoundItems[kResults], false);
    } else {
        ChampOpen(g_champRoundItems[kPractice], false);
        ChampOpen(g_champRoundItems[kQualifying], false);
    }
    if (next >= kChampRaceRun) ChampOpen(g_champRoundItems[kRace], false);
    return g_champRoundItems;
}

ScreenParams ChampionshipMenu::Params(const Season* season, i32 riderKey, i32 selection) {
    // The short table is a placeholder until Enter knows the season; with a null season it stays.
    ScreenParams p = MenuScreen::Params(nullptr, g_champOtherItems, nullptr, 0, kChampMenuFlags);
    p.SetInt(kSelection, selection);
    p.SetFloat(kScroll, f32(selection < 0 ? 0 : selection));
    p.SetInt(kRiderKey, riderKey);
    p.SetPointer(kSeason, season);
    return p;
}

void ChampionshipMenu::Enter(ScreenParams& params) {
    const Season* season = params.Pointer<const Season>(kSeason);
    if (!season) return;
    params.SetPointer(kItems, ItemsFor(*season));
    if (params.Int(kSelection) == -1) {
        // nextState doubles as a row number here, so 3 opens on the race and 4 on the results;
        // reordering the Item enum would break this. Away from the current round it does not apply
        // and the first row is taken.
        const i32 first = ChampAtCurrentRound(*season) ? season->nextState : 0;
        params.SetInt(kSelection, first);
        params.SetFloat(kScroll, f32(first));
    }
}

void ChampionshipMenu::Tick(ScreenParams& params) {
    // The table is set before the base class ticks, so the base works on rows that match the
    // season.
    if (const Season* season = params.Pointer<const Season>(kSeason)) params.SetPointer(kItems, ItemsFor(*season));
    MenuScreen::Tick(params);
}

i32 ChampionshipMenu::Input(ScreenParams& params, u32 event) {
    if (!params.Pointer<const Season>(kSeason)) {
        return (event & ScreenEvent::kBack) ? ScreenResult::kBack : ScreenResult::kNotHandled;
    }
    const i32 r = MenuScreen::Input(params, event);
    if (r != ScreenResult::kNotHandled) return r;
    return (event & ScreenEvent::kThird) ? kMoreOptions : ScreenResult::kNotHandled;
}

void ChampionshipMenu::Draw(ScreenParams& params, f32 transition, bool) {
    const Season* season = params.Pointer<const Season>(kSeason);
    // The alpha factor is shared by all 2D drawing, so it is multiplied rather than replaced and
    // put back below. A transition of -0.25 or 0.25 gives 0.75 of the saved value.
    const f32 saved = Ui2D::alphaFactor;
    const f32 alpha = 1.0f - std::fabs(transition);
    Ui2D::alphaFactor = saved * (alpha > 0.0f ? alpha : 0.0f);
    if (const UiMenuItem* items = params.Pointer<const UiMenuItem>(kItems)) {
        const f32 font = g_champMenuFont.Get();
        UiMenuDrawer::Range range;
        range.half = kWindowHalf;
        UiMenuDrawer::Width width;
        width.minimum = 0.4f;
        UiMenuDrawer::Spacing spacing;
        spacing.spacing = 0.3f * font * 0.001f;
        UiMenuDrawer::Sizes sizes;
        sizes.textSize = font;
        UiMenuDrawer drawer(items, params.Int(kSelection), params.Float(kScroll),
                            Vec2{UiSafeArea::Left(false) + 0.06f, UiSafeArea::Top() + g_champMenuY.Get()}, range, {}, width,
                            spacing, sizes, 0);
        drawer.Layout();
        // Centred on the room between the top at menu_y and the bottom bar.
        const f32 room = UiBars::bottomBarYTop.Get() - drawer.position.y;
        // A menu taller than the room keeps its top position. Otherwise half the spare height is
        // added: room 0.7 and extent 0.5 move it down by 0.1.
        if (room > drawer.Extent()) drawer.position.y += (room - drawer.Extent()) * 0.5f;
        MenuScreen::DrawHighlight(drawer, transition);
        drawer.flags |= UiMenuDrawer::kNoBar;
        drawer.Draw();
    }
    if (season) {
        const i32 round = season->roundIndex;
        TrackInfoBars::DrawTrack(round, false, false, false);
        if (const CircuitRow* row = CircuitTable::Row(round)) {
            // Each panel returns the y at which the next one starts, so their order sets the
            // layout.
            f32 y = UiBars::topBarYBottom.Get() + 0.012f;
            y = TrackInfoBars::DrawRoundCircuitPanel(kChampColumnX, y, *row, round);
            y = TrackInfoBars::DrawRoundStatus(kChampColumnX, y, round, *season);
            TrackInfoBars::DrawStandings(kChampColumnX, y, *season, params.Int(kRiderKey));
        }
    }
    Ui2D::alphaFactor = saved;
    ButtonPrompts::AddAt(0.0f);
    ButtonPrompts::Add(Text::Lookup(TextIds::kPromptMove), 'u', 0.0f);
    ButtonPrompts::Add(Text::Lookup(TextIds::kPromptSelect), 'A', 0.0f);
    ButtonPrompts::Add(Text::Lookup(TextIds::kPromptBack), 'B', 0.0f);
    ButtonPrompts::Draw();
}
