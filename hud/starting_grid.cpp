/*
 * Shows the starting grid as a list that scrolls over the race and moves the start on when it
 * closes. Show puts the screen up with OnGridClosed as its callback; Enter resets the counter and
 * scroll, Input advances both and decides when to close, and Draw rebuilds the slots and lays them
 * out from the current scroll. The slots come from the bike list with the first bike placed by
 * season position, and their times from the player's season record. Without a current season that
 * bike goes last and the times stay blank.
 */
#include "hud/starting_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "career/player_profiles.h"
#include "career/standings.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"
#include "hud/pause_actions.h"
#include "hud/race_screen_draw.h"
#include "race/state/entrant.h"
#include "race/state/game_settings.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "racers/bike_entrant.h"
#include "racers/bikes.h"
#include "racers/race_order.h"
#include "track/circuit_table.h"
#include "career/roster.h"
#include "ui/colour.h"
#include "ui/safe_area.h"
#include "ui/screen_stack.h"
#include "ui/shapes.h"
#include "ui/text_draw.h"
#include "ui/text_style.h"
#include "ui/time_format.h"

namespace grid_page {

TweakFloat g_smallTextGap("ui/startinggridscreen/small_text_gap", 0.003f, 0.0f, 0.3f);
TweakInt g_titleFontSize("ui/startinggridscreen/title_font_size", 22, 8, 24);
TweakInt g_raceFontSize("ui/startinggridscreen/race_font_size", 14, 8, 24);
TweakInt g_riderFontSize("ui/startinggridscreen/rider_info_font_size", 16, 8, 24);
TweakFloat g_areaStart("ui/startinggridscreen/main_area_start", 0.22f, 0.0f, 0.4f);
TweakFloat g_areaStop("ui/startinggridscreen/main_area_stop", 0.62f, 0.0f, 0.9f);
TweakFloat g_detailWidth("ui/startinggridscreen/detail_width", 0.336f, 0.0f, 0.4f);
TweakFloat g_detailHeight("ui/startinggridscreen/detail_height", 0.038f, 0.0f, 0.3f);
TweakFloat g_numberWidth("ui/startinggridscreen/detail_number_width", 0.0603f, 0.0f, 0.3f);
TweakFloat g_hilightHeight("ui/startinggridscreen/detail_hilight_height", 0.005f, 0.0f, 0.3f);
TweakFloat g_timeHeight("ui/startinggridscreen/detail_time_height", 0.0276f, 0.0f, 0.3f);
TweakFloat g_timeWidth("ui/startinggridscreen/detail_time_width", 0.108f, 0.0f, 0.4f);
TweakFloat g_timeBorder("ui/startinggridscreen/detail_time_border", 0.002f, 0.0f, 0.3f);
TweakInt g_timeFontSize("ui/startinggridscreen/detail_time_font_size", 13, 8, 24);
// The scroll's speed in screen units a frame (the settings keep it under
// the time border's name as well).
f32 g_scrollSpeed = 0.001f;
TweakFloat g_xSpacing("ui/startinggridscreen/grid_x_spacing", 0.153f, 0.0f, 0.2f);
TweakFloat g_ySpacing("ui/startinggridscreen/grid_y_spacing", 0.1f, 0.0f, 0.2f);
// Where the page's background logos would stand: settings the page keeps
// and does not draw (the grid is drawn over the race).
TweakFloat g_logo1X("ui/startinggridscreen/bkgnd_logo1_x", 0.0f, 0.0f, 0.2f);
TweakFloat g_logo1Y("ui/startinggridscreen/bkgnd_logo1_y", 0.0f, 0.0f, 0.2f);
TweakFloat g_logo2X("ui/startinggridscreen/bkgnd_logo2_x", 0.0496f, 0.0f, 0.2f);
TweakFloat g_logo2Y("ui/startinggridscreen/bkgnd_logo2_y", 0.0923f, 0.0f, 0.2f);
TweakFloat g_logo3X("ui/startinggridscreen/bkgnd_logo3_x", 0.0923f, 0.0f, 0.2f);
TweakFloat g_logo3Y("ui/startinggridscreen/bkgnd_logo3_y", 0.0646f, 0.0f, 0.2f);
TweakFloat g_logo2Width("ui/startinggridscreen/bkgnd_logo2_width", 0.2464f, 0.0f, 0.4f);
TweakFloat g_logo2Height("ui/startinggridscreen/bkgnd_logo2_height", 0.1783f, 0.0f, 0.4f);
TweakFloat g_logo3Width("ui/startinggridscreen/bkgnd_logo3_width", 0.3348f, 0.0f, 0.4f);
TweakFloat g_logo3Height("ui/startinggridscreen/bkgnd_logo3_height", 0.2543f, 0.0f, 0.4f);
// The left edge of the rows, counted from the safe area's left side.
TweakFloat g_tempX("ui/startinggridscreen/temp_x", 0.1f, 0.0f, 0.8f);
// Where the first row stands when the screen opens; scrolling takes it up from there.
TweakFloat g_gridStartY("ui/startinggridscreen/grid_start_y", 0.24f, 0.0f, 0.8f);

// The scroll rests for counts 1 to 99 of a 500-count cycle. Between two rests it moves for 401
// frames, 0.401 of the screen at the default speed, just over four slot spacings of 0.1.
constexpr i32 kPauseFrames = 99;
constexpr i32 kPauseEvery = 500;
constexpr f32 kEdgeLine = 0.002f;
constexpr u8 kBandAlpha = 80;
constexpr u8 kDetailAlpha = 150;
constexpr f32 kHeadingPoints = 22.0f;

// Both ways of closing, the confirm button and the timeout, end here, so the start phase moves on
// whether or not the player presses anything.
void OnGridClosed(ScreenParams*, i32) {
    PauseActions::pendingPlayer = -1;
    ScreenStack::CloseClass(&StartingGridScreen::Get());
    RaceClock::NextStartPhase();
}

// The season the first local player rides, or null.
Season* PlayerSeason() {
    if (PlayerProfiles::activeCount <= 0) return nullptr;
    const i32 player = PlayerProfiles::active[0];
    // Both the profile number and the season number are range-checked, as they index arrays. The
    // pointer returned points into the profile's own record, so the caller must not free it.
    if (player < 0 || player >= PlayerProfiles::kCount) return nullptr;
    ProfileRecord& record = PlayerProfiles::Get(player).record;
    if (record.currentSeason < 0 || record.currentSeason >= i32(ProfileLayout::kSeasonCount)) return nullptr;
    return &record.seasons[record.currentSeason];
}

// The qualifying time the season keeps for the bike's rider on this
// circuit, -1 without one.
i32 SeasonTime(const Bike* bike) {
    Season* season = PlayerSeason();
    const i32 circuit = i32(GameSettings::track.Get());
    // The track number doubles as the index into the season's results, so a track beyond the
    // season's rounds has no time.
    if (!season || !bike || circuit < 0 || circuit >= i32(Season::kRounds)) return -1;
    const StandingsEntry* e = Standings::FindEntry(season->results[circuit], Standings::kEntries,
                                                    Standings::EntryOf(bike, 0));
    return e ? e->value : -1;
}

// The player's season position: the first local bike's grid slot while a
// season is current.
i32 SeasonPosition(Bike* const* bikes, i32 count) {
    // The count is tested before the first bike is read, so an empty list is fine. The -1 is
    // turned into the last slot by PlayerSlot.
    if (!PlayerSeason() || count <= 0 || !bikes[0] || !bikes[0]->entrant) return -1;
    return bikes[0]->entrant->gridSlot;
}

i32 RaceNumber(const Bike* bike) {
    if (const RosterRider* rider = Roster::GetRider(BikeEntrant::RosterRider(bike))) return rider->RaceNumber();
    // A rider not found in the roster is numbered by bike index, counted from 1.
    return bike->index + 1;
}

// n is the slot number from 1 and picks the look of the time box. A negative time leaves that box
// empty but still draws it.
void DrawDetail(const Vec2& p, const Bike* bike, i32 time, i32 n, const Vec2& clipMin, const Vec2& clipMax) {
    // A strip whose top has passed the top of the screen is skipped whole; the clip box trims
    // those still partly in the band.
    if (p.y < 0.0f || !bike) return;
    const f32 w = g_detailWidth.Get(), h = g_detailHeight.Get();
    UiRect::DrawClipped(p, Vec2{p.x + w, p.y + h}, clipMin, clipMax, Colour{0, 0, 0, kDetailAlpha}, 0);
    const f32 points = f32(g_riderFontSize.Get());
    const char* name = bike->entrant && bike->entrant->displayName ? bike->entrant->displayName : "";
    const f32 nameX = p.x + g_numberWidth.Get() + g_smallTextGap.Get();
    UiText::DrawInBox(Vec2{nameX, p.y + g_hilightHeight.Get()}, Vec2{p.x + w, p.y + h},
                      TextStyle::Sized(points, Colours::white), name, clipMin, clipMax, UiText::kMiddleLeft);
    RacePage::NumberBox(p, Vec2{p.x + g_numberWidth.Get(), p.y + h}, RacePage::kPlaceRed, RaceNumber(bike), points,
                        clipMin, clipMax);
    // Drawn after the number box so that the highlight line runs unbroken across the strip's full
    // width.
    UiRect::DrawClipped(p, Vec2{p.x + w, p.y + g_hilightHeight.Get()}, clipMin, clipMax, RacePage::kGrey153, 0);
    // The time box hangs below the strip, flush with its right end.
    const Vec2 tMin{p.x + w - g_timeWidth.Get(), p.y + h}, tMax{p.x + w, p.y + h + g_timeHeight.Get()};
    UiRect::DrawClipped(tMin, tMax, clipMin, clipMax, Colours::black, 0);
    char text[32] = "";
    if (time >= 0) TimeFormat::FormatTime(text, sizeof text, time, 2, 0);
    const TextStyle style = TextStyle::Sized(f32(g_timeFontSize.Get()), n == 1 ? Colours::yellow : Colours::black);
    // The first slot has yellow text straight on black. The others get a grey panel inset by the
    // border, which leaves a thin black outline, with black text on it.
    if (n == 1) {
        UiText::DrawInBox(tMin, Vec2{tMax.x - g_smallTextGap.Get(), tMax.y}, style, text, clipMin, clipMax,
                          UiText::kMiddleRight);
        return;
    }
    const f32 b = g_timeBorder.Get();
    const Vec2 iMin{tMin.x + b, tMin.y + b}, iMax{tMax.x - b, tMax.y - b};
    UiRect::DrawClipped(iMin, iMax, clipMin, clipMax, RacePage::kGrey153, 0);
    UiText::DrawInBox(iMin, Vec2{iMax.x - g_smallTextGap.Get(), iMax.y}, style, text, clipMin, clipMax,
                      UiText::kMiddleRight);
}

}  // namespace grid_page

namespace StartingGrid {
using namespace grid_page;

// Keeps the result within the slots, as Fill needs: a negative position or one past the end gives
// the last slot.
i32 PlayerSlot(i32 position) { return position < 0 ? kSlots - 1 : std::min(position, kSlots - 1); }

void Fill(Bike* const* bikes, i32 bikeCount, i32 playerSlot, const Bike* out[kSlots]) {
    // The first bike is kept for the player's slot, so the rest are dealt from index 1 in list
    // order, skipping nulls. With P, A, B, C and player slot 2 the slots read A, B, P, C. Slots
    // left over when the bikes run out stay null.
    i32 next = 1;
    for (i32 k = 0; k < kSlots; ++k) {
        out[k] = nullptr;
        if (k == playerSlot) {
            out[k] = bikeCount > 0 ? bikes[0] : nullptr;
            continue;
        }
        while (next < bikeCount && !bikes[next]) ++next;
        if (next < bikeCount) out[k] = bikes[next++];
    }
}

bool Paused(i32 counter) {
    // Counts 1 to 99 and 501 to 599 rest, while 100 and 500 scroll. Past the last frame nothing
    // counts as a rest.
    const i32 inCycle = counter % kPauseEvery;
    return counter >= 1 && counter <= kLastFrame && inCycle >= 1 && inCycle <= kPauseFrames;
}

void Show() {
    ScreenStack::ShowScreen(&StartingGridScreen::Get(), OnGridClosed, ScreenParams{}, -1, ScreenStack::kDefaultLayer,
                            false);
}

}  // namespace StartingGrid

StartingGridScreen::StartingGridScreen() : FadingScreen("StartingGrid", 1, kRaceBackground) {}

StartingGridScreen& StartingGridScreen::Get() {
    // Built on the first call and kept from then on. Show and OnGridClosed have to name the same
    // object, so both go through here.
    static StartingGridScreen screen;
    return screen;
}

void StartingGridScreen::Enter(ScreenParams&) {
    using namespace grid_page;
    counter = 0;
    scrollY = g_gridStartY.Get();
    // The race order is sorted just when Draw will fall back on the common bike table; a list set
    // in bikes is used as it stands.
    if (!bikes) RaceOrder::Sort();
}

i32 StartingGridScreen::Input(ScreenParams&, u32 event) {
    using namespace grid_page;
    // Counted before the pause test, so the first call sees 1 and the opening rest begins at once.
    ++counter;
    if (!StartingGrid::Paused(counter)) scrollY -= g_scrollSpeed;
    // The equality is enough for the timeout because the counter rises by one a call and Enter
    // sets it back to 0.
    if ((event & ScreenEvent::kConfirm) || counter == StartingGrid::kLastFrame) return ScreenResult::kClose;
    return ScreenResult::kNotHandled;
}

void StartingGridScreen::Draw(ScreenParams&, f32 transition, bool isTop) {
    using namespace grid_page;
    Bike* const* list = bikes ? bikes : Bikes::table;
    const i32 count = bikes ? bikeCount : Bikes::count;
    const Bike* slots[StartingGrid::kSlots];
    StartingGrid::Fill(list, count, StartingGrid::PlayerSlot(SeasonPosition(list, count)), slots);

    const CircuitRow* row = CircuitTable::Row(i32(GameSettings::track.Get()));
    const f32 saved = RacePage::Begin(Text::Lookup(TextIds::kGridTitle), row ? row->texts[2] : nullptr, transition);
    const f32 top = g_areaStart.Get(), bottom = g_areaStop.Get();
    UiRect::Draw(Vec2{0.0f, top}, Vec2{1.0f, bottom}, Colour{0, 0, 0, kBandAlpha}, 0);
    for (const f32 edge : {top - kEdgeLine, bottom}) {
        UiRect::DrawEx(Vec2{0.0f, edge}, Vec2{1.0f, edge + kEdgeLine}, RacePage::kGrey153, Colour{153, 153, 153, 0},
                       0.0f, 0);
    }
    const char* prompts[] = {Text::Lookup(TextIds::kPromptContinue)};
    RacePage::Prompts(isTop, prompts, "A", 1);

    // Rows are clipped one line thickness inside the band, with the defaults from 0.222 to 0.618,
    // so scrolling text disappears at its edges.
    const Vec2 clipMin{0.0f, top + kEdgeLine}, clipMax{1.0f, bottom - kEdgeLine};
    const f32 left = g_tempX.Get() + UiSafeArea::Left(false);
    Vec2 p{left, scrollY};
    // The first slot's time is the base for the gaps below; an empty slot or a missing time gives
    // -1.
    const i32 poleTime = SeasonTime(slots[0]);
    for (i32 r = 0; r < StartingGrid::kRows; ++r) {
        // Centred over the row's right end, moved left as far as it takes
        // to end inside the safe area.
        const char* name = Text::Lookup(TextId(TextIds::kGridRowFirst + u32(r)));
        const TextStyle headingStyle = TextStyle::Sized(kHeadingPoints, Colours::white);
        const f32 half = 0.5f * UiText::Width(headingStyle, name);
        // With the default settings the row's right end lies 3 x 0.153 + 0.336 = 0.795 from p.x.
        const f32 centre = std::fmin(p.x + 3.0f * g_xSpacing.Get() + g_detailWidth.Get(), UiSafeArea::Right(false) - half);
        UiText::DrawInBox(Vec2{centre - half - 0.01f, p.y}, Vec2{centre + half + 0.01f, p.y + 0.04f}, headingStyle, name,
                          clipMin, clipMax, UiText::kTopCentre);
        for (i32 s = 0; s < StartingGrid::kSlotsPerRow; ++s) {
            const i32 k = r * StartingGrid::kSlotsPerRow + s;
            const i32 own = SeasonTime(slots[k]);
            // The first slot shows its full time and the others their gap to it: 95420 against
            // 95000 gives 420. When the first has no time, the others show their full times.
            const i32 time = k == 0 || own < 0 || poleTime < 0 ? own : own - poleTime;
            DrawDetail(p, slots[k], time, k + 1, clipMin, clipMax);
            // Slots step right and down like a staircase. After a row just x goes back, so the
            // next row starts below the last slot.
            p.x += g_xSpacing.Get();
            p.y += g_ySpacing.Get();
        }
        p.x = left;
    }
    // Hands back the value Begin returned, so this must stay the last step of the page.
    RacePage::End(saved);
}
