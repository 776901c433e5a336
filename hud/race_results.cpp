/*
 * Collects the riders that count into a shared row list, sorts and places them, and draws the list
 * as a paged, clipped table. Enter builds the rows to choose the opening scroll position, and Draw
 * builds them again before reading them, so the list follows the race while the page is up. Finish
 * state, time, laps behind and score are read through small helpers that prefer a network
 * session's result to the local bike. ResultText reads the shared rows, so Build has to run first
 * with the same scoring mode. One file-level scroll object carries the position between Enter,
 * Tick, Input and Draw.
 */
#include "hud/race_results.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/shell/log.h"
#include "core/text/format.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"
#include "hud/net_results.h"
#include "hud/race_screen_draw.h"
#include "hud/row_scroll.h"
#include "race/state/entrant.h"
#include "race/state/game_settings.h"
#include "race/state/lap_timer.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "track/circuit_table.h"
#include "ui/bars.h"
#include "ui/colour.h"
#include "ui/menu_drawer.h"
#include "ui/safe_area.h"
#include "ui/shapes.h"
#include "ui/text_draw.h"
#include "ui/text_style.h"
#include "ui/time_format.h"

namespace results_page {

// The upper limit of 20 for both scroll values matches the clamp in InitialTarget.
TweakInt g_target("ui/race_results/scroll/target", 0, 0, 20);
TweakFloat g_current("ui/race_results/scroll/current", 0.0f, 0.0f, 20.0f);
TweakInt g_speed("ui/race_results/scroll/speed", 3, 0, 8);
TweakFloat g_yStart("ui/race_results/y_start", 0.255f, 0.0f, 1.0f);
TweakFloat g_yEnd("ui/race_results/y_end", 0.579f, 0.0f, 1.0f);
TweakFloat g_yTopGap("ui/race_results/y_topgap", 0.006f, 0.0f, 0.1f);
TweakFloat g_ySpacing("ui/race_results/y_spacing", 0.04f, 0.0f, 0.1f);
TweakFloat g_boxX("ui/race_results/box/x", 0.1f, 0.0f, 1.0f);
TweakFloat g_boxW("ui/race_results/box/w", 0.05f, 0.0f, 0.1f);
TweakFloat g_boxH("ui/race_results/box/h", 0.033f, 0.0f, 0.1f);
TweakFloat g_nameX("ui/race_results/name/x", 0.17f, 0.0f, 1.0f);
TweakFloat g_nameW("ui/race_results/name/w", 0.317f, 0.0f, 1.0f);
TweakFloat g_natX("ui/race_results/nat/x", 0.4f, 0.0f, 1.0f);
TweakFloat g_natW("ui/race_results/nat/w", 0.07f, 0.0f, 0.1f);
TweakFloat g_natH("ui/race_results/nat/h", 0.07f, 0.0f, 0.1f);
TweakFloat g_modelX("ui/race_results/model/x", 0.51f, 0.0f, 1.0f);
// Negative because it is measured from the safe area's right edge: by default the result column
// ends 0.1 inside that edge and begins a further 0.19 to the left.
TweakFloat g_timeX("ui/race_results/time/x", -0.1f, -1.0f, 0.0f);
TweakFloat g_timeW("ui/race_results/time/w", 0.19f, 0.0f, 0.3f);
TweakFloat g_timeH("ui/race_results/time/h", 0.033f, 0.0f, 0.1f);
TweakFloat g_timeMargin("ui/race_results/time/margin", 0.01f, 0.0f, 0.1f);
TweakFloat g_subtitleY("ui/race_results/subtitle/y", 0.005f, 0.0f, 0.1f);
TweakFloat g_subtitleSize("ui/race_results/subtitle/size", 25.0f, 0.0f, 25.0f);

constexpr f32 kRowPoints = 17.0f;
constexpr f32 kHeadingPoints = 14.0f;
constexpr f32 kResultBacking = 0.7f;

bool IsGhost(const Bike* b) { return b && b->entrant && b->entrant->kind == kEntrantGhost; }
bool IsLocal(const Bike* b) { return b && b->entrant && b->entrant->kind == kEntrantLocalPlayer; }
bool IsComputer(const Bike* b) { return b && b->entrant && b->entrant->IsComputer(); }
// In a network race every machine shows the host's results: the session's
// values stand in for what this machine's copies of the bikes did.
bool NetResult(const Bike* b, NetResults::Result* r) { return b && NetResults::Get(b->index, r); }
// A network result counts as a finish only when it is final and not negative; without one the
// local lap count decides.
bool Finished(const Bike* b) {
    NetResults::Result r;
    if (NetResult(b, &r)) return r.final && r.value >= 0;
    return Bike::IsPastLapLimit(b);
}
// Smaller words rank first, so the all-ones value for a bike with no finish or no lap timer sorts
// behind real times. The word is returned unmasked; ResultText applies LapTimer::kTimeMask before
// showing it as a time. The bike must not be null.
u32 FinishWord(const Bike* b) {
    NetResults::Result r;
    if (NetResult(b, &r)) return r.final && r.value >= 0 ? u32(r.value) : 0xFFFFFFFFu;
    return b->lapTimer ? b->lapTimer->raceTime : 0xFFFFFFFFu;
}
// A network result gives 0, so such a rider is shown by his time gap and Build leaves his place as
// sorted.
i32 LapsDown(const Bike* b) {
    NetResults::Result r;
    if (NetResult(b, &r)) return 0;
    return b->lapTimer ? b->lapTimer->LapsBehind() : 0;
}
// The tag share or stunt score by which the row ranks.
i32 Score(const Bike* b, i32 scoring) {
    NetResults::Result r;
    if (NetResult(b, &r)) return r.value;
    return scoring == GameSettings::kScoreTag ? i32(b->tagScore) : i32(b->arcadeScore);
}
bool Out(const Bike* b) {
    NetResults::Result r;
    return NetResult(b, &r) && r.out;
}

// Defined after the tweaks it is given, because objects in one file are initialised in the order
// of their definitions.
RowScroll g_scroll(g_target, g_current, g_speed, g_ySpacing);

// A tag mode other than 0 or 1 takes the monopoly title. Other scoring modes give an empty string
// rather than null, because Header prints the result with %s.
const char* ModeTitle(i32 scoring) {
    switch (scoring) {
    case GameSettings::kScoreChampionship: return Text::Lookup(TextIds::kResultsChampionship);
    case GameSettings::kScoreTag: {
        const u32 tag = GameSettings::tagMode.Get();
        return Text::Lookup(tag == 0 ? TextIds::kResultsTagOwnership
                                     : tag == 1 ? TextIds::kResultsTagKing : TextIds::kResultsTagMonopoly);
    }
    case GameSettings::kScoreStunt: return Text::Lookup(TextIds::kResultsStunt);
    default: return "";
    }
}

}  // namespace results_page

namespace RaceResults {
using namespace results_page;

Row rows[kMaxRows];
i32 rowCount = 0;

// This must stay a strict ordering for std::stable_sort: two blank rows compare false both ways,
// and a blank row against a bike gives opposite answers when the arguments are swapped.
bool Before(const Row& a, const Row& b, i32 scoring) {
    if (!a.bike || !b.bike) {
        if (!a.bike && !b.bike) return false;
        // A blank row stands between the riders and the ghosts.
        return a.bike ? !IsGhost(a.bike) : IsGhost(b.bike);
    }
    const bool ga = IsGhost(a.bike), gb = IsGhost(b.bike);
    // When just one of the two is a ghost, a goes first exactly if b is that ghost, whatever their
    // times or scores.
    if (ga != gb) return gb;
    switch (scoring) {
    case GameSettings::kScoreChampionship: {
        const u32 ka = FinishWord(a.bike), kb = FinishWord(b.bike);
        if (ka != kb) return ka < kb;
        break;
    }
    case GameSettings::kScoreTag:
    case GameSettings::kScoreStunt: {
        const i32 sa = Score(a.bike, scoring), sb = Score(b.bike, scoring);
        if (sa != sb) return sa > sb;
        break;
    }
    default: break;
    }
    // Settles equal keys, such as two bikes without lap timers that both carry the all-ones finish
    // word, so the order does not change between rebuilds.
    return a.bike->index < b.bike->index;
}

void Build(Bike* const* bikes, i32 bikeCount, i32 scoring) {
    rowCount = 0;
    bool ghosts = false;
    // Stops two short of the array's 22 rows, which keeps room for the two blank rows added after
    // the loop.
    for (i32 i = 0; i < bikeCount && rowCount < kMaxRows - 2; ++i) {
        const Bike* b = bikes[i];
        if (!b || !b->entrant) continue;
        // By places, only finished riders get a row. In the other modes everyone but computer
        // riders and those marked out gets one, finished or not, which is why Draw has a dimmed
        // name colour.
        if (scoring == GameSettings::kScoreChampionship ? !Finished(b) : IsComputer(b) || Out(b)) continue;
        ghosts = ghosts || IsGhost(b);
        rows[rowCount++] = Row{b, 0};
    }
    // The blank rows are appended only when a ghost was listed; the sort then moves them between
    // the riders and the ghosts.
    if (ghosts) {
        rows[rowCount++] = Row{};
        rows[rowCount++] = Row{};
    }
    std::stable_sort(rows, rows + rowCount, [scoring](const Row& a, const Row& b) { return Before(a, b, scoring); });
    // Places count from 0 and skip blank rows; the drawing and the log add 1.
    i32 placed = 0;
    for (i32 r = 0; r < rowCount; ++r) {
        if (!rows[r].bike) continue;
        rows[r].place = placed++;
        const i32 down = LapsDown(rows[r].bike);
        if (scoring != GameSettings::kScoreChampionship || down == 0) continue;
        // Riders still racing have no row here, yet those with fewer laps behind are ahead of a
        // lapped finisher. Each pushes his place back by one: a finisher in the third row, one lap
        // down, with one unlapped rider still racing gets 2 + 1 = 3 and is shown as 4. The scan
        // therefore goes over the bikes and not the rows.
        for (i32 i = 0; i < bikeCount; ++i) {
            const Bike* b = bikes[i];
            if (b && b->entrant && !Finished(b) && LapsDown(b) < down) ++rows[r].place;
        }
    }
}

void Header(char* out, u32 size, i32 scoringMode) {
    const CircuitRow* circuit = CircuitTable::Row(i32(GameSettings::track.Get()));
    std::snprintf(out, size, "%s - %s", circuit ? circuit->texts[0] : "", results_page::ModeTitle(scoringMode));
}

void ResultText(i32 row, i32 scoringMode, char* out, u32 size) {
    using namespace results_page;
    // Cleared first, so a blank row, a row out of range or an unhandled mode leaves an empty
    // string. The buffer needs room for at least one character.
    out[0] = '\0';
    const Bike* b = row >= 0 && row < rowCount ? rows[row].bike : nullptr;
    if (!b) return;
    if (scoringMode == GameSettings::kScoreChampionship) {
        const u32 time = FinishWord(b) & LapTimer::kTimeMask;
        // Row 0 is blank when only ghosts are listed; the rider's own time then stands in for the
        // first, which makes the gap 0.
        const u32 first = rows[0].bike ? FinishWord(rows[0].bike) & LapTimer::kTimeMask : time;
        if (row == 0) {
            TimeFormat::FormatTime(out, size, i32(time), 2, 0);
        } else if (LapsDown(b) != 0) {
            Format::Sprintf(out, size, "%(%d)s", int(LapsDown(b)), Text::Lookup(TextIds::kResultsLapped));
        } else {
            TimeFormat::FormatTimeSigned(out, size, i32(time) - i32(first), 2, 0);
        }
    } else if (scoringMode == GameSettings::kScoreTag || scoringMode == GameSettings::kScoreStunt) {
        std::snprintf(out, size, "%d", int(Score(b, scoringMode)));
    }
}

// Pages start at multiples of six and leave two rows of the previous page in view: row 7 gives 6 *
// (5 / 6) = 0, row 8 gives 6 * (6 / 6) = 6. The player then lies two to seven rows below the
// target, inside the window of eight. The second step keeps the last window full, and the clamp
// comes last because a list of 5 rows would otherwise give 5 - 8 = -3.
i32 InitialTarget(i32 playerRow, i32 count) {
    i32 target = kPage * ((playerRow - 2) / kPage);
    target = std::min(target, count - kVisibleRows);
    return std::clamp(target, 0, 20);
}

}  // namespace RaceResults

RaceResultsScreen::RaceResultsScreen() : FadingScreen("RaceResults", 1, kRaceBackground) {}

RaceResultsScreen& RaceResultsScreen::Get() {
    static RaceResultsScreen screen;
    return screen;
}

RowScroll& RaceResultsScreen::Scroll() { return results_page::g_scroll; }

void RaceResultsScreen::Enter(ScreenParams&) {
    using namespace results_page;
    using namespace RaceResults;
    Build(bikes ? bikes : Bikes::table, bikes ? bikeCount : Bikes::count, i32(GameSettings::scoringMode.Get()));
    // Starts one past the last row, so a list without a local rider opens on its last full window.
    i32 p = rowCount;
    for (i32 r = 0; r < rowCount; ++r) {
        if (IsLocal(rows[r].bike)) {
            p = r;
            break;
        }
    }
    const i32 target = InitialTarget(p, rowCount);
    // Target and current row get the same value, so the page opens in position instead of
    // scrolling there.
    results_page::g_scroll.Set(target, f32(target));
    firstInput = true;
    char header[160];
    Header(header, sizeof header, i32(GameSettings::scoringMode.Get()));
    Log::Printf("Results: %s\n", header);
    for (i32 r = 0; r < rowCount; ++r) {
        const Bike* b = rows[r].bike;
        if (!b || !b->entrant) continue;
        Log::Printf("Results: %d %s%s\n", int(rows[r].place + 1), b->entrant->displayName ? b->entrant->displayName : "",
                    IsLocal(b) ? " (player)" : "");
    }
}

void RaceResultsScreen::Tick(ScreenParams&) { results_page::g_scroll.Tick(); }

i32 RaceResultsScreen::Input(ScreenParams&, u32 event) {
    using namespace results_page;
    if (event & (ScreenEvent::kConfirm | 0x1000u)) return 0;
    event = RowScrolls::FilterHeld(firstInput, event, directionHeld);
    // Paging is taken only once the last scroll has come to rest, so presses during the movement
    // are not added up.
    if (g_scroll.Settled()) g_scroll.Page(event, RaceResults::rowCount);
    return ScreenResult::kNotHandled;
}

void RaceResultsScreen::Draw(ScreenParams&, f32 transition, bool isTop) {
    using namespace results_page;
    using namespace RaceResults;
    const i32 scoring = i32(GameSettings::scoringMode.Get());
    char header[160];
    Header(header, sizeof header, scoring);
    // Begin changes the global alpha factor and returns the old one, which must reach End; leaving
    // Draw early would fade whatever is drawn next.
    const f32 saved = RacePage::Begin(Text::Lookup(TextIds::kResultsTitle), header, transition);
    const char* prompts[] = {Text::Lookup(TextIds::kPromptScroll), Text::Lookup(TextIds::kPromptContinue)};
    RacePage::Prompts(isTop, prompts, "uA", 2);
    Build(bikes ? bikes : Bikes::table, bikes ? bikeCount : Bikes::count, scoring);

    const f32 yStart = g_yStart.Get(), yEnd = g_yEnd.Get(), spacing = g_ySpacing.Get();
    const i32 target = g_scroll.Target();
    if (target != 0) UiMenuDrawer::DrawArrowOutlined(Vec2{UiBars::xArrowPos.Get(), yStart - UiBars::yArrowGap.Get()}, 0);
    // The lower arrow shows while rows remain past the window: at target 6 a list of 14 has none
    // (6 + 8 = 14), a list of 15 has one.
    if (target + kVisibleRows < rowCount) {
        UiMenuDrawer::DrawArrowOutlined(Vec2{UiBars::xArrowPos.Get(), yEnd + UiBars::yArrowGap.Get()}, 1);
    }
    const f32 left = UiSafeArea::Left(false), right = UiSafeArea::Right(false);
    const Vec2 clipMin{0.0f, yStart}, clipMax{1.0f, yEnd};
    const TextStyle white = TextStyle::Sized(kRowPoints, Colours::white);
    i32 blanks = 0;
    for (i32 i = 0; i < rowCount; ++i) {
        // The current row is fractional while scrolling, so the rows glide. With the default
        // settings and a current row of 6, row 8 lies at 2 * 0.04 + 0.006 + 0.255 = 0.341. Rows
        // outside the window are still processed and cut off by the clip box.
        const f32 y = (f32(i) - g_scroll.Current()) * spacing + g_yTopGap.Get() + yStart;
        const Bike* b = rows[i].bike;
        if (!b) {
            // The count also tells the rest of the loop where it is: once it is above 0 the
            // remaining bikes are ghosts, which get a name but neither a place box nor a result.
            if (++blanks == 2) {
                UiText::DrawInBox(Vec2{left + g_boxX.Get(), y}, Vec2{right + g_timeX.Get(), y + g_boxH.Get()},
                                  TextStyle::Sized(kHeadingPoints, Colours::white),
                                  Text::Lookup(TextIds::kResultsGhosts), clipMin, clipMax,
                                  UiText::kMiddleLeft | UiText::kShadow);
            }
            continue;
        }
        if (blanks == 0) {
            const Vec2 boxMin{left + g_boxX.Get(), y};
            RacePage::NumberBox(boxMin, Vec2{boxMin.x + g_boxW.Get(), y + g_boxH.Get()}, RacePage::kPlaceRed,
                                rows[i].place + 1, kRowPoints, clipMin, clipMax);
        }
        Colour nameColour = IsLocal(b) ? Colours::yellow : Colours::white;
        // Halves the colour and keeps the alpha, so a channel of 255 becomes 127. Rows by places
        // hold finished riders only, so this shows in the other modes.
        if (!Finished(b)) nameColour = Colour{u8(nameColour.r / 2), u8(nameColour.g / 2), u8(nameColour.b / 2),
                                              nameColour.a};
        const char* name = b->entrant->displayName ? b->entrant->displayName : "";
        RacePage::NameOnBacking(Vec2{left + g_nameX.Get(), y},
                                Vec2{left + g_nameX.Get() + g_nameW.Get(), y + g_boxH.Get()},
                                TextStyle::Sized(kRowPoints, nameColour), name, clipMin, clipMax,
                                UiText::kMiddleLeft | UiText::kShadow);
        if (blanks != 0) continue;
        const Vec2 tMin{right + g_timeX.Get() - g_timeW.Get(), y}, tMax{right + g_timeX.Get(), y + g_timeH.Get()};
        UiRect::DrawClipped(tMin, tMax, clipMin, clipMax,
                            Colour{0, 0, 0, u8(255.0f * kResultBacking)}, 0);
        char text[48] = "";
        ResultText(i, scoring, text, sizeof text);
        UiText::DrawInBox(tMin, Vec2{tMax.x - g_timeMargin.Get(), tMax.y}, white, text, clipMin, clipMax,
                          UiText::kMiddleRight);
    }
    RacePage::End(saved);
}
