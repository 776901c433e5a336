// The race camera: one record a viewport, following a target bike and moved
// every fixed step by the update of its kind (22 kinds, 0 to 21). The record
// is read by force feedback, the bikes, level of detail, the HUD and the
// race's drawing; the set of cameras is in race/cameras.h.
//
// Kinds:
//   0, 1, 2   chase cameras 1 to 3 ("camera/normal/N/")   cameras/chase_camera.cpp
//   3, 4      cockpit views ("camera/cockpit/N/")         cameras/cockpit_camera.cpp
//   5         crash camera                                 cameras/crash_camera.cpp
//   6, 9      trackside cameras of the first and second set   cameras/trackside_camera.cpp
//   7, 8      helicopter, random fixed camera              cameras/heli_camera.cpp
//   10        rear view ("camera/rear/")                  cameras/chase_camera.cpp
//   11 to 16  on-bike cameras (six presets)                cameras/onbike_camera.cpp
//   17, 18    front and rear wheel cameras                cameras/wheel_camera.cpp
//   19        start camera                                 cameras/start_camera.cpp
//   20, 21    free debug camera, orbit camera
// A kind without an update of its own yet runs chase camera 1, and so do
// the trackside kinds and the helicopter on a circuit without their
// cameras. The director (cameras/camera_director.cpp) chooses kind and
// bike by itself when the "camera/autoswitch/" switches are on.
//
// Frames are left-handed with y up and z forward; a bike's right axis is
// its up axis crossed with its forward axis.
#pragma once

#include "core/maths/vec3.h"
#include "core/types.h"
#include "race/state/logo_wipe_record.h"

struct Bike;
struct RenderView;
struct TrackView;

// The chase cameras' working state (and the rear view's after a fall).
struct ChaseCameraState {
    f32 speed = 0.0f;        // the smoothed target speed
    f32 follow = 0.5f;       // the smoothed skid follow factor
    f32 lookLift = 0.0f;     // the small smoothed raise of the look height
    Vec3 lookPoint;          // the smoothed point looked at
    Vec3 heading = Vec3(0, 0, 1);  // the last flat heading of the bike
    u8 dropLift = 0;         // after a fall: the eye keeps its riding height
    u8 watchRider = 0;       // after a fall: look at the rider, not the bike
    f32 riderWeight = 0.0f;  // watchRider as a blend weight
};

// The cockpit views' smoothed sway (bike frame) and wheelie lift (world).
struct CockpitCameraState {
    Vec3 offset;
    Vec3 lift;
};

// The television kinds' working state (trackside, helicopter, fixed views).
struct TvCameraState {
    i32 zoomLevel = 0;
    i32 lastZoomChange = 0;   // race frame
    u8 lookAtRider = 0;       // after a fall: the look point slides to the rider
    u8 fixedLook = 0;         // outside the window: the stored look points hold
    u8 turnSnapped = 0;       // the update after a snap turns at full rate
    f32 yaw = 0, pitch = 0, yawRate = 0, pitchRate = 0;
    u8 dollySaved = 0;        // the min-fov dolly to undo at the next update
    Vec3 dollyPosition;
    f32 dollyFov = 0;
    i32 heliLapPos = 0;       // the helicopter's own place on the lap (16 bits)
    i32 heliStep = 0;         // its last step along the lap
    u8 heliReset = 0;         // snap when the helicopter flies again
    f32 wobbleYaw = 0, wobblePitch = 0, wobbleYawRate = 0, wobblePitchRate = 0;
    f32 wobbleYawAim = 0, wobblePitchAim = 0;
    i32 fixedView = -1;       // the random fixed view shown
    i32 skidCam = -1;         // the skid-pan camera watching
};

// The start camera's shot: its progress, the progress an update, and the
// start phase seen at the last update (0 after a snap).
struct StartCameraState {
    f32 progress = 0;
    f32 step = 0;
    i32 phaseSeen = 0;
};

// The crash camera's shake and choice of subject.
struct CrashCameraState {
    i32 countdown = 1;        // updates until the next kick
    Vec3 shakeVelocity;       // of the look offset
    Vec3 shakeOffset;
    i32 followRider = 0;      // 0 the bike, 1 its thrown rider
    i32 gentleFrames = 0;     // updates left of the gentle swing after a change of subject
};

// The on-bike views' smoothed lateral place and forward axis.
struct OnBikeCameraState {
    f32 lateral = 0;
    Vec3 forward = Vec3(0, 0, 1);
};
struct OnBikePreset;

struct Camera {
    // The kinds by number.
    enum Kind : i32 {
        kChase1 = 0,
        kChase2 = 1,
        kChase3 = 2,
        kCockpit1 = 3,
        kCockpit2 = 4,
        kCrash = 5,
        kTrackside = 6,
        kHelicopter = 7,
        kRandomFixed = 8,
        kTrackside2 = 9,
        kRear = 10,
        kOnBike1 = 11,
        kOnBike3 = 13,
        kOnBike6 = 16,
        kFrontWheel = 17,
        kRearWheel = 18,
        kStart = 19,
        kFreeDebug = 20,
        kOrbit = 21,
        kKindCount = 22,
    };
    static constexpr f32 kDefaultFov = 1.15f;

    u8 snap = 1;  // the next update jumps to the new state without smoothing
    i32 index = 0;  // 0..3, the viewport
    i32 kind = kChase1;
    i32 previousKind = -1;        // the kind before the last change
    i32 requestedKind = -1;       // applied at the start of the next update
    i32 kindBeforeLookBack = -1;  // the kind the look-back button returns to
    i32 kindState = -1;           // the director's kind to go back to; -1 after every change
    i32 cutBlur = 0;              // 0..255, set by the view buttons, falls by 24 an update
    Vec3 position;
    Vec3 forward = Vec3(1, 0, 0);
    Vec3 up = Vec3(0, 1, 0);
    f32 fov = kDefaultFov;  // vertical, radians
    f32 zoom = 1.0f;        // tan(0.575) / tan(fov / 2)
    f32 viewX = 0.0f, viewY = 0.0f, viewW = 1.0f, viewH = 1.0f;  // screen fractions from the top left
    f32 aspect = 1.0f;      // the view's height over width, for the projection
    Vec3 velocity;          // the eye's change in the last update
    Vec3 forwardVelocity;   // the forward vector's change in the last update
    f32 glare = 0.0f;       // headlight glare, 0..1
    f32 sprayExposure = 0.0f;  // 0..1, in the spray of the bikes ahead (race/cameras/camera_spray.h)
    Bike* target = nullptr;
    Bike* pendingTarget = nullptr;  // taken over at the next update
    ChaseCameraState chase;
    CockpitCameraState cockpit;
    TvCameraState tv;
    StartCameraState start;
    CrashCameraState crash;
    OnBikeCameraState onBike;
    i32 trackCameraIndex = 0;
    i32 autoBikeHoldFrames = 0;
    i32 autoBikeSince = -100000;
    i32 pendingAutoBike = -1;
    u8 targetWasDown = 0;
    u8 secondSetChanged = 0;
    u8 firstSetArmed = 1;
    i32 secondSetCameraIndex = 0;
    u8 lookAtValid = 0;
    Vec3 lookAt;
    Vec3 lookAtPrevious, lookAtBefore;
    Vec3 focus;  // position + forward x the distance to lookAt
    u32 kindExtra = 0;
    // 1 while a chase camera watches its target's fall (the collision then
    // pivots on the rider, and force feedback fades), else 0.
    i32 mode = 0;
    i32 focusedBike = -1;  // the bike the first camera is asked to watch
    LogoWipeRecord wipe;   // this view's wipe
    // 0..255: how far the view is whited out this step (the logo wipes
    // raise it; the race clears it before they update).
    i32 whiteout = 0;

    Camera() = default;
    Camera(i32 index, Bike* target);

    // The change of kind: with "camera/autoswitch/filter" on a picture
    // effect is picked anew first (all of them with
    // "camera/autoswitch/unlock_filters" on); the helicopter (7) becomes the
    // trackside camera (6) under the toon cheat. The camera snaps and forgets
    // the director's kind.
    void SetKind(i32 newKind);
    // The kind a player's race starts in: the trackside set's (9) with the
    // automatic bike choice, or, outside replays for a local player's bike,
    // the view that player chose last ("gamedata/player/N/cameratype",
    // clamped to 0..21; the debug kinds count as 0).
    void ResetToDefault();
    // The change-view button: chase 1, 2, 3, cockpit 1, 2, front wheel,
    // on-bike 3 and round again, asked for the next update; the cut blurs,
    // and a local player's choice is kept in the player's "cameratype".
    void NextZoomStep();
    // The look-back button held (true) or let go (false): held, the rear
    // view (the rear wheel from a cockpit or wheel view) is asked for and
    // the kind before it remembered; let go, that kind comes back.
    void LookBack(bool held);
    // The kind looking back shows: the rear wheel (18) when the current or
    // the saved kind is a cockpit or the front wheel (3, 4, 17), else the
    // rear view (10).
    static i32 LookBackKind(i32 current, i32 saved);

    // One fixed step: the requested kind and target taken over, then, unless
    // held (the race frozen; only a snap or a free camera still moves), the
    // kind's update (two passes when snapping: the first at the target's
    // previous place), then zoom, the axes and the field of view repaired.
    void Update(bool hold);
    // Runs the update of the kind (the dispatcher).
    void UpdateKind();
    // The end of an update: zoom from the field of view as the kind left
    // it, then an unusable forward or up replaced by z forward and y up
    // (lengths off 1 normalised), and a field of view outside (0, 3) by
    // the default.
    void RepairView();

    // Drawing (cameras/camera_view.cpp): the viewport from the camera count
    // and the split byte, the aspect, and a render view with the kind's
    // colour scale and the blur.
    void SetupView();
    // The projection and view (with shake) and the view's haze.
    void Apply();
    // The fog range and colour for this view (glare, lightning).
    void ApplyFog();
    // The view Apply set, as the track's drawing reads it.
    TrackView DrawnView() const;
    // The haze of this view into its render view.
    void Haze(RenderView* view) const;

    // Effects (cameras/camera_effects.cpp).
    bool EffectsAllowed(bool forBlur) const;
    i32 MotionBlur() const;
    f32 SpeedShake() const;
    f32 HeadlightGlare() const;
    f32 ShakeAmount() const;

    // The kinds' updates.
    void UpdateNormal();
    void UpdateRear();
    void UpdateCockpit();
    void UpdateWheel(bool rear);
    // The last step of the on-bike views: every "camera/bikecam/switch_time"
    // race frames (never at 0) a random on-bike view or the crash camera is
    // asked for, while "camera/bikecam/random_switch" is on or once the
    // target has finished outside a replay.
    void OnBikeRandomSwitch();

    // The trackside kinds (cameras/trackside_camera.cpp): kind 6 over the
    // first set, kind 9 (second true) over the second.
    void UpdateTrackside(bool second);
    // Kind 7 (cameras/heli_camera.cpp) and kind 8.
    void UpdateHeli();
    // On the training circuit while the target rides the skid school, the
    // trackside and helicopter kinds watch it from the skid-pan cameras
    // (race/cameras/skidpan_camera.cpp).
    bool WatchesSkidPan() const;
    void UpdateSkidPan();
    void UpdateRandomFixed();
    // Kind 19 (cameras/start_camera.cpp): the grid from in front of the
    // first ten places and behind the others, the umbrella shots, the
    // spin round the rider; other phases keep the last shot.
    void UpdateStart();
    // Kind 5 (cameras/crash_camera.cpp): from the track spline a few points
    // ahead of the bike, zoomed to keep the subject's size, shaken, turning
    // to the rider once the bike has lain a while and back once he is clear.
    void UpdateCrash();
    // Kinds 11 to 16 (cameras/onbike_camera.cpp) with their preset.
    void UpdateOnBike(const OnBikePreset& preset);
    // Kinds 20 and 21 (cameras/debug_camera.cpp), steered by the window's
    // keyboard and mouse, and the shared eye of "camera/debug/really_free"
    // flown after every camera's own update.
    void UpdateFreeDebug();
    void UpdateOrbit();
    void UpdateSharedEye();
    // The yaw and pitch of the direction, then TurnTo.
    void AimAt(const Vec3& direction, bool snapping);
    // Set (snapping) or, with aim, driven toward yaw and pitch by the kind's
    // force; without aim the rates die by its inertia.
    void TurnTo(f32 yaw, f32 pitch, bool snapping, bool aim);
    // A field of view under minFov widens to it, the eye moving back along
    // forward so the look point keeps its size; RestoreDolly undoes it.
    void KeepMinFov(f32 minFov);
    void RestoreDolly();

    // The director (cameras/camera_director.cpp): true when it changed the
    // kind, the target.
    bool AutoSwitch();
    bool ChooseAutoBike();
    void UpdateNearestTrackCamera();
    void UpdateNearestSecondSetCamera();
    // Whether the director may cut from kind current to candidate.
    static bool AcceptsAutoKind(i32 current, i32 candidate);
    // The kind the director's draw r (0..223) names: the helicopter on a
    // circuit with a flight path (else the second trackside set), the
    // trackside, cockpit, wheel, on-bike and crash views.
    static i32 AutoKindOfDraw(u32 r);

    // The clip planes of this view (zoom and the viewport count).
    f32 NearClip() const;
    static f32 FarClip();
};

namespace Cameras {
constexpr i32 kMaxActive = 4;
// The race's cameras, one a viewport, and their count.
extern Camera* active[kMaxActive];
extern i32 activeCount;
// Every camera snaps at its next update.
extern u8 snapAll;
// The number of views drawn in the frame (1 to 4).
extern i32 viewCount;

// "camera/num_cameras" (0..4): the cameras the race makes, one a viewport.
i32 NumCameras();
// The saved settings' split byte: two views side by side when set, else
// one above the other.
bool SideBySide();

// "debug/camera": the debug kinds 20 (free) and 21 (orbit) are reachable
// in the game: the view button goes on from on-bike view 3 to them before
// chase 1, and a player's saved view may hold them.
bool DebugKindsReachable();
// The kind "gamedata/player/N/cameratype" holds as a camera kind: 0..21,
// the debug kinds 20 and 21 as 0 unless "debug/camera" is on.
i32 ClampPlayerKind(i32 value);
}  // namespace Cameras
