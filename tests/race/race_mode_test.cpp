// The race mode on a circuit of the sample data, its parts traced by name:
// the order of a step, what a frozen step and a fast step run, a restart in
// place that loads nothing again, the ways out of the race through the
// shell's hooks, the demo race's ends and the pause on a focus loss.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/files/file_system.h"
#include "core/input/pads.h"
#include "core/shell/app.h"
#include "core/shell/game_flags.h"
#include "graphics/effects/screen_fade.h"
#include "hud/logo_wipe.h"
#include "race/state/camera.h"
#include "race/cameras.h"
#include "race/cameras/camera_vars.h"
#include "race/state/game_settings.h"
#include "race/state/lap_timer.h"
#include "race/state/race_clock.h"
#include "race/race_mode.h"
#include "race/race_net.h"
#include "race/race_shell.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "tests/support/log_capture.h"
#include "tests/support/tweak_values_guard.h"
#include "tools/racesim/race_run.h"
#include "track/spline.h"
#include "track/track.h"
#include "track/track_cameras.h"
#include "ui/screen_stack.h"

namespace race_mode_test {

std::vector<std::string> g_trace;
void Record(const char* part) { g_trace.push_back(part); }

i32 Count(const std::string& part) { return i32(std::count(g_trace.begin(), g_trace.end(), part)); }

class RaceModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileSystem::SetProgramFolder(VELKOR_BINARY_DIR);
        FileSystem::Start();
        g_trace.clear();
    }
    void TearDown() override {
        RaceMode::trace = nullptr;
        RaceSim::Finish();
        Game::flags = 0;
        App::focusCountdown = 0;
        FileSystem::ClearMounts();
        FileSystem::SetProgramFolder(nullptr);
    }
    void Start(i32 bikes, i32 players = 0, RaceSim::PhaseChoice phases = RaceSim::PhaseChoice::kNone,
               const char* mode = "") {
        RaceSim::Options o;
        o.bikes = bikes;
        o.players = players;
        o.phases = phases;
        o.mode = mode;
        std::string why;
        ASSERT_TRUE(RaceSim::Start(o, &why)) << why;
    }
    // One traced step.
    void TracedStep() {
        g_trace.clear();
        RaceMode::trace = Record;
        RaceSim::Step();
        RaceMode::trace = nullptr;
    }
    // Steps until the screen has faded in.
    void FadeIn() {
        for (i32 i = 0; i < 40; ++i) RaceSim::Step();
        ASSERT_EQ(ScreenFade::level, 0);
    }
    TestSupport::TweakValuesGuard guard_{"game/", "track/", "bike/", "ai/", "sun2/", "overlays/", "material/",
                                         "camera/", "instances/", "cheats/"};
};

TEST_F(RaceModeTest, AStepRunsItsPartsInTheRacesOrder) {
    Start(2);
    TracedStep();
    const std::vector<std::string> expected = {
        "RaceMode::UpdateFlow", "Replay::PlaybackStep", "Bikes::ClearForces", "Bikes::ApplyControls",
        "CollisionWorld::Step", "Bikes::UpdateAll", "ArcadeRules::UpdateAll", "Slipstream::Update", "Skids::Update",
        "WaterTrails::Update", "Lightning::Update", "Riders::UpdateAll", "Instances::Nop", "Markers::Update",
        "GridGirl::Update", "Particles::Update", "Cameras::Update", "Droplets::Update", "Overlays::Update",
        "Sky::Update", "LogoWipe::Update", "AiCatchup::Update", "Challenges::Tick", "RaceClock::Tick",
        "Replay::RecordStep", "Crowd::Update", "RaceScreens::Update", "Net::Pump",
    };
    EXPECT_EQ(g_trace, expected);
}

TEST_F(RaceModeTest, AFrozenStepRunsOnlyTheFlowThePlaybackAndTheCameras) {
    Start(2);
    // A player's quit: leaving, and frozen by the pause screen.
    Game::flags |= Game::kFlagLeave | Game::kFlagFrozen;
    const i32 frame = RaceClock::frame;
    TracedStep();
    const std::vector<std::string> expected = {"RaceMode::UpdateFlow", "Replay::PlaybackStep", "Cameras::Update",
                                               "Crowd::Update", "RaceScreens::Update", "Net::Pump"};
    EXPECT_EQ(g_trace, expected);
    EXPECT_EQ(RaceClock::frame, frame);
}

// A screen that pauses the race freezes it with a network session running
// as without one: the local session's riders are all at this machine.
TEST_F(RaceModeTest, APauseFreezesTheRaceOfASession) {
    Start(2);
    const RaceNet::Hooks saved = RaceNet::hooks;
    RaceNet::hooks.sessionActive = [] { return true; };
    Screen pause("Pause", 1, Screen::kPausesRace, 0, 0);
    ScreenStack::ShowScreen(&pause, nullptr, ScreenParams{}, 0, 1, false);
    TracedStep();
    EXPECT_NE(Game::flags & Game::kFlagFrozen, 0u);
    ScreenStack::CloseScreen(1);
    TracedStep();
    EXPECT_EQ(Game::flags & Game::kFlagFrozen, 0u);
    RaceNet::hooks = saved;
}

TEST_F(RaceModeTest, FastModeRunsFourWholeSubSteps) {
    Start(2);
    const i32 frame = RaceClock::frame;
    Game::flags |= Game::kFlagFastMode;
    TracedStep();
    EXPECT_EQ(Count("RaceMode::UpdateFlow"), 4);
    EXPECT_EQ(Count("CollisionWorld::Step"), 4);
    EXPECT_EQ(Count("RaceClock::Tick"), 4);
    EXPECT_EQ(Count("Net::Pump"), 1);
    EXPECT_EQ(RaceClock::frame, frame + 4);
}

TEST_F(RaceModeTest, ARestartInPlaceLoadsNothingAgain) {
    Start(3, 0, RaceSim::PhaseChoice::kLights);
    FadeIn();
    std::vector<const Bike*> bikes(Bikes::table, Bikes::table + Bikes::count);
    GameSettings::phaseUmbrellaGirls.Set(true);
    Game::flags |= Game::kFlagLeave | Game::kFlagRestart;
    std::vector<std::string> all;
    for (i32 i = 0; i < 60 && Count("RaceMode::Reset") == 0; ++i) {
        TracedStep();
        all.insert(all.end(), g_trace.begin(), g_trace.end());
    }
    g_trace = all;
    ASSERT_EQ(Count("RaceMode::Reset"), 1);
    for (const char* load : {"Track::LoadCurrent", "Sound::LoadWaveBank", "CollisionWorld::Init", "Cameras::Init",
                             "Instances::Load", "RaceDrawing::Load"}) {
        EXPECT_EQ(Count(load), 0) << load;
    }
    EXPECT_EQ(Count("Bikes::CreateForRace"), 1);
    EXPECT_EQ(Count("Riders::Load"), 1);
    EXPECT_EQ(std::vector<const Bike*>(Bikes::table, Bikes::table + Bikes::count), bikes) << "the same bikes, reset";
    EXPECT_FALSE(GameSettings::phaseUmbrellaGirls.Get()) << "a restart skips the ceremony";
    EXPECT_EQ(RaceClock::phase, RaceClock::kStartingLights);
    EXPECT_EQ(Game::flags & (Game::kFlagLeave | Game::kFlagRestart), 0u);
    EXPECT_TRUE(RaceSim::LeftFor().empty());
}

TEST_F(RaceModeTest, TheWaysOutAfterTheFadeToBlack) {
    struct Case {
        u32 flags;
        const char* to;
    };
    const Case kCases[] = {
        {Game::kFlagLeave, "frontend"},
        {Game::kFlagLeave | Game::kFlagLeaveToAttract, "attract"},
        {Game::kFlagLeave | Game::kFlagLeaveToNewRace, "new race"},
    };
    for (const Case& c : kCases) {
        Start(2);
        FadeIn();
        Game::flags |= c.flags;
        i32 steps = 0;
        while (RaceSim::Step() && steps < 100) {
            ++steps;
            ASSERT_FALSE(ScreenFade::IsBlack() && RaceMode::blackFrames > 4) << c.to << ": left late";
        }
        EXPECT_EQ(RaceSim::LeftFor(), c.to);
        EXPECT_TRUE(ScreenFade::IsBlack()) << c.to << ": left before the screen was black";
        EXPECT_GE(steps, 255 / 8) << c.to;
        RaceSim::Finish();
    }
}

TEST_F(RaceModeTest, ADemoRaceGoesBackToTheAttractSequenceAfterItsMinute) {
    Start(2, 0, RaceSim::PhaseChoice::kNone, "demo");
    FadeIn();
    RaceClock::frame = RaceMode::kDemoRaceFrames;
    RaceSim::Step();
    EXPECT_EQ(Game::flags & Game::kFlagLeave, 0u) << "frame 3600 still races";
    RaceSim::Step();
    EXPECT_NE(Game::flags & Game::kFlagLeaveToAttract, 0u);
    RaceSim::Run(RaceSim::Options());
    EXPECT_EQ(RaceSim::LeftFor(), "attract");
}

bool g_startPressed = false;
void MarkStartPressed() { g_startPressed = true; }

TEST_F(RaceModeTest, APressEndsADemoRaceAndTellsTheAttractSequence) {
    Pads::Init();
    Start(2, 0, RaceSim::PhaseChoice::kNone, "demo");
    RaceShell::hooks.markStartPressed = MarkStartPressed;
    g_startPressed = false;
    FadeIn();
    Pads::Get(1)->state.buttons = PadButton::kSelect;
    RaceSim::Step();
    Pads::Get(1)->state.buttons = 0;
    EXPECT_TRUE(g_startPressed);
    EXPECT_NE(Game::flags & Game::kFlagLeaveToAttract, 0u);
    Pads::Shutdown();
}

// A practice as the career starts it (its demo lap the only start phase),
// the demo lap skipped by a press 90 steps in: the bikes scattered past the
// line count a lap during the demo, before the clock counts the race's
// frames, and the clock then starts the race at frame 0. No lap or section
// may be timed across that: every frame a timer keeps is one of the race.
TEST_F(RaceModeTest, ASkippedDemoLapLeavesTheTimersOnlyTheRacesFrames) {
    Pads::Init();
    RaceSim::Options o;
    o.bikes = 6;
    o.start = RaceSim::StartKind::kPractice;
    o.phases = RaceSim::PhaseChoice::kAll;
    o.settings = {"game/phase/starting_grid=0", "game/phase/umbrella_girls=0", "game/phase/spin_camera=0",
                  "game/phase/starting_lights=0"};
    std::string why;
    ASSERT_TRUE(RaceSim::Start(o, &why)) << why;
    for (i32 i = 0; i < 90; ++i) RaceSim::Step();
    ASSERT_EQ(RaceClock::phase, RaceClock::kDemoLap);
    Pads::Get(1)->state.buttons = PadButton::kSelect;
    RaceSim::Step();
    Pads::Get(1)->state.buttons = 0;
    for (i32 i = 0; i < 120 && RaceClock::phase < RaceClock::kRacing; ++i) RaceSim::Step();
    ASSERT_EQ(RaceClock::phase, RaceClock::kRacing);
    // Ten seconds: the demo's bike leaves the section it was timed in.
    for (i32 i = 0; i < 600; ++i) RaceSim::Step();
    auto ofTheRace = [](i32 frame) { return frame >= 0 && frame <= RaceClock::frame; };
    i32 timed = 0;
    for (i32 i = 0; i < Bikes::count; ++i) {
        const LapTimer* t = Bikes::table[i] ? Bikes::table[i]->lapTimer : nullptr;
        if (!t || !t->timingActive) continue;
        ++timed;
        EXPECT_TRUE(ofTheRace(t->lapStart)) << "bike " << i << " lap start " << t->lapStart;
        EXPECT_TRUE(t->sectionEntry == -1 || ofTheRace(t->sectionEntry))
            << "bike " << i << " section entry " << t->sectionEntry;
        EXPECT_GE(t->lastSectionTime, -1) << "bike " << i;
        EXPECT_LE(t->lastSectionTime, RaceClock::frame) << "bike " << i;
    }
    EXPECT_GT(timed, 0);
    Pads::Shutdown();
}

TEST_F(RaceModeTest, AFocusLossFromTheLightsOnPausesALocalPlayer) {
    Start(2, 1, RaceSim::PhaseChoice::kLights);
    TestSupport::LogCapture log;
    RaceSim::Step();
    EXPECT_EQ(log.Text().find("pause screen"), std::string::npos);
    App::focusCountdown = 15;
    RaceSim::Step();
    EXPECT_NE(log.Text().find("Race: pause screen for player 0"), std::string::npos) << log.Text();
}

// On the training circuit a bike riding the skid school is watched by the
// trackside and helicopter kinds from the skid-pan cameras, from the
// farthest of them; back on the circuit the trackside set takes over again.
TEST_F(RaceModeTest, TheSkidSchoolIsWatchedFromTheFarthestSkidPanCamera) {
    RaceSim::Options o;
    o.track = "16";
    o.bikes = 1;
    o.players = 1;  // computer riders keep to the circuit's spline, never the pan's
    std::string why;
    ASSERT_TRUE(RaceSim::Start(o, &why)) << why;
    ASSERT_GT(TrackCameras::skidCams.count, 0) << "the training circuit has its skid-pan cameras";
    ASSERT_TRUE(Track::current && Track::current->skidPanBoxCount > 0);
    Bike* bike = Bikes::table[0];
    Camera* camera = Cameras::active[0];
    ASSERT_TRUE(bike && camera);
    CameraVars::autoswitchCamera.Set(false);
    CameraVars::autoswitchBike.Set(false);
    // The bike put down in the middle of the pan, as the debug camera drops it.
    Bike::PlaceAt(bike, Track::current->skidPanCentre, Vec3(1, 0, 0));
    for (i32 i = 0; i < 3; ++i) RaceSim::Step();
    ASSERT_EQ(bike->splinePos.skidPan, 1);
    for (i32 kind : {Camera::kTrackside2, Camera::kHelicopter, Camera::kTrackside}) {
        camera->requestedKind = kind;
        for (i32 i = 0; i < 3; ++i) RaceSim::Step();
        ASSERT_EQ(camera->kind, kind);
        f32 nearest = 1e9f, farthest = 0.0f, here = 1e9f;
        for (i32 k = 0; k < TrackCameras::skidCams.count; ++k) {
            HeliCamera c;
            ASSERT_TRUE(TrackCameras::SkidCam(k, &c));
            const f32 d = Vec3::Length(c.eye - bike->position);
            nearest = std::min(nearest, d);
            farthest = std::max(farthest, d);
            here = std::min(here, Vec3::Length(c.eye - camera->position));
        }
        EXPECT_LT(here, 0.01f) << "kind " << kind << ": the eye is a skid-pan camera's";
        EXPECT_GE(Vec3::Length(camera->position - bike->position) * 1.1f, farthest) << "kind " << kind;
        EXPECT_GT(Vec3::Dot(camera->forward, bike->position - camera->position), 0.0f) << "it looks at the bike";
    }
    // Back on the circuit: the trackside camera of the set, no skid-pan eye.
    const SplineSample& s = Spline::samples[Spline::startSegment];
    Bike::PlaceAt(bike, s.centre, s.forward);
    for (i32 i = 0; i < 3; ++i) RaceSim::Step();
    ASSERT_EQ(bike->splinePos.skidPan, 0);
    ASSERT_GT(TrackCameras::trackCamCount, 0);
    for (i32 i = 0; i < 3; ++i) RaceSim::Step();
    EXPECT_LT(Vec3::Length(camera->position - TrackCameras::trackCams[camera->trackCameraIndex].eye), 0.01f);
}

TEST_F(RaceModeTest, OneViewForEachLocalPlayerAndOneWithoutThem) {
    for (i32 players : {0, 1, 2, 4}) {
        Start(4, players);
        EXPECT_EQ(Cameras::NumCameras(), std::max(players, 1)) << players;
        EXPECT_EQ(Cameras::activeCount, std::max(players, 1)) << players;
        RaceSim::Finish();
    }
}

TEST_F(RaceModeTest, ARaceWithoutBikesIsOverOnceTheLightsAreOut) {
    Start(0, 0, RaceSim::PhaseChoice::kLights);
    ASSERT_EQ(Bikes::count, 0);
    for (i32 i = 0; i < RaceClock::kLightsFrames; ++i) RaceSim::Step();
    EXPECT_EQ(RaceClock::phase, RaceClock::kRacing);
    RaceSim::Step();
    EXPECT_EQ(RaceClock::phase, RaceClock::kAllFinished);
}

}  // namespace race_mode_test

namespace race_mode_test {

// The saved music source picks the race's stream: the circuit's own music
// (nothing when the circuit has none), a random circuit's, the soundtrack.
TEST(RaceMusicTest, TheMusicSourcePicksTheStream) {
    struct Case {
        i32 source;
        const char* circuit;
        const char* name;
        u32 kind;
    } const cases[] = {
        {0, "harbour", "harbour", 1}, {0, "", nullptr, 0}, {0, nullptr, nullptr, 0},
        {1, "harbour", nullptr, 2},   {2, "harbour", nullptr, 3},
    };
    for (const Case& c : cases) {
        const RaceMode::MusicChoice m = RaceMode::ChooseMusic(c.source, c.circuit);
        EXPECT_EQ(m.kind, c.kind) << c.source;
        EXPECT_STREQ(m.name, c.name) << c.source;
    }
}

}  // namespace race_mode_test
