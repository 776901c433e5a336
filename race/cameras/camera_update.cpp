// One fixed step of a camera: the kind and target asked for taken over,
// the kind's update (twice when snapping), the eye's and glare's change,
// then zoom, axes and field of view repaired.
#include <cmath>

#include "race/state/camera.h"
#include "race/cameras.h"
#include "race/cameras/camera_kinds.h"
#include "race/cameras/camera_vars.h"
#include "race/cameras/debug_camera.h"
#include "core/tweak/tweak_kinds.h"
#include "racers/bike.h"
#include "track/cheats.h"
#include "track/effects/sun_flare.h"

namespace camera_update {

constexpr f32 kHalfDefaultFovTan = 0.64804549f;  // tan(0.575)

// The look-at point stands this far ahead when a kind names none.
constexpr f32 kLookAhead = 10.0f;

// The render cheats under which no headlight glare is drawn.
bool GlareHidden() {
    using namespace Cheats;
    for (Cheat c : {kSketch, kWireframe, kKillColor, kEmboss, kGrowColor, kPopVideo, kMosaic, kEdged}) {
        if (render[c].Get()) return true;
    }
    return false;
}

bool Finite(f32 v) { return std::isfinite(v); }

// A forward or up that cannot make a view becomes z forward and y up;
// lengths drifted from 1 are normalised.
void RepairAxes(Vec3& forward, Vec3& up) {
    const f32 f2 = Vec3::Dot(forward, forward), u2 = Vec3::Dot(up, up);
    Vec3 cross;
    Vec3::Cross(cross, forward, up);
    const f32 c2 = Vec3::Dot(cross, cross);
    if (!Finite(f2) || !Finite(u2) || !Finite(c2) || f2 < 0.01f || u2 < 0.01f || c2 < 0.0001f) {
        forward = Vec3(0, 0, 1);
        up = Vec3(0, 1, 0);
        return;
    }
    if (f2 < 0.99f || f2 > 1.01f || u2 < 0.99f || u2 > 1.01f) {
        Vec3::Normalize(forward, forward);
        Vec3::Normalize(up, up);
    }
}

// tan(0.575) / tan(fov / 2); 1 (the default field of view's) when the
// quotient is not a finite positive number (a field of view of 0 or of pi
// and more, which the repair replaces).
f32 ZoomOf(f32 fov) {
    const f32 z = kHalfDefaultFovTan / std::tan(fov * 0.5f);
    return Finite(z) && z > 0.0f ? z : 1.0f;
}

}  // namespace camera_update

void Camera::UpdateKind() {
    switch (kind) {
    case kCockpit1:
    case kCockpit2: CockpitCamera::Update(*this); break;
    case kRear: UpdateRear(); break;
    case kFrontWheel: WheelCamera::Update(*this, false); break;
    case kRearWheel: WheelCamera::Update(*this, true); break;
    case kTrackside: UpdateTrackside(false); break;
    case kTrackside2: UpdateTrackside(true); break;
    case kHelicopter: UpdateHeli(); break;
    case kRandomFixed: UpdateRandomFixed(); break;
    case kStart: StartCamera::Update(*this); break;
    case kCrash:
        CrashCamera::Update(*this);
        OnBikeRandomSwitch();
        break;
    case kOnBike1:
    case kOnBike1 + 1:
    case kOnBike3:
    case kOnBike3 + 1:
    case kOnBike3 + 2:
    case kOnBike6:
        OnBikeCamera::Update(*this);
        OnBikeRandomSwitch();
        break;
    case kFreeDebug: DebugCamera::UpdateFree(*this); break;
    case kOrbit: UpdateOrbit(); break;
    // The chase cameras.
    default: UpdateNormal(); break;
    }
}

void Camera::RepairView() {
    using namespace camera_update;
    zoom = ZoomOf(fov);
    RepairAxes(forward, up);
    if (!(fov > 0.0f && fov < 3.0f)) fov = kDefaultFov;
}

void Camera::Update(bool hold) {
    using namespace camera_update;
    // A bike held where it stands holds its camera too.
    if (target && target->hold) hold = true;
    if (Cameras::snapAll) snap = 1;

    const i32 oldKind = kind;
    const Bike* oldTarget = target;
    if (requestedKind != -1 && requestedKind != kind) SetKind(requestedKind);
    requestedKind = -1;
    if (pendingTarget) {
        if (pendingTarget != target) {
            target = pendingTarget;
            snap = 1;
        }
        CameraVars::autoswitchBike.Set(false);
        pendingTarget = nullptr;
    }
    // The director cuts and chooses the bike before the hold is looked at,
    // so that its cut snaps even a held camera; the start camera films the
    // grid by itself. The bike is chosen whether the kind changed or not
    // (the automatic bike choice runs with the automatic camera off, as in
    // the attract races and replays); a new bike has the nearest trackside
    // cameras of both sets looked up again for it.
    if (kind != kStart && target) {
        AutoSwitch();
        if (ChooseAutoBike() && target) {
            UpdateNearestTrackCamera();
            UpdateNearestSecondSetCamera();
        }
    }
    if (kind != oldKind || target != oldTarget) snap = 1;
    cutBlur = cutBlur > 24 ? cutBlur - 24 : 0;

    if (hold && kind != kRandomFixed && kind != kFreeDebug && kind != kOrbit && !snap) return;
    // Without a target (more cameras than bikes) the camera keeps its pose:
    // every kind follows its target.
    if (!target) return;

    focus = position + forward * Vec3::Length(lookAt - position);
    lookAtValid = 0;
    // Every snap starts the sun's flare afresh for this camera's view.
    if (snap) SunFlare::FlagCamera(index);

    // The window-steered kinds move once an update, snapping or not.
    const i32 passes = snap && kind != kFreeDebug && kind != kOrbit ? 2 : 1;
    for (i32 pass = 0; pass < passes; ++pass) {
        const Vec3 oldPosition = position, oldForward = forward;
        const bool snapping = snap != 0;
        const Vec3 targetPosition = target->position;
        if (snapping) target->position = targetPosition - target->velocity;
        lookAtBefore = lookAtPrevious;
        lookAtPrevious = lookAt;
        UpdateKind();
        if (!snapping) {
            velocity = position - oldPosition;
            forwardVelocity = forward - oldForward;
            glare = std::fmax(std::fmax(glare, HeadlightGlare()) - 0.01f, 0.0f);
            if (GlareHidden()) glare = 0.0f;
        } else {
            velocity = forwardVelocity = Vec3();
            glare = 0.0f;
            target->position = targetPosition;
            if (!lookAtValid) {
                lookAt = position + forward * kLookAhead;
                lookAtValid = 1;
            }
            snap = 0;
        }
    }

    UpdateSharedEye();
    RepairView();
    if (!lookAtValid) {
        lookAt = position + forward * kLookAhead;
        lookAtValid = 1;
    }
}
