// The camera record's changes of kind: the kind set directly, the default a
// race starts in, and the player's change-view and look-back buttons.
#include "race/state/camera.h"

#include <algorithm>

#include "career/player_settings.h"
#include "core/shell/game_flags.h"
#include "core/tweak/tweak_kinds.h"
#include "race/cameras/camera_vars.h"
#include "race/state/entrant.h"
#include "racers/bike.h"
#include "track/cheats.h"

namespace Cameras {
Camera* active[kMaxActive] = {};
i32 activeCount = 0;
u8 snapAll = 0;
i32 viewCount = 1;

// Gives a kind that a player may hold: a value out of range, or a debug kind while those are
// unreachable, falls back to kChase1. It guards both the read and the write of the saved view.
i32 ClampPlayerKind(i32 value) {
    if (value < 0 || value >= Camera::kKindCount) return Camera::kChase1;
    if ((value == Camera::kFreeDebug || value == Camera::kOrbit) && !DebugKindsReachable()) return Camera::kChase1;
    return value;
}
}  // namespace Cameras

namespace CameraVars {
TweakBool autoswitchBike("camera/autoswitch/bike", false);
TweakBool autoswitchCamera("camera/autoswitch/camera", false);
TweakBool autoswitchFilter("camera/autoswitch/filter", false);
TweakBool autoswitchUnlockFilters("camera/autoswitch/unlock_filters", false);
}  // namespace CameraVars

namespace camera_kind {
using namespace CameraVars;

constexpr i32 kCutBlur = 255;

// The local player whose bike the camera follows, or -1.
i32 LocalPlayerOf(const Bike* bike) {
    if (!bike || !bike->entrant || bike->entrant->kind != kEntrantLocalPlayer) return -1;
    const i32 player = bike->entrant->controllerIndex;
    // An index outside the settings table also gives -1, so callers may pass any result of 0 or
    // more to PlayerSettings::For.
    return player >= 0 && player < PlayerSettings::kPlayers ? player : -1;
}
}  // namespace camera_kind

Camera::Camera(i32 newIndex, Bike* newTarget) : index(newIndex), target(newTarget) {}

void Camera::SetKind(i32 newKind) {
    using namespace camera_kind;
    if (autoswitchFilter.Get()) Cheats::Update(autoswitchUnlockFilters.Get());
    // Taken on every call, even when the kind stays the same, so two calls in a row lose the kind
    // held before the first.
    previousKind = kind;
    kind = newKind == kHelicopter && Cheats::render[Cheats::kToon].Get() ? kTrackside : newKind;
    snap = 1;
    kindState = -1;
}

void Camera::ResetToDefault() {
    using namespace camera_kind;
    // This kind stays for replays and for bikes without a local player. For a local player the
    // second SetKind below replaces it, leaving previousKind at kTrackside2.
    SetKind(kTrackside2);
    autoswitchCamera.Set(false);
    autoswitchBike.Set(true);
    CameraVars::bikecamRandomSwitch.Set(false);
    if (Game::flags & CameraVars::kFlagReplayPlayback) return;
    const i32 player = LocalPlayerOf(target);
    if (player < 0) return;
    SetKind(Cameras::ClampPlayerKind(PlayerSettings::For(player).cameraType.Get()));
    autoswitchCamera.Set(false);
    autoswitchBike.Set(false);
}

// Steps from the current kind and only files a request, so a second call before kind changes asks
// for the same view again. The choice is saved to the player's settings at once.
void Camera::NextZoomStep() {
    using namespace camera_kind;
    switch (kind) {
    case kChase1: requestedKind = kChase2; break;
    case kChase2: requestedKind = kChase3; break;
    case kChase3: requestedKind = kCockpit1; break;
    case kCockpit1: requestedKind = kCockpit2; break;
    case kCockpit2: requestedKind = kFrontWheel; break;
    case kFrontWheel: requestedKind = kOnBike3; break;
    case kOnBike3: requestedKind = Cameras::DebugKindsReachable() ? kFreeDebug : kChase1; break;
    case kFreeDebug: requestedKind = Cameras::DebugKindsReachable() ? kOrbit : kChase1; break;
    // Closes the cycle from kOrbit, and brings kinds outside it, such as the trackside ones, back
    // to the first chase view.
    default: requestedKind = kChase1; break;
    }
    cutBlur = kCutBlur;
    const i32 player = LocalPlayerOf(target);
    if (player >= 0) PlayerSettings::For(player).cameraType.Set(Cameras::ClampPlayerKind(requestedKind));
}

// The saved kind counts too, because during a look back the current kind is already a rear one.
// From kCockpit1 the view becomes kRearWheel, and the saved kCockpit1 keeps the answer at
// kRearWheel instead of flipping to kRear.
i32 Camera::LookBackKind(i32 current, i32 saved) {
    auto onBike = [](i32 k) { return k == kCockpit1 || k == kCockpit2 || k == kFrontWheel; };
    return onBike(current) || onBike(saved) ? kRearWheel : kRear;
}

void Camera::LookBack(bool held) {
    using namespace camera_kind;
    if (!held) {
        // -1 means no look back is under way, so calling this with the button up does nothing.
        if (kindBeforeLookBack == -1) return;
        requestedKind = kindBeforeLookBack;
        kindBeforeLookBack = -1;
        cutBlur = kCutBlur;
        return;
    }
    const i32 wanted = LookBackKind(kind, kindBeforeLookBack);
    if (kind == wanted) return;
    // Only the first kind is kept, so a later call while the button is held can't overwrite the
    // view to return to.
    if (kindBeforeLookBack == -1) kindBeforeLookBack = kind;
    requestedKind = wanted;
    cutBlur = kCutBlur;
}
