/*
 * Shows one bike's arcade points, row by row with a total, and moves the race on once the player
 * confirms. Show puts the one shared screen on the stack with OnArcadeFinish as its callback.
 * Enter picks the bike from the race's table and keeps the pointer, so that bike must stay alive
 * while the page is up. Draw reads the points afresh each time, and Input gives the result that
 * the callback acts on.
 */
#include "hud/stunt_results.h"

#include <cmath>
#include <cstdio>

#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"
#include "hud/race_screen_draw.h"
#include "hud/race_screens.h"
#include "race/state/arcade_rules.h"
#include "race/state/entrant.h"
#include "race/state/game_settings.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "track/circuit_table.h"
#include "ui/bars.h"
#include "ui/colour.h"
#include "ui/menu_screen.h"
#include "ui/safe_area.h"
#include "ui/screen_stack.h"
#include "ui/text_draw.h"
#include "ui/text_style.h"

namespace stunt_results {

TweakFloat g_yStart("ui/stunt_results/y_start", 0.035f, 0.0f, 1.0f);
TweakFloat g_ySpacing("ui/stunt_results/y_spacing", 0.036f, 0.0f, 1.0f);
// The names' left edge and the numbers' right edge, both counted from the safe area's left side.
TweakFloat g_col1("ui/stunt_results/col1", 0.0501f, 0.0f, 1.0f);
TweakFloat g_col2("ui/stunt_results/col2", 0.4256f, 0.0f, 1.0f);
TweakFloat g_textSize("ui/stunt_results/text_size", 16.0f, 1.0f, 64.0f);
TweakFloat g_subtitleY("ui/stunt_results/subtitle/y", 0.005f, 0.0f, 0.1f);
TweakFloat g_subtitleSize("ui/stunt_results/subtitle/size", 25.0f, 0.0f, 25.0f);
TweakFloat g_totalX("ui/stunt_results/total_x", 0.8794f, 0.0f, 1.0f);
TweakFloat g_totalY("ui/stunt_results/total_y", 0.4571f, 0.0f, 1.0f);
TweakFloat g_totalSize("ui/stunt_results/total_size", 39.4159f, 0.0f, 64.0f);
TweakFloat g_totalNumX("ui/stunt_results/total_num_x", 0.8815f, 0.0f, 1.0f);
TweakFloat g_totalNumY("ui/stunt_results/total_num_y", 0.5333f, 0.0f, 1.0f);
TweakFloat g_totalNumSize("ui/stunt_results/total_num_size", 28.309f, 0.0f, 64.0f);

// A missing text becomes an empty string, so callers can measure and draw the result without a
// null check.
const char* Lookup(TextId id) {
    const char* text = Text::Lookup(id);
    return text ? text : "";
}

// A negative result does nothing; the 0 that Input returns on confirm goes on to Finish.
void OnArcadeFinish(ScreenParams*, i32 result) {
    if (result >= 0) RaceScreens::Finish();
}

}  // namespace stunt_results

StuntResultsScreen::StuntResultsScreen() : FadingScreen("StuntResults", 1, kRaceBackground) {}

StuntResultsScreen& StuntResultsScreen::Get() {
    static StuntResultsScreen screen;
    return screen;
}

// The whole list is searched for a local player before the fallback is tried, so one in slot 5
// wins over a computer rider in slot 0. Null slots are skipped in both passes.
Bike* StuntResultsScreen::Pick(Bike* const* bikes, i32 count) {
    for (i32 i = 0; i < count; ++i) {
        Bike* b = bikes[i];
        if (b && b->entrant && b->entrant->kind == kEntrantLocalPlayer) return b;
    }
    for (i32 i = 0; i < count; ++i) {
        if (bikes[i]) return bikes[i];
    }
    return nullptr;
}

// The row check keeps the index inside the listed slots, and a missing bike or arcade state gives
// 0, so Draw needs no check of its own.
i32 StuntResultsScreen::Banked(const Bike* b, i32 row) {
    if (!b || !b->arcade || row < 0 || row >= kRows) return 0;
    return b->arcade->banked[row];
}

// Read from the stored total, not summed from the rows.
i32 StuntResultsScreen::Total(const Bike* b) { return b && b->arcade ? b->arcade->total : 0; }

void StuntResultsScreen::Enter(ScreenParams&) {
    // The count is capped at the table's size, so that Pick cannot read past its end.
    bike = Pick(Bikes::table, Bikes::count < Bikes::kMax ? Bikes::count : Bikes::kMax);
}

i32 StuntResultsScreen::Input(ScreenParams&, u32 event) {
    return (event & (ScreenEvent::kConfirm | 0x1000u)) ? 0 : ScreenResult::kNotHandled;
}

void StuntResultsScreen::Draw(ScreenParams&, f32 transition, bool isTop) {
    using namespace stunt_results;
    const CircuitRow* circuit = CircuitTable::Row(i32(GameSettings::track.Get()));
    char subtitle[96];
    // Copied through "%s", so a percent sign in the circuit's text is not taken as a format; a
    // track without a row leaves the subtitle empty.
    std::snprintf(subtitle, sizeof subtitle, "%s", circuit ? circuit->texts[0] : "");
    // The page is drawn fully shown; the stack's fade does the rest.
    const f32 saved = RacePage::Begin(Lookup(TextIds::kStuntResultsTitle), subtitle, transition);
    const char* prompts[] = {Lookup(TextIds::kPromptContinue)};
    RacePage::Prompts(isTop, prompts, "A", 1);
    const TextStyle style = TextStyle::Sized(g_textSize.Get(), Colours::white);
    const f32 left = UiSafeArea::Left(false);
    f32 y = UiBars::topBarYBottom.Get() + g_subtitleY.Get() + g_yStart.Get();
    // Dark panels under the rows and under the total, so that they read
    // over the bike and the scene behind.
    const f32 rowsBottom = y + f32(kRows - 1) * g_ySpacing.Get() + TextStyle::FontHeight(style);
    // The last row starts kRows - 1 spacings down, 8 * 0.036 = 0.288 by default, and one line
    // height closes the panel under it.
    Ui::DrawDarkPanel(Vec2{left + g_col1.Get(), y}, Vec2{left + g_col2.Get(), rowsBottom});
    const TextStyle totalStyle = TextStyle::Sized(g_totalSize.Get(), Colours::white);
    const TextStyle numberStyle = TextStyle::Sized(g_totalNumSize.Get(), Colours::white);
    const char* totalLabel = Lookup(TextIds::kStuntResultsTotal);
    // The panel reaches to whichever starts further left, label or number. The number is measured
    // as six zeros, so the panel keeps its width whatever the total.
    const f32 totalLeft = std::fmin(g_totalX.Get() - UiText::Width(totalStyle, totalLabel),
                                    g_totalNumX.Get() - UiText::Width(numberStyle, "000000"));
    Ui::DrawDarkPanel(Vec2{totalLeft, g_totalY.Get()},
                      Vec2{std::fmax(g_totalX.Get(), g_totalNumX.Get()), g_totalNumY.Get() + TextStyle::FontHeight(numberStyle)});
    char number[24];
    for (i32 row = 0; row < kRows; ++row) {
        // Name and points share the row index, so the text ids from kHudStuntFirst must run in the
        // same order as the banked slots.
        UiText::DrawLine(Vec2{left + g_col1.Get(), y}, style, Lookup(TextIds::kHudStuntFirst + u32(row)),
                         UiText::kSingleLine | UiText::kShadow);
        std::snprintf(number, sizeof number, "%d", int(Banked(bike, row)));
        UiText::DrawLine(Vec2{left + g_col2.Get(), y}, style, number, UiText::kTopRight | UiText::kSingleLine | UiText::kShadow);
        y += g_ySpacing.Get();
    }
    UiText::DrawLine(Vec2{g_totalX.Get(), g_totalY.Get()}, totalStyle, totalLabel,
                     UiText::kTopRight | UiText::kSingleLine | UiText::kShadow);
    std::snprintf(number, sizeof number, "%d", int(Total(bike)));
    UiText::DrawLine(Vec2{g_totalNumX.Get(), g_totalNumY.Get()}, numberStyle, number,
                     UiText::kTopRight | UiText::kSingleLine | UiText::kShadow);
    // Hands back the value Begin returned, so it must follow all the drawing, and a return added
    // above would skip it.
    RacePage::End(saved);
}

namespace StuntResults {

void Show() {
    ScreenStack::ShowScreen(&StuntResultsScreen::Get(), stunt_results::OnArcadeFinish, ScreenParams{}, -1,
                            ScreenStack::kDefaultLayer, false);
}

}  // namespace StuntResults
