/*
 * Runs the best-lap table of a qualifying session and turns the player's answer into the next step
 * of the race. Show puts one shared screen on the stack; Enter picks the page the list opens at,
 * the first Tick sorts the order and sends the cameras to trackside views, and Draw reads
 * RaceOrder::bestLaps afresh for each picture. Input answers with a result code for OnResult: 1
 * finishes the session, 0 goes back on track. Enter, Tick, Input and Draw share the list position
 * held in g_scroll.
 */
#include "hud/qualify_monitor.h"

#include <algorithm>
#include <cstdio>

#include "core/shell/game_flags.h"
#include "core/shell/log.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"
#include "hud/helmets.h"
#include "hud/pause_actions.h"
#include "hud/race_screen_draw.h"
#include "hud/race_screens.h"
#include "hud/row_scroll.h"
#include "net/net_race.h"
#include "race/state/camera.h"
#include "race/cameras.h"
#include "race/cameras/camera_vars.h"
#include "race/state/entrant.h"
#include "race/state/game_settings.h"
#include "race/state/lap_timer.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "racers/race_order.h"
#include "ui/bars.h"
#include "ui/colour.h"
#include "ui/menu_drawer.h"
#include "ui/safe_area.h"
#include "ui/screen_stack.h"
#include "ui/shapes.h"
#include "ui/text_draw.h"
#include "ui/text_style.h"
#include "ui/time_format.h"

namespace qualify_monitor {

TweakFloat g_current("ui/qualify_monitor/scroll/current", 0.0f, 0.0f, 20.0f);
TweakInt g_target("ui/qualify_monitor/scroll/target", 0, 0, 20);
TweakInt g_speed("ui/qualify_monitor/scroll/speed", 3, 0, 8);
// With the defaults eight rows fit: row 7 starts at 0.2422 + 0.006 + 7 * 0.0428 = 0.5478 and ends
// at 0.5808, inside y_end, while row 8 would start at 0.5906. Changing the spacing, the gap or
// either end changes that number.
TweakFloat g_ySpacing("ui/qualify_monitor/y_spacing", 0.0428f, 0.0f, 0.1f);
TweakFloat g_yStart("ui/qualify_monitor/y_start", 0.2422f, 0.0f, 1.0f);
TweakFloat g_yEnd("ui/qualify_monitor/y_end", 0.5879f, 0.0f, 1.0f);
TweakFloat g_yTopGap("ui/qualify_monitor/y_topgap", 0.006f, 0.0f, 0.1f);
TweakFloat g_boxX("ui/qualify_monitor/box/x", 0.0228f, 0.0f, 1.0f);
TweakFloat g_boxW("ui/qualify_monitor/box/w", 0.05f, 0.0f, 0.1f);
TweakFloat g_boxH("ui/qualify_monitor/box/h", 0.033f, 0.0f, 0.1f);
TweakFloat g_nameX("ui/qualify_monitor/name/x", 0.0974f, 0.0f, 1.0f);
TweakFloat g_nameW("ui/qualify_monitor/name/w", 0.3031f, 0.0f, 1.0f);
TweakFloat g_helmetSize("ui/qualify_monitor/helmet_size", 0.0393f, 0.0f, 1.0f);
TweakFloat g_helmetGap("ui/qualify_monitor/helmet_gap", 0.0084f, 0.0f, 1.0f);
TweakFloat g_maxSize("ui/qualify_monitor/max_size", 0.0533f, 0.0f, 1.0f);
TweakInt g_period("ui/qualify_monitor/period", 10, 0, 300);
TweakFloat g_helmetX("ui/qualify_monitor/helmet_x", 0.4093f, 0.0f, 1.0f);
// Negative because it is an offset from the right safe edge; the column's right side sits there
// and its width runs leftwards.
TweakFloat g_timeX("ui/qualify_monitor/time/x", -0.0228f, -1.0f, 0.0f);
TweakFloat g_timeW("ui/qualify_monitor/time/w", 0.19f, 0.0f, 0.3f);
TweakFloat g_timeH("ui/qualify_monitor/time/h", 0.033f, 0.0f, 0.1f);
TweakFloat g_timeMargin("ui/qualify_monitor/time/margin", 0.01f, 0.0f, 0.1f);
TweakFloat g_lastTimeW("ui/qualify_monitor/lasttime_w", 0.1513f, 0.0f, 1.0f);
// Settings kept for the settings file; the screens do not read them.
TweakFloat g_remainingX("ui/qualify_monitor/remaining_x", 0.0328f, 0.0f, 1.0f);
TweakFloat g_remainingW("ui/qualify_monitor/remaining_w", 0.5f, 0.0f, 1.0f);
TweakBool g_immediateStart("overlays/waiting_players/immediate_start", true);

RowScroll g_scroll(g_target, g_current, g_speed, g_ySpacing);

constexpr f32 kRowPoints = 17.0f;
constexpr f32 kResultBacking = 0.7f;
// The kind of camera the monitor's views cut to: a fixed trackside camera
// picked at random.
constexpr i32 kRandomFixedCamera = 8;

// A bike without an entrant counts as not local, so WatchingAnotherRider treats a camera on such a
// bike as watching somebody else.
bool IsLocal(const Bike* b) { return b && b->entrant && b->entrant->kind == kEntrantLocalPlayer; }

const char* Lookup(TextId id) {
    const char* text = Text::Lookup(id);
    return text ? text : "";
}

// A missing bike or timer gives -1, the same value that ShowsResult reads as having no lap.
i32 BestLap(const Bike* b) { return b && b->lapTimer ? b->lapTimer->bestLap : -1; }

// Computer and remote riders keep their timers; only bikes ridden by local players are reset.
void ResetLocalLaps() {
    for (i32 i = 0; i < Bikes::count && i < Bikes::kMax; ++i) {
        Bike* b = Bikes::table[i];
        if (IsLocal(b) && b->lapTimer) LapTimer::Reset(b, false);
    }
}

// The modes of several players (split screen and the network games) show
// each rider's helmet row, or the gap of his last lap to the best.
bool ShowsHelmets() {
    const unsigned mode = GameSettings::mode.Get();
    return mode == GameSettings::kModeSplitScreen || mode == GameSettings::kModeLan || mode == GameSettings::kModeLive;
}

// A row's helmets at x (its left edge) on the row from y, h high; how many
// show. Helmets are drawn only on a row wholly inside the list.
i32 DrawHelmets(const Bike& b, f32 x, f32 y, f32 h, f32 yStart, f32 yEnd) {
    const HelmetRow row = Helmets::RowOf(b);
    const f32 size = g_helmetSize.Get();
    if (y >= yStart && y + h <= yEnd) {
        // The position handed over is the centre of the first helmet, hence the half size and half
        // height added to the row's corner.
        return HelmetRow::Draw(row, Vec2{x + size * 0.5f, y + h * 0.5f}, size, g_helmetGap.Get(), g_maxSize.Get(),
                               g_period.Get(), RaceClock::frame);
    }
    // A row partly or wholly outside the list draws no helmets but still counts those that would
    // show, so that ShowsLastLapGap does not put a gap in their place while the row scrolls past
    // the edge.
    i32 visible = 0;
    for (const HelmetRow::Slot& slot : row.slots) {
        f32 k = 0.0f, pop = 0.0f;
        visible += HelmetRow::Look(slot, RaceClock::frame, g_period.Get(), &k, &pop);
    }
    return visible;
}

}  // namespace qualify_monitor

// The pause flag given here is only a starting value; Enter sets or clears it on each showing.
QualifyMonitorScreen::QualifyMonitorScreen() : FadingScreen("QualifyMonitor", 1, kPausesRace | kRaceBackground) {}

QualifyMonitorScreen& QualifyMonitorScreen::Get() {
    static QualifyMonitorScreen screen;
    return screen;
}

// Goes negative once the clock passes the end frame: an end frame of 3600 at race frame 3605 gives
// -5. Draw therefore clamps it before formatting.
i32 QualifyMonitorScreen::FramesLeft() {
    const Bike* first = Bikes::count > 0 ? Bikes::table[0] : nullptr;
    if (!first || !first->lapTimer) return 0;
    return first->lapTimer->endFrame - RaceClock::frame;
}

// Without a first bike or its timer FramesLeft gives 0, so the session then counts as over.
bool QualifyMonitorScreen::SessionOver() { return (Game::flags & Game::kFlagLocalsFinished) || FramesLeft() < 1; }

bool QualifyMonitorScreen::WatchingAnotherRider() {
    for (i32 i = 0; i < Cameras::activeCount && i < Cameras::kMaxActive; ++i) {
        const Camera* c = Cameras::active[i];
        if (c && c->target && !qualify_monitor::IsLocal(c->target)) return true;
    }
    return false;
}

// With the leader's best at 5400, a rider at 5460 shows a result, while one at 5400 or at -1 does
// not. The leader's row shows even before he has a lap.
bool QualifyMonitorScreen::ShowsResult(const Bike* bike, const Bike* leader) {
    if (bike == leader) return true;
    const i32 best = qualify_monitor::BestLap(bike);
    return best != -1 && best != qualify_monitor::BestLap(leader);
}

// A null leader is allowed: BestLap gives -1 for it and the last test fails.
bool QualifyMonitorScreen::ShowsLastLapGap(const Bike* bike, const Bike* leader, i32 helmetsShown) {
    if (!bike || !bike->lapTimer || bike == leader || helmetsShown > 0) return false;
    if (Bike::IsPastLapLimit(bike)) return false;
    return bike->lapTimer->lastLap > 0 && qualify_monitor::BestLap(leader) >= 0;
}

void QualifyMonitorScreen::Enter(ScreenParams&) {
    using namespace qualify_monitor;
    const bool direct = NetRace::SessionActive() && NetRace::DirectSession();
    // The screen object is reused, so the pause flag left by an earlier showing has to be removed
    // explicitly when no direct-connection session is active.
    flags = (direct ? flags | kPausesRace : flags & ~u32(kPausesRace)) | kStopsRiderPads;
    const i32 count = std::min(RaceOrder::count, RaceOrder::kMax);
    // If no local rider is in the order, p stays one past the last row and the list opens towards
    // its end.
    i32 p = count;
    for (i32 i = 0; i < count; ++i) {
        if (IsLocal(RaceOrder::bestLaps[i])) {
            p = i;
            break;
        }
    }
    // Rounds down to a whole page after keeping two rows of lead above the rider. If a page were 4
    // rows, p = 7 would give 4 * (5 / 4) = 4.
    i32 target = RowScroll::kPage * ((p - 2) / RowScroll::kPage);
    // The last full page limits the target. That limit is negative when there are fewer bikes than
    // visible rows, which the clamp turns into 0; 20 is the upper bound of the target setting.
    target = std::clamp(std::min(target, Bikes::count - RowScroll::kVisibleRows), 0, 20);
    // Target and current position are set alike so that the list opens on its page rather than
    // scrolling to it.
    g_scroll.Set(target, f32(target));
    firstTick = true;
}

void QualifyMonitorScreen::Tick(ScreenParams&) {
    using namespace qualify_monitor;
    // Work done once per showing; Enter arms it through firstTick.
    if (firstTick) {
        RaceOrder::Sort();
        for (i32 i = 0; i < Cameras::activeCount && i < Cameras::kMaxActive; ++i) {
            if (Camera* c = Cameras::active[i]) c->requestedKind = kRandomFixedCamera;
        }
        CameraVars::autoswitchCamera.Set(false);
        firstTick = false;
    }
    g_scroll.Tick();
}

i32 QualifyMonitorScreen::Input(ScreenParams&, u32 event) {
    using namespace qualify_monitor;
    // Comes before the event is looked at, so the local laps are reset on each call, whichever
    // button it brings.
    ResetLocalLaps();
    if (!(event & (ScreenEvent::kConfirm | 0x1000u))) {
        // A page request is ignored while the list is still moving from the last one.
        if (g_scroll.Settled()) g_scroll.Page(event, Bikes::count);
        return ScreenResult::kNotHandled;
    }
    // Tested before the cameras, so a finished session can be ended even while a view follows a
    // computer rider.
    if (SessionOver()) return 1;
    return WatchingAnotherRider() ? ScreenResult::kNotHandled : 0;
}

void QualifyMonitorScreen::Draw(ScreenParams&, f32 transition, bool isTop) {
    using namespace qualify_monitor;
    char left[32];
    TimeFormat::FormatTime(left, sizeof left, std::max(0, FramesLeft()), 0, 0);
    // The value returned here has to go back to RacePage::End at the bottom, so nothing in between
    // may return early.
    const f32 saved = RacePage::Begin(Lookup(TextIds::kQualifyMonitorTitle), left, transition);
    const bool over = SessionOver();
    // The label follows the answer Input would give: back on track while time is left, otherwise
    // the wording for ending the session, which depends on the game mode.
    const TextId confirm = !over                                                       ? TextIds::kQualifyBackOnTrack
                           : GameSettings::mode.Get() == GameSettings::kModeGpQualify ? TextIds::kQualifyEndSession
                                                                                      : TextIds::kQualifyContinue;
    if (Bikes::count > RowScroll::kVisibleRows) {
        const char* prompts[] = {Lookup(TextIds::kPromptScroll), Lookup(confirm)};
        RacePage::Prompts(isTop, prompts, "uA", 2);
    } else {
        const char* prompts[] = {Lookup(confirm)};
        RacePage::Prompts(isTop, prompts, "A", 1);
    }
    const f32 yStart = g_yStart.Get(), yEnd = g_yEnd.Get(), spacing = g_ySpacing.Get();
    // The arrows go by the target and not the moving position, so they already fit the page the
    // list is heading for.
    const i32 target = g_scroll.Target();
    if (target != 0) UiMenuDrawer::DrawArrowOutlined(Vec2{UiBars::xArrowPos.Get(), yStart - UiBars::yArrowGap.Get()}, 0);
    if (target < Bikes::count - RowScroll::kVisibleRows) {
        UiMenuDrawer::DrawArrowOutlined(Vec2{UiBars::xArrowPos.Get(), yEnd + UiBars::yArrowGap.Get()}, 1);
    }
    const f32 l = UiSafeArea::Left(false), r = UiSafeArea::Right(false);
    // The clip box is as wide as the screen and only cuts at the top and bottom of the list, which
    // trims rows caught halfway in a scroll.
    const Vec2 clipMin{0.0f, yStart}, clipMax{1.0f, yEnd};
    const TextStyle white = TextStyle::Sized(kRowPoints, Colours::white);
    const i32 count = std::min(RaceOrder::count, RaceOrder::kMax);
    const Bike* leader = count > 0 ? RaceOrder::bestLaps[0] : nullptr;
    for (i32 i = 0; i < count; ++i) {
        const Bike* b = RaceOrder::bestLaps[i];
        // A skipped entry still uses up its index, so the rows below keep their place numbers and
        // positions.
        if (!b) continue;
        // At scroll position 1.5, row 3 lands at 1.5 * 0.0428 + 0.006 + 0.2422 = 0.3124 with the
        // defaults. Rows before the page get a y above the list and are clipped away.
        const f32 y = (f32(i) - g_scroll.Current()) * spacing + g_yTopGap.Get() + yStart;
        const Vec2 boxMin{l + g_boxX.Get(), y};
        RacePage::NumberBox(boxMin, Vec2{boxMin.x + g_boxW.Get(), y + g_boxH.Get()}, RacePage::kPlaceRed, i + 1,
                            kRowPoints, clipMin, clipMax);
        const char* name = b->entrant && b->entrant->displayName ? b->entrant->displayName : "";
        RacePage::NameOnBacking(Vec2{l + g_nameX.Get(), y}, Vec2{l + g_nameX.Get() + g_nameW.Get(), y + g_boxH.Get()},
                                TextStyle::Sized(kRowPoints, IsLocal(b) ? Colours::yellow : Colours::white), name,
                                clipMin, clipMax, UiText::kMiddleLeft);
        if (ShowsHelmets()) {
            const f32 hx = l + g_helmetX.Get();
            const i32 shown = DrawHelmets(*b, hx, y, g_boxH.Get(), yStart, yEnd);
            if (ShowsLastLapGap(b, leader, shown)) {
                char gap[48];
                // ShowsLastLapGap has already checked the lap timer read here and that the leader
                // has a best lap.
                TimeFormat::FormatTimeSigned(gap, sizeof gap, b->lapTimer->lastLap - BestLap(leader), 3, 0);
                UiText::DrawInBox(Vec2{hx, y}, Vec2{hx + g_lastTimeW.Get(), y + g_boxH.Get()}, white, gap, clipMin,
                                  clipMax, UiText::kMiddleRight);
            }
        }
        // Leaves the rest of the row out, so anything a row must always show has to be drawn above
        // this line.
        if (!ShowsResult(b, leader)) continue;
        const Vec2 tMin{r + g_timeX.Get() - g_timeW.Get(), y}, tMax{r + g_timeX.Get(), y + g_timeH.Get()};
        // The backing's alpha is 255 * 0.7 cut to a whole number, 178.
        UiRect::DrawClipped(tMin, tMax, clipMin, clipMax, Colour{0, 0, 0, u8(255.0f * kResultBacking)}, 0);
        char text[48];
        if (b == leader) {
            TimeFormat::FormatTime(text, sizeof text, BestLap(b), 2, 0);
        } else {
            TimeFormat::FormatTimeSigned(text, sizeof text, BestLap(b) - BestLap(leader), 2, 0);
        }
        // The margin moves only the text's right edge, so the backing reaches a little beyond the
        // digits.
        UiText::DrawInBox(tMin, Vec2{tMax.x - g_timeMargin.Get(), tMax.y}, white, text, clipMin, clipMax,
                          UiText::kMiddleRight);
    }
    RacePage::End(saved);
}

namespace QualifyMonitor {

void Show() {
    Log::Printf("Race: qualifying monitor\n");
    ScreenStack::ShowScreen(&QualifyMonitorScreen::Get(), OnResult, ScreenParams{}, -1, ScreenStack::kDefaultLayer,
                            true);
}

// The finishing branch returns before the cameras are reset and leaves the monitor open here; only
// going back on track closes it.
void OnResult(ScreenParams*, i32 result) {
    if (result == 1) {
        RaceScreens::Finish();
        return;
    }
    Cameras::ResetAll();
    PauseActions::pendingPlayer = -1;
    Log::Printf("Race: back on track\n");
    ScreenStack::CloseClass(&QualifyMonitorScreen::Get());
}

}  // namespace QualifyMonitor
