// A bike's controls from its player's pad: the start phases' mask, the
// camera requests (look back, the crash camera, the camera cycle), a
// pausing screen, the mirrored track, and a finished player brought home
// by the computer rider.
#include <gtest/gtest.h>

#include "career/player_settings.h"
#include "core/input/pads.h"
#include "core/memory/memory_context.h"
#include "core/shell/game_flags.h"
#include "race/state/camera.h"
#include "race/state/entrant.h"
#include "race/state/race_clock.h"
#include "racers/ai/ai_controller.h"
#include "racers/bike.h"
#include "racers/bike_controls.h"
#include "racers/bike_tweaks.h"
#include "tests/racers/race_pads.h"
#include "tests/support/tweak_values_guard.h"
#include "track/cheats.h"
#include "ui/screen.h"
#include "ui/screen_stack.h"

namespace bike_pad_controls_test {

// Each field the mask can clear starts non-zero, and the axes, extras and triggers all differ, so
// a field zeroed or copied from another shows up in the checks.
PadState Full() {
    PadState s;
    s.buttons = PadButton::kShiftUp | PadButton::kShiftDown | PadButton::kView;
    s.steer = 50;
    s.secondAxis = -20;
    s.accelerate = 200;
    s.brake = 100;
    s.extra[0] = 1;
    s.extra[1] = 2;
    s.trigger[0] = 3;
    s.trigger[1] = 4;
    return s;
}

TEST(BikePadControls, TheStartPhasesLetThroughWhatTheirTableSays) {
    // kThrottle is the middle case: accelerate, brake, triggers and extras survive, while steer,
    // secondAxis and the shift buttons are cleared. Even kNothing lets kView through, so the view
    // button works in all the phases tried.
    enum Pass { kAll, kThrottle, kNothing };
    const struct {
        i32 phase;
        Pass pass;
    } cases[] = {{0, kNothing}, {1, kAll},      {2, kNothing}, {3, kNothing},
                 {4, kNothing}, {5, kThrottle}, {6, kAll},     {9, kAll}};
    for (const auto& c : cases) {
        PadState s = Full();
        // The presses lack kShiftDown although the held buttons have it, so the two words must be
        // masked separately. In phase 5, for example, both come down to kView, but in phase 1 they
        // stay different.
        u32 pressed = PadButton::kShiftUp | PadButton::kView;
        BikeControls::MaskForStartPhase(&s, &pressed, c.phase);
        // Two flags express the three outcomes. Phase 5 gives all false and axes true, so steer is
        // expected at 0 but accelerate at 200.
        const bool all = c.pass == kAll, axes = c.pass != kNothing;
        EXPECT_EQ(s.buttons, all ? Full().buttons : PadButton::kView) << "phase " << c.phase;
        EXPECT_EQ(pressed, all ? PadButton::kShiftUp | PadButton::kView : PadButton::kView) << "phase " << c.phase;
        EXPECT_EQ(s.steer, all ? 50 : 0) << "phase " << c.phase;
        EXPECT_EQ(s.secondAxis, all ? -20 : 0) << "phase " << c.phase;
        EXPECT_EQ(s.accelerate, axes ? 200 : 0) << "phase " << c.phase;
        EXPECT_EQ(s.brake, axes ? 100 : 0) << "phase " << c.phase;
        EXPECT_EQ(s.trigger[1], axes ? 4 : 0) << "phase " << c.phase;
        EXPECT_EQ(s.extra[1], axes ? 2 : 0) << "phase " << c.phase;
    }
}

// One local player's bike, read from pad 1 and followed by the one active camera. A test sets the
// pad, runs one control step, then reads what reached the bike and what was asked of the camera.
class BikePadControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        entrant.kind = kEntrantLocalPlayer;
        // Must be the same index that P() uses, or Step would fill a pad this bike does not read.
        entrant.controllerIndex = 1;
        bike.entrant = &entrant;
        bike.ai = &ai;
        bike.lapLimit = 3;
        camera.target = &bike;
        // The camera table is global. Its slots and count are saved here and put back in TearDown,
        // because the entry set below points into this fixture and would dangle once the test
        // ends.
        for (i32 i = 0; i < Cameras::kMaxActive; ++i) cameras_[i] = Cameras::active[i];
        cameraCount_ = Cameras::activeCount;
        Cameras::active[0] = &camera;
        Cameras::activeCount = 1;
    }
    void TearDown() override {
        for (i32 i = 0; i < Cameras::kMaxActive; ++i) Cameras::active[i] = cameras_[i];
        Cameras::activeCount = cameraCount_;
    }
    Pad& P() { return *Pads::Get(1); }
    // One step with the pad holding buttons (pressed: those that went
    // down now).
    void Step(u32 buttons, u32 pressed) {
        // Held buttons and new presses are given separately: Step(b, b) is a press, Step(b, 0) a
        // button still held, and Step(0, 0) a release. The pad's axes are left alone, so a value
        // set by a test lasts over later steps.
        P().state.buttons = buttons;
        P().pressed = pressed;
        Bike::UpdateControls(&bike);
    }

    RacersTest::RacePads pads_{RaceClock::kRacing};
    TestSupport::TweakValuesGuard guard_{{"camera/", "cheats/", "gamedata/"}};
    Entrant entrant;
    Bike bike;
    AiController ai{&bike};
    Camera camera{0, nullptr};
    Camera* cameras_[Cameras::kMaxActive] = {};
    i32 cameraCount_ = 0;
};

TEST_F(BikePadControlsTest, LookingBackShowsTheRearAndReleasingReturns) {
    const struct {
        // The rear view depends on the view being left: kinds 3, 4 and 17 go to 18, the others
        // tried go to 10.
        i32 kind, rear;
    } cases[] = {{0, 10}, {2, 10}, {3, 18}, {4, 18}, {17, 18}, {13, 10}, {8, 10}};
    for (const auto& c : cases) {
        camera.kind = c.kind;
        // -1 stands for no request and for no view to go back to. Both are cleared so that a case
        // cannot pass on what the one before it left.
        camera.requestedKind = camera.kindBeforeLookBack = -1;
        Step(BikeControls::kLookBack, BikeControls::kLookBack);
        EXPECT_EQ(camera.requestedKind, c.rear) << "from " << c.kind;
        EXPECT_EQ(camera.kindBeforeLookBack, c.kind);
        EXPECT_EQ(camera.cutBlur, 255);
        // The cameras carry the request out; held on, nothing new is asked.
        camera.kind = c.rear;
        camera.requestedKind = -1;
        Step(BikeControls::kLookBack, 0);
        EXPECT_EQ(camera.requestedKind, -1);
        // The release asks for the remembered view and then forgets it. From kind 3, the press
        // asks for 18 and stores 3; the release asks for 3 and stores -1.
        Step(0, 0);
        EXPECT_EQ(camera.requestedKind, c.kind) << "back to " << c.kind;
        EXPECT_EQ(camera.kindBeforeLookBack, -1);
    }
    // Held from before with nothing to go back to: the view stays.
    camera.kind = 1;
    camera.requestedKind = -1;
    Step(BikeControls::kLookBack, 0);
    EXPECT_EQ(camera.requestedKind, -1);
}

TEST_F(BikePadControlsTest, TheCrashCameraWinsAfterItsDelayAndTheViewComesBackAfterTheReset) {
    camera.kind = 3;
    // The limit itself is still too early: a count equal to the delay asks for nothing, and one
    // more brings the crash camera.
    bike.crashCount = BikeTweaks::crashCameraDelay.Get();
    Step(0, 0);
    EXPECT_EQ(camera.requestedKind, -1) << "not before the delay has passed";
    bike.crashCount += 1;
    // Looking back is pressed in the very step the crash camera falls due. The crash request must
    // win, and the view remembered must be the riding view, 3, for the return after the reset.
    Step(BikeControls::kLookBack, BikeControls::kLookBack);
    EXPECT_EQ(camera.requestedKind, Camera::kCrash) << "over looking back";
    EXPECT_EQ(camera.kindBeforeLookBack, 3);
    camera.kind = Camera::kCrash;
    // Clearing the request shows that it is not repeated while the crash count stays past the
    // delay and the crash camera is already showing.
    camera.requestedKind = -1;
    Step(0, 0);
    EXPECT_EQ(camera.requestedKind, -1);
    bike.crashCount = 0;  // put back on the track
    Step(0, 0);
    EXPECT_EQ(camera.requestedKind, 3);
    EXPECT_EQ(camera.kindBeforeLookBack, -1);
}

TEST_F(BikePadControlsTest, TheCameraCycleStepsTheCameraAndKeepsThePlayersChoice) {
    camera.kind = Camera::kChase2;
    // The step goes on from the camera's current kind, and the new kind is also written to the
    // settings of player 1, the bike's controller index.
    Step(BikeControls::kCameraCycle, BikeControls::kCameraCycle);
    EXPECT_EQ(camera.requestedKind, Camera::kChase3);
    EXPECT_EQ(PlayerSettings::For(1).cameraType.Get(), Camera::kChase3);
    camera.kind = Camera::kChase3;
    camera.requestedKind = -1;
    Step(BikeControls::kCameraCycle, 0);
    EXPECT_EQ(camera.requestedKind, -1) << "only the press steps";
    // Before the lights the pad asks nothing of the camera.
    RaceClock::phase = RaceClock::kSpinCamera;
    Step(BikeControls::kCameraCycle | BikeControls::kLookBack, BikeControls::kCameraCycle | BikeControls::kLookBack);
    EXPECT_EQ(camera.requestedKind, -1);
}

TEST_F(BikePadControlsTest, APausingScreenGivesNoNewPresses) {
    Mem::MainContext().Push(0);
    ScreenStack::Init(16);
    Step(PadButton::kShiftUp, PadButton::kShiftUp);
    EXPECT_EQ(bike.pressed, PadButton::kShiftUp);
    Step(0, 0);
    // Gives the bike a known throttle of 90 before the pause. The pad then moves to 250, so a
    // frozen control can be told from one that still follows the pad.
    P().state.accelerate = 90;
    Step(0, 0);
    Screen pause("Pause", 1, Screen::kPausesRace, 0, 0);
    ScreenStack::ShowScreen(&pause, nullptr, ScreenParams(), -1, 1, false);
    ASSERT_TRUE(BikeControls::PausingScreenOpen());
    P().state.accelerate = 250;
    Step(PadButton::kShiftUp | PadButton::kView, PadButton::kShiftUp | PadButton::kView);
    EXPECT_EQ(bike.pressed, 0u);
    EXPECT_EQ(bike.requestFlags, 0);
    EXPECT_EQ(bike.throttle, 90) << "the controls stay as they were";
    // A screen that holds the race's sound lets the pad through.
    Screen sound("Sound", 2, Screen::kHoldsRaceSound, 0, 0);
    ScreenStack::ShowScreen(&sound, nullptr, ScreenParams(), -1, 2, false);
    EXPECT_FALSE(BikeControls::PausingScreenOpen());
    // The pad has stayed at 250 since the pause, so the first step let through takes the throttle
    // straight from 90 to 250.
    Step(PadButton::kShiftUp, PadButton::kShiftUp);
    EXPECT_EQ(bike.throttle, 250);
    EXPECT_EQ(bike.requestFlags, Bike::kShiftUp);
    Mem::MainContext().Pop();
}

TEST_F(BikePadControlsTest, TheMirroredTrackNegatesTheSteering) {
    Cheats::render[Cheats::kMirrorTrack].Set(true);
    const struct {
        // Plain negation fails at one end of i8: -(-128) is 128, which does not fit, so the result
        // is held at 127.
        i8 pad, bike;
    } cases[] = {{100, -100}, {-100, 100}, {0, 0}, {127, -127}, {-128, 127}};
    for (const auto& c : cases) {
        P().state.steer = c.pad;
        Step(0, 0);
        EXPECT_EQ(bike.steer, c.bike) << int(c.pad);
    }
}

TEST_F(BikePadControlsTest, AFinishedPlayerIsBroughtHomeWhileItsPauseButtonsStillPass) {
    // SetUp gives a limit of three laps, so a counter of 4 means the race is over for this player.
    bike.lapCounter = 4;  // past the three laps
    P().state.accelerate = 255;
    P().state.steer = 90;
    const u32 passed = BikeControls::kPassedWhileDriven;
    // The shift is added to the buttons that may pass, so the exact comparison of the presses
    // below proves that it was filtered out.
    Step(passed | PadButton::kShiftUp, passed | PadButton::kShiftUp);
    EXPECT_EQ(bike.throttle, 0) << "the pad does not drive";
    EXPECT_EQ(bike.steer, 0);
    EXPECT_EQ(bike.pressed, passed);
    EXPECT_EQ(camera.requestedKind, Camera::kOnBike1) << "the finish is shown from the bike";
}

TEST_F(BikePadControlsTest, BeforeTheLightsNothingMovesAndDuringThemOnlyTheThrottle) {
    // The pad keeps the same throttle, steer and shift press through all three phases, so what
    // differs on the bike comes from the phase alone.
    P().state.accelerate = 255;
    P().state.steer = -70;
    RaceClock::phase = RaceClock::kSpinCamera;
    Step(PadButton::kShiftUp, PadButton::kShiftUp);
    EXPECT_EQ(bike.throttle, 0);
    EXPECT_EQ(bike.steer, 0);
    EXPECT_EQ(bike.requestFlags, 0);
    RaceClock::phase = RaceClock::kStartingLights;
    Step(PadButton::kShiftUp, PadButton::kShiftUp);
    EXPECT_EQ(bike.throttle, 255) << "revving on the grid";
    EXPECT_EQ(bike.steer, 0);
    EXPECT_EQ(bike.requestFlags, 0);
    RaceClock::phase = RaceClock::kRacing;
    Step(PadButton::kShiftUp, PadButton::kShiftUp);
    EXPECT_EQ(bike.steer, -70);
    EXPECT_EQ(bike.requestFlags, Bike::kShiftUp);
}

}  // namespace bike_pad_controls_test
