/*
 * Offers the actions open at a round of a season and returns the chosen row's index to the caller.
 * ItemsFor picks one of two item tables owned by the screen and opens or closes rows by the
 * season's state; Enter and Tick put the pointer into the item word, from which Input and Draw
 * read it. The selection and scroll also live in the params, so they outlast a single visit if the
 * caller keeps them.
 */
#include "frontend/screens/championship_menu.h"

#include <algorithm>
#include <cmath>

#include "career/player_profiles.h"
#include "career/season_record.h"
#include "career/season_rounds.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"
#include "frontend/track_info_bars.h"
#include "track/circuit_table.h"
#include "ui/button_prompts.h"
#include "ui/menu_screen.h"
#include "ui/safe_area.h"

namespace championship_menu {

TweakFloat g_scheduleMenuFont("frontend/gp_race_schedule/menu_font", 15.68f, 10.0f, 30.0f);
TweakFloat g_scheduleMenuY("frontend/gp_race_schedule/menu_y", 0.12f, 0.0f, 0.75f);

constexpr u32 kClosed = UiMenuFlag::kUnselectable | UiMenuFlag::kDimmed;

// Both bits change together, so a closed row is at once dimmed and barred from selection; the
// item's other flags stay as they are.
void OpenItem(UiMenuItem& item, bool open) {
    item.flags = open ? (item.flags & ~kClosed) : (item.flags | kClosed);
}

}  // namespace championship_menu

using namespace championship_menu;

// Six and three rows are filled in tables of seven and four. The zeroed element left at the end
// closes each list, which is handed on as a bare pointer with no length.
ChampionshipMenuScreen::ChampionshipMenuScreen() : FadingScreen("ChampionshipMenu", 1, 3) {
    InitFading();
    using namespace TextIds::Career;
    const TextId lines[6] = {kMenuChallenges, kMenuPractice, kMenuQualifying, kMenuRace, kMenuRestartWeekend,
                             kMenuResults};
    for (i32 i = 0; i < 6; ++i) reached[i] = UiMenuItem{UiMenuFlag::kTextId, lines[i], 0};
    other[0] = UiMenuItem{UiMenuFlag::kTextId, kMenuChallenges, 0};
    other[1] = UiMenuItem{UiMenuFlag::kTextId, kMenuRaceFromGrid, 0};
    other[2] = UiMenuItem{UiMenuFlag::kTextId, kMenuResults, 0};
}

const UiMenuItem* ChampionshipMenuScreen::ItemsFor(const Season& season) {
    if (season.roundIndex != season.roundCounter) return other;
    // With next at 2, practice, qualifying and the race are open and the restart is closed. At 3
    // the first two close and the restart opens; at 4 the race closes too. Challenges and results
    // are not touched and stay open.
    const i32 next = season.nextState;
    OpenItem(reached[1], next < 3);
    OpenItem(reached[2], next < 3);
    OpenItem(reached[3], next < 4);
    OpenItem(reached[4], next >= 3);
    return reached;
}

void ChampionshipMenuScreen::Enter(ScreenParams& params) {
    const Season* season = params.Pointer<const Season>(kSeason);
    if (!season) return;
    // A selection of -1 asks for the default row; another value is kept. The season's next state
    // doubles as a row index, so state 3 starts on the race. The scroll is set to the same row so
    // the list doesn't have to travel there.
    if (params.Int(kSelection) == -1) {
        const i32 first = season->roundIndex == season->roundCounter ? season->nextState : 0;
        params.SetInt(kSelection, first);
        params.SetFloat(kScroll, f32(first));
    }
    params.SetPointer(kItems, ItemsFor(*season));
}

void ChampionshipMenuScreen::Tick(ScreenParams& params) {
    // Chosen again at each tick, before the scrolling uses the list, so a change in the season's
    // state opens or closes rows while the menu is up.
    if (const Season* season = params.Pointer<const Season>(kSeason)) params.SetPointer(kItems, ItemsFor(*season));
    Ui::ScrollMenuWords(params, kItems, kSelection, kScroll);
}

i32 ChampionshipMenuScreen::Input(ScreenParams& params, u32 event) {
    const UiMenuItem* items = params.Pointer<const UiMenuItem>(kItems);
    if (!items) return ScreenResult::kNotHandled;
    i32 selection = params.Int(kSelection);
    UiMenu::HandleInput(items, selection, params.Float(kScroll), event, false);
    params.SetInt(kSelection, selection);
    // Confirm on a closed row does nothing. The index returned depends on the table in use: 1 is
    // practice in one and the race from the grid in the other.
    if ((event & ScreenEvent::kConfirm) && selection >= 0 && selection < UiMenu::Count(items) &&
        UiMenu::Selectable(items[selection])) {
        return selection;
    }
    if (event & ScreenEvent::kBack) return ScreenResult::kBack;
    // 100 lies well outside the row indices 0 to 5, so the caller can tell it from a chosen row.
    if (event & ScreenEvent::kThird) return 100;
    return ScreenResult::kNotHandled;
}

void ChampionshipMenuScreen::Draw(ScreenParams& params, f32 transition, bool isTop) {
    const Season* season = params.Pointer<const Season>(kSeason);
    Ui::DrawFadeBox(Text::Lookup(TextIds::Career::kMenuTitle), transition);
    if (!season || !params.Pointer<const UiMenuItem>(kItems)) return;
    UiMenuDrawer drawer = MenuScreen::Drawer(params);
    MenuScreen::DrawHighlight(drawer, transition);
    // The highlight has just been drawn with the transition, so the drawer must not add a bar of
    // its own.
    drawer.flags |= UiMenuDrawer::kNoBar;
    drawer.Draw();
    const f32 x = 0.67f;
    f32 y = UiSafeArea::Top() + 0.15f;
    const i32 round = season->roundIndex;
    // Each block returns the y where the next one starts; without a valid round, the standings
    // move up to the first position.
    if (const CircuitRow* row = CircuitTable::Row(round); row && round < Seasons::kRounds) {
        y = TrackInfoBars::DrawRoundName(x, y, *row, round);
        y = TrackInfoBars::DrawRoundStatus(x, y, round, *season);
    }
    const i32 player = PlayerProfiles::activeCount > 0 ? PlayerProfiles::active[0] : 0;
    const ProfileRecord& r = PlayerProfiles::Get(player).record;
    for (i32 s = 0; s < i32(ProfileLayout::kSeasonCount); ++s) {
        // The season is found by address, not by content: standings appear only when the pointer
        // is to one of this profile's own season records, and a copy would match none.
        if (&r.seasons[s] == season) TrackInfoBars::DrawStandings(x, y, *season, Seasons::PlayerEntry(player, s));
    }
    if (isTop) {
        ButtonPrompts::AddAt(0.0f);
        ButtonPrompts::Add(Text::Lookup(TextIds::kPromptMove), 'u', 0.0f);
        ButtonPrompts::Add(Text::Lookup(TextIds::kPromptSelect), 'A', 0.0f);
        ButtonPrompts::Add(Text::Lookup(TextIds::kPromptBack), 'B', 0.0f);
        ButtonPrompts::Add(Text::Lookup(TextIds::Career::kPromptCareerOptions), 'Y', 0.0f);
        ButtonPrompts::Draw();
    }
}
