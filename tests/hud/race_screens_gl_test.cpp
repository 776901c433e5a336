// The race's list screens drawn headless through the OpenGL device at
// 640 x 480: the championship standings of a fixture season of twenty
// riders at its pages 0, 6 and 12, and the results of a finished race.
// Each picture is probed where the layout puts its parts; with
// VELKOR_GOLDEN_PNG=1 it is kept in build/ to be looked at.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/text/text_ids.h"
#include "career/player_profiles.h"
#include "core/tweak/tweak_kinds.h"
#include "hud/champ_standings.h"
#include "hud/starting_grid.h"
#include "race/state/entrant.h"
#include "race/state/game_settings.h"
#include "racers/bike.h"
#include "tests/ui/golden_png.h"
#include "tests/ui/ui_stack_gl_fixture.h"
#include "ui/safe_area.h"

namespace race_screens_gl_test {

using UiTest::kCardHeight;
using UiTest::kCardWidth;

// Draws the standings and the starting grid from made-up data, reads each frame back as packed
// pixels and judges it by the share of a rectangle's pixels near an expected colour. Words gives
// the screens their text through the base fixture, and an empty string for an id it does not list.
// SetUp fills one view and lends it to the shared standings screen, Draw enters, scrolls and
// renders that screen, and TearDown takes the view away again. The grid test does its own drawing,
// since it must first lend the screen its bikes and write qualifying times into profile 0.
const char* Words(TextId id) {
    switch (id) {
    case TextIds::kStandingsTitle: return "Championship standings";
    case TextIds::kPromptMove: return "Move";
    case TextIds::kPromptContinue: return "Continue";
    case TextIds::kGridTitle: return "Starting grid";
    case TextIds::kGridRowFirst: return "Front row";
    default: return "";
    }
}

// Channels are signed ints so that Share can subtract them and take the absolute difference.
struct Rgb {
    int r, g, b;
};

Rgb At(const std::vector<u32>& frame, f32 x, f32 y) {
    const u32 px = u32(x * kCardWidth), py = u32(y / 0.75f * kCardHeight);
    const u32 c = frame[py * kCardWidth + px];
    return {int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF)};
}

// Share of a rectangle's pixels near a colour.
f32 Share(const std::vector<u32>& frame, Vec2 min, Vec2 max, Rgb want, int tolerance) {
    u32 hit = 0, all = 0;
    // Positions are in units of the picture's width, so y runs to 0.75 at the bottom edge: y 0.375
    // is pixel row 240 of 480. The upper bounds are left out of the count.
    for (u32 py = u32(min.y / 0.75f * kCardHeight); py < u32(max.y / 0.75f * kCardHeight); ++py) {
        for (u32 px = u32(min.x * kCardWidth); px < u32(max.x * kCardWidth); ++px) {
            const u32 c = frame[py * kCardWidth + px];
            ++all;
            // All three channels must be within the tolerance: {100, 0, 15} with 12 takes red 88
            // to 112, green up to 12 and blue 3 to 27.
            hit += std::abs(int((c >> 16) & 0xFF) - want.r) <= tolerance &&
                   std::abs(int((c >> 8) & 0xFF) - want.g) <= tolerance && std::abs(int(c & 0xFF) - want.b) <= tolerance;
        }
    }
    // A rectangle that covers no pixel gives 0 instead of a division by zero.
    return all ? f32(hit) / f32(all) : 0.0f;
}

class RaceScreensGl : public UiTest::UiStackGlTest {
protected:
    RaceScreensGl() : UiStackGlTest(Words) {}
    void SetUp() override {
        UiStackGlTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that call, so it has to be
        // checked here before the screen is touched. GoogleTest still runs TearDown afterwards.
        if (IsSkipped() || HasFatalFailure()) return;
        // Twenty riders, leader first; the player's rider sixth.
        for (i32 i = 0; i < 20; ++i) {
            std::snprintf(names_[i], sizeof names_[i], "Rider %02d", int(i + 1));
            // The last value falls by 11 a row, from 250 to 41, so no two riders tie.
            view_.entries[i] = StandingsEntry{i, StandingsEntry::kRosterRider, 250 - 11 * i};
            view_.names[i] = names_[i];
            // Runs from 25 down to 11 over the first fifteen riders; the last five get 0.
            view_.won[i] = i < 15 ? 25 - i : 0;
        }
        view_.used = 20;
        // Counted from zero, so 5 is the sixth rider; the standings test finds the row on screen
        // as 5 - page.
        view_.playerRow = 5;
        view_.championship = "Season 1 - round 12";
        StandingsScreen::Get().source = &view_;
        StandingsScreen::Get().InitFading();
    }
    void TearDown() override {
        // The screen is a singleton that outlives the fixture, so it must let go of view_ before
        // the fixture is destroyed.
        StandingsScreen::Get().source = nullptr;
        UiStackGlTest::TearDown();
    }

    std::vector<u32> Draw(const char* name, i32 page) {
        ScreenParams p;
        StandingsScreen::Get().Enter(p);
        // Set after Enter, so the page asked for holds whatever scroll position Enter leaves.
        StandingsScreen::Scroll().Set(page, f32(page));
        Begin(false);
        StandingsScreen::Get().Draw(p, 0.0f, true);
        std::vector<u32> frame = Finish();
        // Only the variable's presence is tested, so any value turns the pictures on.
        if (std::getenv("VELKOR_GOLDEN_PNG")) {
            UiGolden::WritePng(std::string(VELKOR_BINARY_DIR) + "/" + name + ".png", kCardWidth, kCardHeight, frame);
        }
        return frame;
    }

    ChampStandings::View view_;
    char names_[20][16] = {};
};

TEST_F(RaceScreensGl, TheStandingsAtTheirThreePages) {
    const f32 left = UiSafeArea::Left(false);
    const f32 yStart = 0.255f, spacing = 0.04f, topGap = 0.006f;
    // With eight rows in the band, page 12 shows rows 12 to 19 and so ends on the last of the
    // twenty riders.
    for (const i32 page : {0, 6, 12}) {
        const std::string name = "race_standings_page" + std::to_string(page);
        const std::vector<u32> frame = Draw(name.c_str(), page);
        // Eight place boxes in the band, dark red around their white number.
        for (i32 row = 0; row < 8; ++row) {
            // Row 0 starts at 0.261 and row 7 at 0.541; the last box probe ends at 0.572, clear of
            // the check below the band, which starts at 0.585.
            const f32 y = yStart + topGap + spacing * f32(row);
            // The sides are drawn in by 0.002, a little over one pixel, to keep the box's edges
            // out of the shares.
            const Vec2 min{left + 0.1f + 0.002f, y + 0.002f}, max{left + 0.15f - 0.002f, y + 0.031f};
            EXPECT_GT(Share(frame, min, max, {100, 0, 15}, 12), 0.4f) << page << " row " << row;
            EXPECT_GT(Share(frame, min, max, {255, 255, 255}, 60), 0.02f) << page << " row " << row;
            // The name column holds text.
            EXPECT_GT(Share(frame, Vec2{left + 0.17f, y}, Vec2{left + 0.33f, y + 0.033f}, {0, 0, 0}, 40), 0.0f);
        }
        // Nothing below the band.
        EXPECT_LT(Share(frame, Vec2{left + 0.1f, 0.585f}, Vec2{left + 0.8f, 0.64f}, {100, 0, 15}, 12), 0.01f);
        // The player's row (the sixth) is yellow on the first page only.
        const f32 playerY = yStart + topGap + spacing * f32(5 - page);
        const f32 yellow = Share(frame, Vec2{left + 0.17f, playerY}, Vec2{left + 0.35f, playerY + 0.033f},
                                 {255, 255, 0}, 60);
        if (page == 0) {
            EXPECT_GT(yellow, 0.02f);
        } else {
            EXPECT_LT(yellow, 0.005f);
        }
    }
}

// The grid of six riders whose season holds their qualifying times, the
// player third on it.
TEST_F(RaceScreensGl, TheGridShowsThePoleTimeInYellowAndTheGapsOnGrey) {
    constexpr i32 kRiders = 6;
    Bike bikes[kRiders];
    Entrant entrants[kRiders];
    Bike* table[kRiders];
    const char* names[kRiders] = {"Player One", "Rider B", "Rider C", "Rider D", "Rider E", "Rider F"};
    for (i32 i = 0; i < kRiders; ++i) {
        entrants[i].kind = i == 0 ? kEntrantLocalPlayer : kEntrantComputer;
        entrants[i].playerIndex = i == 0 ? 0 : -1;
        entrants[i].displayName = names[i];
        entrants[i].gridSlot = 2;
        bikes[i].index = i;
        bikes[i].entrant = &entrants[i];
        table[i] = &bikes[i];
    }
    // Profile 0 and the track setting are global, so these four values are kept and written back
    // once the frame is drawn.
    const i32 savedActive = PlayerProfiles::active[0], savedCount = PlayerProfiles::activeCount;
    ProfileRecord& record = PlayerProfiles::Get(0).record;
    const i32 savedSeason = record.currentSeason;
    const u32 savedTrack = GameSettings::track.Get();
    PlayerProfiles::active[0] = 0;
    PlayerProfiles::activeCount = 1;
    record.currentSeason = 0;
    GameSettings::track.Set(0);
    StandingsEntry* times = record.seasons[0].results[0];
    // Clears the rows first, so that times left there earlier cannot join the six written below.
    for (i32 i = 0; i < 23; ++i) times[i] = StandingsEntry{};
    times[0] = StandingsEntry{0, StandingsEntry::kPlayerRider, 5000};
    // Entrants 1 to 5 get 4895 to 4955 in steps of 15, all below the player's 5000 and no two
    // equal.
    for (i32 i = 1; i < kRiders; ++i) times[i] = StandingsEntry{i, StandingsEntry::kRosterRider, 4880 + 15 * i};

    StartingGridScreen& grid = StartingGridScreen::Get();
    grid.InitFading();
    // The screen borrows this local array until the pointer is cleared after drawing. Keep early
    // exits such as ASSERT_ macros out of the stretch between, or the singleton keeps a dead
    // pointer and the profile stays changed.
    grid.bikes = table;
    grid.bikeCount = kRiders;
    ScreenParams p;
    grid.Enter(p);
    Begin(false);
    grid.Draw(p, 0.0f, true);
    const std::vector<u32> frame = Finish();
    if (std::getenv("VELKOR_GOLDEN_PNG")) {
        UiGolden::WritePng(std::string(VELKOR_BINARY_DIR) + "/race_grid.png", kCardWidth, kCardHeight, frame);
    }
    grid.bikes = nullptr;
    PlayerProfiles::active[0] = savedActive;
    PlayerProfiles::activeCount = savedCount;
    record.currentSeason = savedSeason;
    GameSettings::track.Set(savedTrack);

    // Slot k's time box lies under its detail box, right-aligned with it.
    const f32 left = UiSafeArea::Left(false) + 0.1f;
    // Each slot lies 0.153 further right and 0.1 lower than the one before. Here x is the box's
    // right edge, and the probe is drawn in by 0.004 on each side: for slot 1, y is 0.378 and the
    // probe runs from 0.382 to 0.4016.
    auto timeBox = [&](i32 k, Vec2* min, Vec2* max) {
        const f32 x = left + 0.153f * f32(k) + 0.336f, y = 0.24f + 0.1f * f32(k) + 0.038f;
        *min = Vec2{x - 0.108f + 0.004f, y + 0.004f};
        *max = Vec2{x - 0.004f, y + 0.0276f - 0.004f};
    };
    Vec2 min, max;
    timeBox(0, &min, &max);
    EXPECT_GT(Share(frame, min, max, {255, 255, 0}, 70), 0.03f) << "the pole time is yellow";
    EXPECT_LT(Share(frame, min, max, {153, 153, 153}, 12), 0.05f);
    for (const i32 k : {1, 2}) {
        timeBox(k, &min, &max);
        // The digits cover part of the box, so the grey need only fill 0.4 of it.
        EXPECT_GT(Share(frame, min, max, {153, 153, 153}, 12), 0.4f) << k << ": a gap on grey";
        EXPECT_LT(Share(frame, min, max, {255, 255, 0}, 70), 0.005f) << k;
    }
    // The number boxes are the boxes' red.
    EXPECT_GT(Share(frame, Vec2{left + 0.005f, 0.245f}, Vec2{left + 0.055f, 0.272f}, {100, 0, 15}, 14), 0.3f);
}

}  // namespace race_screens_gl_test
