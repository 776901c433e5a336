// The camera system: viewport layouts, the change-view cycle and look-back,
// requested kinds and targets, the repair at the end of an update, the snap,
// the default kind a player's race starts in, the cameras made for a race
// and the cameras left without a bike.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "career/player_settings.h"
#include "core/shell/render_view.h"
#include "core/tweak/tweak_file.h"
#include "core/tweak/tweak_kinds.h"
#include "core/tweak/tweak_var.h"
#include "race/cameras/camera_view.h"
#include "tests/race/camera_fixture.h"
#include "track/effects/sun_flare.h"

namespace camera_system_test {

using camera_test::CameraTest;
using camera_test::Place;

// The side-by-side choice matters only for two cameras; one, three or four are laid out the same
// either way. Halving keeps the top left corner and halves the size, so the fourth of four stays
// at 0.5, 0.5 and shrinks from 0.5 to 0.25 each way.
TEST(CameraLayout, ViewportsByCountSplitByteAndSketch) {
    const struct {
        i32 count, index;
        bool sideBySide, halved;
        Cameras::ViewRect want;
    } cases[] = {
        {1, 0, false, false, {0, 0, 1, 1}},
        {1, 0, true, false, {0, 0, 1, 1}},
        {2, 0, false, false, {0, 0, 1, 0.5f}},
        {2, 1, false, false, {0, 0.5f, 1, 0.5f}},
        {2, 0, true, false, {0, 0, 0.5f, 1}},
        {2, 1, true, false, {0.5f, 0, 0.5f, 1}},
        {3, 0, false, false, {0, 0, 0.5f, 0.5f}},
        {3, 1, true, false, {0.5f, 0, 0.5f, 0.5f}},
        {3, 2, false, false, {0, 0.5f, 0.5f, 0.5f}},
        {4, 3, false, false, {0.5f, 0.5f, 0.5f, 0.5f}},
        {1, 0, false, true, {0, 0, 0.5f, 0.5f}},
        {2, 1, true, true, {0.5f, 0, 0.25f, 0.5f}},
        {4, 3, false, true, {0.5f, 0.5f, 0.25f, 0.25f}},
    };
    for (const auto& c : cases) {
        const Cameras::ViewRect r = Cameras::Layout(c.count, c.index, c.sideBySide, c.halved);
        SCOPED_TRACE(testing::Message() << c.count << " cameras, index " << c.index << (c.sideBySide ? " side" : "")
                                        << (c.halved ? " halved" : ""));
        EXPECT_FLOAT_EQ(r.x, c.want.x);
        EXPECT_FLOAT_EQ(r.y, c.want.y);
        EXPECT_FLOAT_EQ(r.w, c.want.w);
        EXPECT_FLOAT_EQ(r.h, c.want.h);
    }
}

TEST_F(CameraTest, SetupViewTakesTheLayoutAspectColourAndBlur) {
    Bike bike;
    Place(bike, Vec3(0, 0, 0));
    Camera a(0, &bike), b(1, &bike);
    UseCameras({&a, &b});
    static_cast<TweakInt*>(TweakRegistry::Find("vmode/current/width"))->Set(800);
    static_cast<TweakInt*>(TweakRegistry::Find("vmode/current/height"))->Set(600);
    SavedSettings::game.record.splitOrientation = 1;
    b.kind = Camera::kFrontWheel;
    b.cutBlur = 90;
    // Each SetupView adds one view to the list, so after the reset the call order decides that a
    // has view 0 and b view 1.
    RenderView::Reset();
    a.SetupView();
    b.SetupView();
    ASSERT_EQ(RenderView::Count(), 2);
    EXPECT_FLOAT_EQ(b.viewX, 0.5f);
    EXPECT_FLOAT_EQ(b.viewW, 0.5f);
    // The right half is 0.5 wide and 1 high on an 800 by 600 screen, which makes 2 * 0.75 = 1.5.
    EXPECT_FLOAT_EQ(b.aspect, (1.0f / 0.5f) * 600.0f / 800.0f) << "height over width of the viewport";
    const RenderView* v = RenderView::Get(1);
    EXPECT_FLOAT_EQ(v->x, 0.5f);
    EXPECT_FLOAT_EQ(v->r, 0.7f);
    EXPECT_FLOAT_EQ(v->b, 1.2f);
    EXPECT_EQ(v->words[0], 90u) << "the cut blur while the bike stands";
    EXPECT_EQ(RenderView::Get(0)->words[0], 0u);

    // The fixture's tear-down resets the render cheats, so these two need no clearing here.
    Cheats::render[Cheats::kSketch].Set(true);
    Cheats::render[Cheats::kWireframe].Set(true);
    RenderView::Reset();
    a.SetupView();
    // Side by side, camera a has 0.5 by 1 of the screen; the sketch look halves both to 0.25 by
    // 0.5.
    EXPECT_FLOAT_EQ(a.viewW, 0.25f) << "the sketch picture is drawn at half size";
    EXPECT_FLOAT_EQ(a.viewH, 0.5f);
    EXPECT_EQ(RenderView::Get(0)->words[0], 64u) << "wireframe blurs at least 64";
    // The view list is global and the fixture does not clear it, so the test does.
    RenderView::Reset();
}

TEST_F(CameraTest, TheChangeViewButtonCyclesAndKeepsThePlayersChoice) {
    Entrant player;
    player.kind = kEntrantLocalPlayer;
    player.controllerIndex = 1;
    Bike bike;
    bike.entrant = &player;
    Place(bike, Vec3(0, 0, 0));
    Camera camera(0, &bike);
    // Starting from kind 0, this is one full round and the first step of the next.
    const i32 cycle[] = {1, 2, 3, 4, 17, 13, 0, 1};
    for (i32 want : cycle) {
        // The button only files a request; the kind changes in the Update below, and the next
        // press goes on from the new kind.
        camera.NextZoomStep();
        EXPECT_EQ(camera.requestedKind, want);
        EXPECT_EQ(camera.cutBlur, 255);
        EXPECT_EQ(PlayerSettings::For(1).cameraType.Get(), want) << "player 1's choice is kept";
        camera.Update(false);
        EXPECT_EQ(camera.kind, want);
        // One update after the press leaves 255 - 24 = 231.
        EXPECT_EQ(camera.cutBlur, 255 - 24) << "the cut blur falls every update";
    }
    // These kinds are not in the cycle, so the button has no next step for them and starts again
    // at chase 1.
    for (i32 k : {5, 10, 18, 19}) {
        camera.kind = k;
        camera.NextZoomStep();
        EXPECT_EQ(camera.requestedKind, 0) << "from kind " << k;
    }
    // A computer rider's camera keeps no choice.
    Entrant computer;
    computer.kind = kEntrantComputer;
    bike.entrant = &computer;
    // The stored 7 is a marker. From kind 1 the press requests 2, so a saved choice would show as
    // 2 here.
    PlayerSettings::For(0).cameraType.Set(7);
    camera.kind = 1;
    camera.NextZoomStep();
    EXPECT_EQ(PlayerSettings::For(0).cameraType.Get(), 7);
}

// "debug/camera" makes the free and orbit cameras reachable in a race: the
// button goes on to them after on-bike view 3, the player's choice keeps
// them, and a race starts in them; switched off, a saved debug kind is
// chase 1 again.
TEST_F(CameraTest, TheDebugSwitchPutsTheDebugKindsInTheCycle) {
    Entrant player;
    player.kind = kEntrantLocalPlayer;
    player.controllerIndex = 0;
    Bike bike;
    bike.entrant = &player;
    Place(bike, Vec3(0, 0, 0));
    Camera camera(0, &bike);
    Tweak::ApplyLine("debug/camera=1", false, false);
    // The walk starts one step before on-bike view 3, so it covers the way into the debug kinds
    // and out of them to 0.
    camera.kind = Camera::kFrontWheel;
    for (i32 want : {13, 20, 21, 0}) {
        camera.NextZoomStep();
        EXPECT_EQ(camera.requestedKind, want);
        EXPECT_EQ(PlayerSettings::For(0).cameraType.Get(), want);
        camera.Update(false);
        EXPECT_EQ(camera.kind, want);
    }
    // ResetToDefault reads the saved choice directly, with no request and no Update between.
    PlayerSettings::For(0).cameraType.Set(21);
    camera.ResetToDefault();
    EXPECT_EQ(camera.kind, 21) << "the race starts in the saved debug kind";
    // The fixture's guard does not list the debug prefix, so this line also leaves the switch off
    // for later tests.
    Tweak::ApplyLine("debug/camera=0", false, false);
    camera.ResetToDefault();
    EXPECT_EQ(camera.kind, 0) << "without the switch a saved debug kind is chase 1";
    camera.kind = Camera::kOnBike3;
    camera.NextZoomStep();
    EXPECT_EQ(camera.requestedKind, 0);
}

// A bike held where it stands holds its camera, as a frozen race does; and
// every snap, a new target's as well as a new kind's, starts the sun's
// flare afresh for the camera's view.
TEST_F(CameraTest, AHeldBikeHoldsItsCameraAndEverySnapResetsTheFlare) {
    Bike bike;
    Place(bike, Vec3(0, 0, 0));
    Camera camera(0, &bike);
    // A new camera snaps on its first update. Running it here leaves the next updates to move the
    // camera in the ordinary way.
    camera.Update(false);
    Place(bike, Vec3(0, 0, 5));
    camera.Update(false);
    const Vec3 was = camera.position;
    bike.hold = 1;
    // The bike jumps 5 units while it is held, so a camera that still followed would clearly leave
    // its place.
    Place(bike, Vec3(0, 0, 10));
    camera.Update(false);
    EXPECT_LT(camera_test::Distance(camera.position, was), 1e-5f) << "held with its bike";
    bike.hold = 0;
    camera.Update(false);
    EXPECT_GT(camera_test::Distance(camera.position, was), 1.0f) << "free again";

    Bike other;
    Place(other, Vec3(50, 0, 0));
    // Cleared by hand before each step, so that a 1 afterwards can only come from the update under
    // test.
    SunFlare::views[0].snap = 0;
    camera.pendingTarget = &other;
    camera.Update(false);
    EXPECT_EQ(SunFlare::views[0].snap, 1) << "a new target, the same kind";
    SunFlare::views[0].snap = 0;
    camera.Update(false);
    EXPECT_EQ(SunFlare::views[0].snap, 0) << "no snap, the flare goes on";
    camera.requestedKind = 2;
    camera.Update(false);
    EXPECT_EQ(SunFlare::views[0].snap, 1) << "a new kind";
}

// The outside views 0, 2 and 13 look back through kind 10, and the cockpits and front wheel
// through 18. LookBack files a request and notes the old kind in kindBeforeLookBack; Update
// carries the request out. Release requests the noted kind and sets the note to -1, so a second
// release has nothing to ask for.
TEST_F(CameraTest, LookBackShowsTheRearAndReturnsOnRelease) {
    Bike bike;
    Place(bike, Vec3(0, 0, 0));
    const struct {
        i32 kind, rear;
    } cases[] = {{0, 10}, {2, 10}, {3, 18}, {4, 18}, {17, 18}, {13, 10}};
    for (const auto& c : cases) {
        Camera camera(0, &bike);
        camera.kind = c.kind;
        camera.Update(false);
        camera.LookBack(true);
        EXPECT_EQ(camera.requestedKind, c.rear) << "from " << c.kind;
        EXPECT_EQ(camera.cutBlur, 255);
        camera.Update(false);
        camera.LookBack(true);  // held: nothing new
        // The update has used up the first request, so -1 shows that holding the button files no
        // second one.
        EXPECT_EQ(camera.requestedKind, -1);
        EXPECT_EQ(camera.kind, c.rear);
        EXPECT_EQ(camera.kindBeforeLookBack, c.kind);
        camera.LookBack(false);
        EXPECT_EQ(camera.requestedKind, c.kind);
        EXPECT_EQ(camera.kindBeforeLookBack, -1);
        camera.Update(false);
        EXPECT_EQ(camera.kind, c.kind) << "back after release";
        camera.LookBack(false);
        EXPECT_EQ(camera.requestedKind, -1) << "a release with nothing remembered asks nothing";
    }
}

TEST_F(CameraTest, RequestedKindsAndTargets) {
    Bike bike, other;
    Place(bike, Vec3(0, 0, 0));
    Place(other, Vec3(50, 0, 0));
    Camera camera(0, &bike);
    camera.Update(false);
    ASSERT_EQ(camera.snap, 0);

    camera.requestedKind = camera.kind;
    // The value 5 is a marker: a real change of kind would be free to overwrite it.
    camera.kindState = 5;
    camera.Update(false);
    EXPECT_EQ(camera.kindState, 5) << "a requested kind equal to the kind is dropped without a change";
    EXPECT_EQ(camera.requestedKind, -1);

    Cheats::render[Cheats::kToon].Set(true);
    // The request is swapped for trackside while it is carried out, so the camera never ends up in
    // a kind the look cannot show.
    camera.requestedKind = Camera::kHelicopter;
    camera.Update(false);
    EXPECT_EQ(camera.kind, Camera::kTrackside) << "the toon look has no helicopter";
    Cheats::render[Cheats::kToon].Set(false);

    // The front wheel view sits exactly on the bike with no smoothing, which lets the last check
    // compare x with 50 exactly.
    camera.kind = Camera::kFrontWheel;
    camera.Update(false);
    // Turned on first, so that finding it off afterwards shows the handed-in target did it.
    static_cast<TweakBool*>(TweakRegistry::Find("camera/autoswitch/bike"))->Set(true);
    camera.pendingTarget = &other;
    camera.Update(false);
    EXPECT_EQ(camera.target, &other);
    EXPECT_EQ(camera.pendingTarget, nullptr);
    EXPECT_FALSE(static_cast<TweakBool*>(TweakRegistry::Find("camera/autoswitch/bike"))->Get())
        << "a target handed in ends the automatic choice";
    EXPECT_EQ(camera.position.x, 50.0f) << "snapped to the new target";
}

TEST_F(CameraTest, ARequestEqualToTheKindMakesNoSnap) {
    Bike bike;
    Place(bike, Vec3(0, 0, 0), Vec3(0, 0, 1), Vec3(0, 0, 1.0f));
    Camera camera(0, &bike);
    camera.Update(false);
    // Update does not move the bike, so the test advances it by one step of 1 unit. The camera
    // should follow by about as much, hence the bounds of 0.5 and 1.5 below.
    bike.position = bike.position + bike.velocity;
    camera.requestedKind = camera.kind;
    const Vec3 before = camera.position;
    camera.Update(false);
    EXPECT_GT(Vec3::Length(camera.velocity), 0.5f) << "a smoothed step, not a snap (which zeroes the velocity)";
    EXPECT_LT(camera_test::Distance(camera.position, before), 1.5f);
}

// The zoom is tan(0.575) / tan(fov / 2), with 1.15 as the field of view that gives 1. A field of
// 0.5 gives about 2.54 and 3.0 about 0.046. At 0 the tangent is 0, and at 3.5, past pi, it is
// negative, so neither gives a usable zoom and 1 is taken. Axes that are parallel or not a number
// fall back to z forward and y up, while long ones are only normalised.
TEST_F(CameraTest, RepairOfAxesAndFieldOfView) {
    const f32 nan = std::nanf("");
    const struct {
        const char* what;
        Vec3 forward, up;
        f32 fov;
        Vec3 wantForward, wantUp;
        f32 wantFov, wantZoom;
    } cases[] = {
        {"good stays", {0, 0, 1}, {0, 1, 0}, 1.15f, {0, 0, 1}, {0, 1, 0}, 1.15f, 1.0f},
        {"fov 0", {0, 0, 1}, {0, 1, 0}, 0.0f, {0, 0, 1}, {0, 1, 0}, 1.15f, 1.0f},
        {"fov 3", {0, 0, 1}, {0, 1, 0}, 3.0f, {0, 0, 1}, {0, 1, 0}, 1.15f, std::tan(0.575f) / std::tan(1.5f)},
        {"fov 3.5", {0, 0, 1}, {0, 1, 0}, 3.5f, {0, 0, 1}, {0, 1, 0}, 1.15f, 1.0f},
        {"narrow fov kept", {0, 0, 1}, {0, 1, 0}, 0.5f, {0, 0, 1}, {0, 1, 0}, 0.5f,
         std::tan(0.575f) / std::tan(0.25f)},
        {"short forward", {0, 0, 0.05f}, {0, 1, 0}, 1.15f, {0, 0, 1}, {0, 1, 0}, 1.15f, 1.0f},
        {"parallel axes", {0, 1, 0}, {0, 1, 0}, 1.15f, {0, 0, 1}, {0, 1, 0}, 1.15f, 1.0f},
        {"not a number", {nan, 0, 1}, {0, 1, 0}, 1.15f, {0, 0, 1}, {0, 1, 0}, 1.15f, 1.0f},
        {"long axes normalised", {0, 0, 2}, {0, 3, 0}, 1.15f, {0, 0, 1}, {0, 1, 0}, 1.15f, 1.0f},
    };
    for (const auto& c : cases) {
        Camera camera;
        camera.forward = c.forward;
        camera.up = c.up;
        camera.fov = c.fov;
        camera.RepairView();
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(Vec3::NearlyEqual(camera.forward, c.wantForward));
        EXPECT_TRUE(Vec3::NearlyEqual(camera.up, c.wantUp));
        EXPECT_FLOAT_EQ(camera.fov, c.wantFov);
        EXPECT_NEAR(camera.zoom, c.wantZoom, 1e-5f) << "zoom from the field of view before the repair";
    }
}

TEST_F(CameraTest, AWideCockpitFieldOfViewIsRepairedAfterItsZoom) {
    Bike bike;
    Place(bike, Vec3(0, 0, 0));
    // The value comes in through the cockpit's own variable, so the whole update is tested and not
    // RepairView alone: the zoom keeps the 3.0 that the repair then replaces by 1.15.
    static_cast<TweakFloat*>(TweakRegistry::Find("camera/cockpit/1/fov"))->Set(3.0f);
    Camera camera(0, &bike);
    camera.kind = Camera::kCockpit1;
    camera.Update(false);
    EXPECT_FLOAT_EQ(camera.fov, 1.15f);
    EXPECT_NEAR(camera.zoom, std::tan(0.575f) / std::tan(1.5f), 1e-5f);
}

TEST_F(CameraTest, AfterASnapVelocityAndGlareAreZeroAndLookAtIsTenAhead) {
    Bike bike;
    Place(bike, Vec3(3, 1, 4), Vec3(1, 0, 0));
    Camera camera(0, &bike);
    camera.kind = Camera::kFrontWheel;
    // The values start out nonzero so that the zeros below show what the snap cleared, not what a
    // new camera holds.
    camera.velocity = Vec3(5, 5, 5);
    camera.forwardVelocity = Vec3(1, 0, 0);
    camera.glare = 0.7f;
    camera.lookAt = Vec3(-100, 0, 0);
    camera.Update(false);
    EXPECT_EQ(camera.snap, 0);
    // The bike stands still, so both passes of the snap put the camera in the same place and no
    // velocity is left.
    EXPECT_EQ(camera.velocity, Vec3());
    EXPECT_EQ(camera.forwardVelocity, Vec3());
    EXPECT_EQ(camera.glare, 0.0f);
    // The front wheel view is 0.5 above the bike, at 3, 1.5, 4. Facing along x, the point 10 ahead
    // is 13, 1.5, 4.
    EXPECT_TRUE(Vec3::NearlyEqual(camera.lookAt, camera.position + camera.forward * 10.0f));
    EXPECT_EQ(camera.lookAtBefore, Vec3(-100, 0, 0)) << "the history shifts on both passes";
}

// The first pass sees the bike one step back, at z = 9, and the second at 10. The camera so starts
// with the bike's velocity of 1 along z instead of from rest.
TEST_F(CameraTest, SnapPassesStartAtTheTargetsPreviousPlace) {
    Bike bike;
    Place(bike, Vec3(0, 0, 10), Vec3(0, 0, 1), Vec3(0, 0, 1));
    Camera camera(0, &bike);
    camera.kind = Camera::kFrontWheel;
    camera.Update(false);
    EXPECT_EQ(bike.position, Vec3(0, 0, 10)) << "the target is put back";
    EXPECT_TRUE(Vec3::NearlyEqual(camera.velocity, Vec3(0, 0, 1))) << "the second pass moved by the bike's step";
}

TEST_F(CameraTest, AHeldCameraStandsUnlessItSnaps) {
    Bike bike;
    Place(bike, Vec3(0, 0, 0));
    Camera camera(0, &bike);
    camera.kind = Camera::kFrontWheel;
    // A new camera has a snap waiting, and that outranks the hold. The next held update has none,
    // so the camera stays while the bike moves to x = 10.
    camera.Update(true);
    EXPECT_EQ(camera.position, Vec3(0, 0.5f, 0)) << "a snap moves even while held";
    bike.position = Vec3(10, 0, 0);
    camera.Update(true);
    EXPECT_EQ(camera.position, Vec3(0, 0.5f, 0));
    camera.Update(false);
    EXPECT_EQ(camera.position, Vec3(10, 0.5f, 0));
}

// The player's view kind spans the integer's whole range: anything but a
// camera kind (the debug kinds among them) starts the race in chase 1.
TEST_F(CameraTest, TheDefaultKindIsThePlayersClampedToTheCameraKinds) {
    Entrant player;
    player.kind = kEntrantLocalPlayer;
    player.controllerIndex = 2;
    Bike bike;
    bike.entrant = &player;
    Place(bike, Vec3(0, 0, 0));
    const struct {
        i32 stored, kind;
    } cases[] = {{0, 0}, {4, 4}, {13, 13}, {17, 17}, {19, 19}, {20, 0}, {21, 0},
                 {22, 0}, {-1, 0}, {1000, 0}, {INT_MAX, 0}, {INT_MIN, 0}};
    for (const auto& c : cases) {
        PlayerSettings::For(2).cameraType.Set(c.stored);
        Camera camera(0, &bike);
        camera.ResetToDefault();
        EXPECT_EQ(camera.kind, c.kind) << "stored " << c.stored;
        // A local player's start also turns the automatic bike choice off, so the camera stays
        // with that player's bike.
        EXPECT_FALSE(static_cast<TweakBool*>(TweakRegistry::Find("camera/autoswitch/bike"))->Get());
        // An update in each accepted kind, to show that it runs straight after the start without a
        // snap set by the test.
        camera.Update(false);  // every kind updates
    }
    // A replay and a computer rider start on the second trackside set with
    // the automatic bike choice.
    PlayerSettings::For(2).cameraType.Set(3);
    // The replay flag wins over both the local player on the bike and the saved kind 3.
    Game::flags = 0x10;
    Camera replay(0, &bike);
    replay.ResetToDefault();
    EXPECT_EQ(replay.kind, Camera::kTrackside2);
    EXPECT_TRUE(static_cast<TweakBool*>(TweakRegistry::Find("camera/autoswitch/bike"))->Get());
}

// A camera without a bike (more cameras than bikes) used to run its kind's
// update on the missing target.
TEST_F(CameraTest, ACameraWithoutATargetKeepsItsPose) {
    for (i32 kind : {0, 3, 10, 17, 19}) {
        Camera camera(0, nullptr);
        camera.kind = kind;
        // A pose other than the default, so that a camera moved to the origin would be noticed.
        camera.position = Vec3(1, 2, 3);
        camera.forward = Vec3(0, 0, 1);
        camera.Update(false);
        EXPECT_EQ(camera.position, Vec3(1, 2, 3)) << "kind " << kind;
        EXPECT_EQ(camera.forward, Vec3(0, 0, 1));
    }
}

TEST_F(CameraTest, InitGivesEachLocalPlayerAViewInPlayerOrder) {
    // The bikes are in the table as computer, player 1, remote, player 0, so neither the table
    // order nor its reverse gives the expected views.
    Entrant computer, second, first, remote;
    computer.kind = kEntrantComputer;
    second.kind = kEntrantLocalPlayer;
    second.controllerIndex = 1;
    first.kind = kEntrantLocalPlayer;
    first.controllerIndex = 0;
    remote.kind = kEntrantRemoteHuman;
    // The remote rider has the same controller index as player 0, so the kind of rider must count
    // before the index.
    remote.controllerIndex = 0;
    Bike bikes[4];
    Entrant* entrants[4] = {&computer, &second, &remote, &first};
    for (i32 i = 0; i < 4; ++i) {
        bikes[i].entrant = entrants[i];
        bikes[i].index = i;
        Place(bikes[i], Vec3(f32(i) * 5, 0, 0));
        Bikes::table[i] = &bikes[i];
    }
    Bikes::count = 4;
    // The count is read by Init, so it has to be set before the call.
    static_cast<TweakInt*>(TweakRegistry::Find("camera/num_cameras"))->Set(2);
    // Init makes these cameras itself, so unlike the ones lent through UseCameras they are left
    // for Release in the tear-down.
    Cameras::Init();
    ASSERT_EQ(Cameras::activeCount, 2);
    EXPECT_EQ(Cameras::viewCount, 2);
    EXPECT_EQ(Cameras::active[0]->target, &bikes[3]) << "local player 0";
    EXPECT_EQ(Cameras::active[1]->target, &bikes[1]) << "local player 1, before the remote and computer riders";
    EXPECT_EQ(Cameras::active[1]->index, 1);

    // The ordering used to hand out views. Any bike goes before no bike, so a comparison with null
    // must not read it.
    EXPECT_TRUE(Cameras::TakesCameraBefore(&bikes[1], &bikes[0])) << "a player before a computer rider";
    EXPECT_FALSE(Cameras::TakesCameraBefore(&bikes[0], &bikes[1]));
    EXPECT_TRUE(Cameras::TakesCameraBefore(&bikes[0], nullptr));

    static_cast<TweakInt*>(TweakRegistry::Find("camera/num_cameras"))->Set(0);
    Cameras::Init();
    EXPECT_EQ(Cameras::activeCount, 0) << "no camera: the race draws only its screens";
    // With no cameras the update has nothing to go over and must simply return.
    Cameras::Update(0);
}

TEST_F(CameraTest, MoreCamerasThanBikesLeaveTheRestWithoutATarget) {
    Bike bike;
    Place(bike, Vec3(0, 0, 0));
    Bikes::table[0] = &bike;
    Bikes::count = 1;
    static_cast<TweakInt*>(TweakRegistry::Find("camera/num_cameras"))->Set(3);
    Cameras::Init();
    ASSERT_EQ(Cameras::activeCount, 3);
    EXPECT_EQ(Cameras::active[0]->target, &bike);
    EXPECT_EQ(Cameras::active[2]->target, nullptr);
    // The start, the updates and the reset all run over the two cameras without a bike as well, so
    // each must cope with a null target. Camera 2 stays at the origin where it was made.
    Cameras::StartAll();
    for (i32 step = 0; step < 3; ++step) Cameras::Update(0);
    EXPECT_EQ(Cameras::active[2]->position, Vec3());
    Cameras::ResetAll();
    Cameras::Update(0);
}

// The split byte goes from 0 to 1 with one camera and back from 1 to 0 with two. Only the second
// layout depends on it, so only there do the cameras snap.
TEST_F(CameraTest, TogglingTheSplitByteSnapsBothCamerasOfTwo) {
    Bike a, b;
    Place(a, Vec3(0, 0, 0));
    Place(b, Vec3(10, 0, 0));
    Bikes::table[0] = &a;
    Bikes::table[1] = &b;
    Bikes::count = 2;
    for (i32 cameras : {1, 2}) {
        static_cast<TweakInt*>(TweakRegistry::Find("camera/num_cameras"))->Set(cameras);
        Cameras::Init();
        // Uses up the snap that every new camera starts with, so that it cannot be taken for one
        // caused by the toggle.
        Cameras::Update(0);
        // The glare falls by 0.01 an update and a snap zeroes it.
        auto glareTo = [cameras](f32 g) {
            // The glare serves as the sign of a snap: 0.5 falls to 0.49 in an ordinary update and
            // to 0 in one that snaps.
            for (i32 i = 0; i < cameras; ++i) Cameras::active[i]->glare = g;
        };
        glareTo(0.5f);
        Cameras::Update(0);
        for (i32 i = 0; i < cameras; ++i) EXPECT_FLOAT_EQ(Cameras::active[i]->glare, 0.49f) << "no snap yet";
        glareTo(0.5f);
        SavedSettings::game.record.splitOrientation ^= 1;
        Cameras::Update(0);
        for (i32 i = 0; i < cameras; ++i) {
            // With one camera the toggle must leave an ordinary glare above 0; with two, both must
            // read exactly 0.
            EXPECT_EQ(Cameras::active[i]->glare == 0.0f, cameras == 2) << cameras << " cameras, camera " << i;
        }
        // The shared request is cleared by the update that carries it out, or every later update
        // would snap again.
        EXPECT_EQ(Cameras::snapAll, 0);
    }
}

TEST_F(CameraTest, StartAndResetSetTheKindsAndSnap) {
    Entrant player;
    player.kind = kEntrantLocalPlayer;
    Bike bike;
    bike.entrant = &player;
    Place(bike, Vec3(0, 0, 0));
    Bikes::table[0] = &bike;
    Bikes::count = 1;
    // Kind 4 is the second cockpit view, the one ResetAll must bring back at the end.
    PlayerSettings::For(0).cameraType.Set(4);
    Cameras::Init();
    // StartAll and ResetAll change the cameras in place, so the reference holds until the next
    // Init or Release.
    Camera& camera = *Cameras::active[0];
    Cameras::Update(0);
    Cameras::StartAll();
    EXPECT_EQ(camera.kind, Camera::kStart);
    // StartAll only asks for the snap; the update after it runs the snap and leaves the camera's
    // own flag at 0.
    EXPECT_EQ(Cameras::snapAll, 1);
    Cameras::Update(0);
    EXPECT_EQ(camera.snap, 0);
    Cameras::ResetAll();
    EXPECT_EQ(camera.kind, Camera::kCockpit2) << "the player's view";
}

}  // namespace camera_system_test
