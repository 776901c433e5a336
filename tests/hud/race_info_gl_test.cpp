// The scoring overlays drawn headless through the OpenGL device at
// 640 x 480 from a fixture race: the arcade points box with its stunt
// list, the qualifying helmet row, the tag times and the challenge clock
// with its pop-out in one viewport; the compact points boxes and the
// split-screen stunt clocks in four. Probed where the layout puts them;
// with VELKOR_GOLDEN_PNG=1 the pictures stay in build/ to be looked at.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "career/challenge.h"
#include "career/challenges/requirements.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_file.h"
#include "hud/arcade_points.h"
#include "hud/demo_lap.h"
#include "hud/helmets.h"
#include "hud/lap_overlays.h"
#include "hud/overlays.h"
#include "hud/race_load_list.h"
#include "hud/time_remaining.h"
#include "race/state/camera.h"
#include "race/cameras.h"
#include "race/state/entrant.h"
#include "race/state/game_settings.h"
#include "race/state/lap_timer.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "tests/support/tweak_values_guard.h"
#include "tests/ui/golden_png.h"
#include "tests/ui/ui_stack_gl_fixture.h"
#include "track/circuit_table.h"
#include "track/spline.h"
#include "track/track.h"
#include "track/track_sections.h"
#include "ui/safe_area.h"

namespace race_info_gl_test {

using UiTest::kCardHeight;
using UiTest::kCardWidth;

const char* Words(TextId id) {
    switch (id) {
        case TextIds::kHudArcadeScore: return "Score";
        case TextIds::kHudTimeRemaining: return "Time left";
        case TextIds::kHudStuntFirst + 2: return "Wheelie";
        case TextIds::kHudStuntFirst + 4: return "Powerslide";
        case TextIds::kHudStuntFirst + 6: return "Overtake";
        default: return "";
    }
}

struct Rgb {
    int r, g, b;
};

// Share of a rectangle's pixels (screen units) near a colour.
f32 Share(const std::vector<u32>& frame, Vec2 min, Vec2 max, Rgb want, int tolerance) {
    u32 hit = 0, all = 0;
    for (u32 py = u32(min.y / 0.75f * kCardHeight); py < u32(max.y / 0.75f * kCardHeight) && py < kCardHeight; ++py) {
        for (u32 px = u32(min.x * kCardWidth); px < u32(max.x * kCardWidth) && px < kCardWidth; ++px) {
            const u32 c = frame[py * kCardWidth + px];
            ++all;
            hit += std::abs(int((c >> 16) & 0xFF) - want.r) <= tolerance &&
                   std::abs(int((c >> 8) & 0xFF) - want.g) <= tolerance && std::abs(int(c & 0xFF) - want.b) <= tolerance;
        }
    }
    return all ? f32(hit) / f32(all) : 0.0f;
}

class RaceInfoGl : public UiTest::UiStackGlTest {
protected:
    RaceInfoGl() : UiStackGlTest(Words) {}
    void SetUp() override {
        UiStackGlTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The helmet picture from the sample data.
        namespace fs = std::filesystem;
        const fs::path built = fs::path(VELKOR_BINARY_DIR) / "pcdata" / "overlays";
        fs::create_directories(shaders.Mounts().Data() / "overlays");
        fs::copy(built / "overlay_alpha_helmet.tex", shaders.Mounts().Data() / "overlays" / "overlay_alpha_helmet.tex",
                 fs::copy_options::overwrite_existing);
        RaceLoadList files;
        files.AddTexture("overlays/overlay_alpha_helmet.tex", &Helmets::helmet);
        files.LoadAll();
        savedCount_ = Bikes::count;
        for (i32 i = 0; i < Bikes::kMax; ++i) savedTable_[i] = Bikes::table[i];
        for (Bike*& b : Bikes::table) b = nullptr;
        for (i32 i = 0; i < 4; ++i) {
            entrants_[i].kind = i == 0 ? kEntrantLocalPlayer : kEntrantComputer;
            std::snprintf(entrants_[i].name, sizeof entrants_[i].name, "Rider %d", int(i + 1));
            bikes_[i].index = i;
            bikes_[i].entrant = &entrants_[i];
            bikes_[i].lapTimer = &timers_[i];
            arcade_[i] = new ArcadeRules(&bikes_[i]);
            bikes_[i].arcade = arcade_[i];
            timers_[i].endFrame = 5000 + 600 * i;
            Bikes::table[i] = &bikes_[i];
            cameras_[i].index = i;
            cameras_[i].target = &bikes_[i];
        }
        Bikes::count = 4;
        savedFrame_ = RaceClock::frame;
        RaceClock::frame = 1000;
    }
    void TearDown() override {
        if (!IsSkipped()) {
            for (i32 i = 0; i < 4; ++i) {
                ArcadePoints::At(i).Follow(nullptr);
                ArcadePoints::At(i).Stop();
                delete arcade_[i];
            }
            Bikes::count = savedCount_;
            for (i32 i = 0; i < Bikes::kMax; ++i) Bikes::table[i] = savedTable_[i];
            RaceClock::frame = savedFrame_;
            Challenges::current = nullptr;
            Helmets::helmet = nullptr;
            Track::current = nullptr;
        }
        UiStackGlTest::TearDown();
    }
    // Builds the HUD's lists for a number of views (the files not loaded).
    static void Views(i32 views) {
        Cameras::SetNumCameras(views);
        RaceLoadList files;
        Overlays::Start(files);
        files.Clear();
    }
    std::vector<u32> Picture(const char* name) {
        std::vector<u32> frame = Finish();
        if (std::getenv("VELKOR_GOLDEN_PNG")) {
            UiGolden::WritePng(std::string(VELKOR_BINARY_DIR) + "/" + name + ".png", kCardWidth, kCardHeight, frame);
        }
        return frame;
    }

    TestSupport::TweakValuesGuard vars_{"overlays/", "game/", "challenge/", "arcade/"};
    Bike bikes_[4];
    Entrant entrants_[4];
    LapTimer timers_[4];
    ArcadeRules* arcade_[4] = {};
    Camera cameras_[4];
    i32 savedCount_ = 0, savedFrame_ = 0;
    Bike* savedTable_[Bikes::kMax] = {};
};

TEST_F(RaceInfoGl, OneViewShowsPointsHelmetsTagTimesAndTheChallengeClock) {
    Views(1);
    Vec2 safeMin, safeMax;
    UiSafeArea::Get(safeMin, safeMax, false);
    Begin(false);
    // Arcade points: a wheelie counting, a powerslide banked and flying,
    // 1500 already in the total.
    Tweak::ApplyLine("game/scoring_mode=stunt", false, false);
    ArcadePointsOverlay& points = ArcadePoints::At(0);
    points.Stop();
    points.Follow(&bikes_[0]);
    points.Add(2, 250);
    points.Add(4, 120);
    points.Add(6, 500);
    points.shownTotal = points.targetTotal = 1500;
    for (i32 i = 0; i < 60; ++i) points.Step(RaceClock::frame + i);
    points.Draw(&cameras_[0], safeMin, safeMax);
    // Helmets: three shown long ago, in their three colours.
    Tweak::ApplyLine("game/scoring_mode=qualify", false, false);
    HelmetRow row;
    for (i32 s = 0; s < HelmetRow::kSlots; ++s) row.slots[s] = HelmetRow::Slot{s + 1, 100, -1};
    const i32 shown = HelmetRow::Draw(row, Vec2{0.3f, 0.4f}, 0.0508f, 0.0223f, 0.07f, 10, RaceClock::frame);
    EXPECT_EQ(shown, 3);
    // Tag times: rider 2 owns section 0 in 12.57 s; the player left it.
    Tweak::ApplyLine("game/scoring_mode=tag", false, false);
    TrackSection sections[2] = {{0, 49, 0, 1, 754}, {50, 99, 1, 0, 0xFFFFFFFFu}};
    TrackSectionTable table{2, sections};
    Track track;
    track.sections = &table;
    Track::current = &track;
    const i32 savedSplineCount = Spline::count;
    Spline::count = 100;
    timers_[0].sectionBests[0] = 800;
    HudOverlay* tag = Helmets::TagTimes();
    tag->Stop();
    bikes_[0].splinePos.segment = 20;
    tag->Draw(&cameras_[0], safeMin, safeMax);
    bikes_[0].splinePos.segment = 60;
    RaceClock::frame += 100;
    tag->Draw(&cameras_[0], safeMin, safeMax);
    Spline::count = savedSplineCount;
    // The challenge clock: 42 s left, steady, and a pop-out of +5.
    Challenge challenge;
    challenge.countdown = new CountdownRequirement(challenge);
    challenge.Add(challenge.countdown);
    challenge.countdown->Reset();
    challenge.countdown->remaining = 47.0f;
    challenge.countdown->Start();
    Challenges::current = &challenge;
    void (*savedCue)(u32) = Challenges::playCue;
    Challenges::playCue = [](u32) {};
    Tweak::ApplyLine("game/mode=training", false, false);
    Tweak::ApplyLine("challenge/timed=1", false, false);
    TimeRemainingOverlay& clock = *TimeRemainingOverlay::instance;
    RaceLoadList files;
    clock.Start(files);
    clock.Update(nullptr);
    challenge.countdown->Penalise(5.0f);
    Challenges::playCue = savedCue;
    for (i32 i = 0; i < 20; ++i) clock.Animate();
    clock.Draw(&cameras_[0], safeMin, safeMax);
    const std::vector<u32> frame = Picture("race_info_one_view");
    Challenges::current = nullptr;

    // The points box at the top right: black at 0.6 over black, with text.
    const Vec2 box0{safeMax.x - 0.1977f, safeMin.y}, box1{safeMax.x, safeMin.y + 0.048f};
    EXPECT_GT(Share(frame, box0, box1, {255, 255, 255}, 60), 0.03f) << "the label and the total";
    // The stunt list under it: white text.
    EXPECT_GT(Share(frame, Vec2{box0.x, box1.y}, Vec2{box1.x, box1.y + 0.06f}, {255, 255, 255}, 90), 0.01f);
    // The helmets: grey, blue and dark red around their centres (sprites
    // take their colour at twice its value: grey 153 shows white).
    const f32 step = 0.0508f + 0.0223f;
    const Rgb colours[3] = {{255, 255, 255}, {0, 0, 255}, {200, 0, 30}};
    for (i32 s = 0; s < 3; ++s) {
        const f32 cx = 0.3f + step * f32(s);
        EXPECT_GT(Share(frame, Vec2{cx - 0.015f, 0.39f}, Vec2{cx + 0.015f, 0.41f}, colours[s], 40), 0.2f) << s;
    }
    // The tag times at the bottom left: two lines of text.
    EXPECT_GT(Share(frame, Vec2{safeMin.x, safeMax.y - 0.05f}, Vec2{safeMin.x + 0.2f, safeMax.y}, {255, 255, 255}, 60),
              0.01f);
    EXPECT_GT(Share(frame, Vec2{safeMin.x + 0.21f, safeMax.y - 0.025f}, Vec2{safeMin.x + 0.35f, safeMax.y},
                    {255, 255, 255}, 60),
              0.01f)
        << "the owner's name";
    // The clock at the top left: its label in white, the time in yellow.
    EXPECT_GT(Share(frame, Vec2{safeMin.x, safeMin.y}, Vec2{safeMin.x + 0.12f, safeMin.y + 0.03f}, {255, 255, 255}, 60),
              0.02f);
    EXPECT_GT(Share(frame, Vec2{safeMin.x + 0.05f, safeMin.y}, Vec2{safeMin.x + 0.25f, safeMin.y + 0.03f},
                    {255, 255, 0}, 60),
              0.01f);
    // The pop-out's number on its way from (start_x, start_y) to the middle.
    EXPECT_GT(Share(frame, Vec2{clock.x - 0.01f, clock.y}, Vec2{clock.x + 0.15f, clock.y + 0.1f}, {255, 255, 255}, 80),
              0.005f);
    Track::current = nullptr;
}

TEST_F(RaceInfoGl, FourViewsShowCompactPointsAndStuntClocks) {
    Views(4);
    Tweak::ApplyLine("game/scoring_mode=stunt", false, false);
    Vec2 safeMin, safeMax;
    UiSafeArea::Get(safeMin, safeMax, false);
    Begin(false);
    for (i32 v = 0; v < 4; ++v) {
        Vec2 tl, br;
        ASSERT_TRUE(Overlays::ViewRect(4, v, false, safeMin, safeMax, &tl, &br));
        ArcadePointsOverlay& points = ArcadePoints::At(v);
        points.Stop();
        points.Follow(&bikes_[v]);
        points.shownTotal = points.targetTotal = 100 * (v + 1);
        points.Add(2, 50 + v);
        for (i32 i = 0; i < 30; ++i) points.Step(RaceClock::frame + i);
        // The compact lap counter, drawn first in the view, leaves its
        // bottom for the points box.
        LapOverlays::multiBottom = tl.y + 0.03f;
        points.Draw(&cameras_[v], tl, br);
        TimeRemaining::Multi()->Draw(&cameras_[v], tl, br);
    }
    const std::vector<u32> frame = Picture("race_info_four_views");
    for (i32 v = 0; v < 4; ++v) {
        Vec2 tl, br;
        Overlays::ViewRect(4, v, false, safeMin, safeMax, &tl, &br);
        // The stunt clock's yellow text in its top corner: the right one
        // for views 0 and 2, the left for 1 and 3.
        const bool right = v == 0 || v == 2;
        const f32 x0 = right ? br.x - 0.1f : tl.x;
        EXPECT_GT(Share(frame, Vec2{x0, tl.y}, Vec2{x0 + 0.1f, tl.y + 0.03f}, {255, 255, 0}, 60), 0.01f) << v;
        // Each view's points text somewhere in its top half.
        EXPECT_GT(Share(frame, tl, Vec2{br.x, (tl.y + br.y) * 0.5f}, {255, 255, 255}, 60), 0.002f) << v;
    }
}

TEST_F(RaceInfoGl, TheDemoLapUpperCasesACopyOfTheCircuitsName) {
    Views(1);
    Vec2 safeMin, safeMax;
    UiSafeArea::Get(safeMin, safeMax, false);
    char name[] = "Harrowmere park";
    CircuitRow row;
    row.texts[0] = name;
    row.texts[2] = "A fast park circuit";
    Track track;
    track.row = &row;
    Track::current = &track;
    Tweak::ApplyLine("game/phase/demo_lap=1", false, false);
    Begin(false);
    DemoLap::Overlay()->Draw(&cameras_[0], safeMin, safeMax);
    const std::vector<u32> frame = Picture("race_info_demo_lap_name");
    EXPECT_STREQ(name, "Harrowmere park") << "the shared name is left as it was";
    EXPECT_GT(Share(frame, Vec2{0.2f, safeMin.y + 0.52f}, Vec2{0.8f, safeMin.y + 0.58f}, {255, 255, 255}, 60), 0.05f)
        << "the big name";
    EXPECT_GT(Share(frame, Vec2{safeMin.x, safeMin.y}, Vec2{safeMin.x + 0.2f, safeMin.y + 0.023f}, {100, 0, 15}, 12),
              0.4f)
        << "the gear panel's strip";
    Track::current = nullptr;
}

}  // namespace race_info_gl_test
