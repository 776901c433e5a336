#include "race/cameras.h"

#include <algorithm>

#include "core/tweak/tweak_kinds.h"
#include "race/camera.h"
#include "race/entrants.h"
#include "racers/bike.h"
#include "physics/collision_triangle.h"
#include "racers/bike_draw.h"
#include "racers/bikes.h"
#include "track/track.h"

namespace Cameras {

u8 mouseSteering = 0;
TweakInt numCameras("camera/num_cameras", 1, 0, 4);

namespace cameras {

Camera g_cameras[kMaxActive];

// The bike a view follows.
Bike* TargetOf(i32 view) {
    i32 local = 0;
    for (i32 i = 0; i < Bikes::count; ++i) {
        Bike* b = Bikes::table[i];
        if (b && b->entrant && b->entrant->kind == kEntrantLocalPlayer && local++ == view) return b;
    }
    // No local player: the bike starting furthest back.
    Bike* back = nullptr;
    for (i32 i = 0; i < Bikes::count; ++i) {
        Bike* b = Bikes::table[i];
        if (b && (!back || (b->entrant && back->entrant && b->entrant->gridSlot > back->entrant->gridSlot))) back = b;
    }
    return back;
}

Vec3 Unit(const Vec3& v) {
    Vec3 out;
    return Vec3::Normalize(out, v);
}

}  // namespace cameras

void Init(i32 views) {
    views = std::clamp(views, 1, kMaxActive);
    for (i32 i = 0; i < kMaxActive; ++i) {
        cameras::g_cameras[i] = Camera();
        active[i] = i < views ? &cameras::g_cameras[i] : nullptr;
    }
    activeCount = views;
    viewCount = views;
    for (i32 i = 0; i < views; ++i) {
        Camera& c = cameras::g_cameras[i];
        c.target = cameras::TargetOf(i);
        if (c.target && i == 0) c.target->focus = 1;
    }
}

void ResetAll() {
    for (i32 i = 0; i < activeCount; ++i) {
        if (active[i]) active[i]->reset = 1;
    }
}

void Update(i32) {
    for (i32 i = 0; i < activeCount; ++i) {
        if (active[i]) active[i]->reset = 0;
    }
}

void SetAllKinds(i32 kind) {
    for (i32 i = 0; i < activeCount; ++i) {
        if (active[i]) SetKind(*active[i], kind);
    }
}

void CockpitPose(const Bike& bike, Pose* pose) {
    // The first cockpit camera's settings: the eye in the bike's frame (side,
    // up, forward), the share of the world's up in the view's, the blend of
    // the view towards the ground's forward direction, the field of view.
    const Vec3 kEye(0.0f, 1.1718f, -0.6037f);
    constexpr f32 kUpness = 0.5f, kLookForwards = 0.6f;
    const Vec3 f = bike.drawForward, u = bike.drawUp;
    Vec3 right;
    Vec3::Cross(right, u, f);
    pose->eye = bike.drawPosition + right * kEye.x + u * kEye.y + f * kEye.z;
    // The ground's normal under the front wheel (straight up when the track
    // is not there).
    Vec3 n(0, 1, 0);
    const Vec3 foot = BikeModel::WheelContactPoint(&bike, 0, 0.0f);
    f32 t = 0.0f;
    if (const CollisionTriangle* hit = Track::RaycastCollision(foot + u * 0.5f, foot - u * 2.0f, &t)) n = hit->face.normal;
    Vec3 ground;
    Vec3::Cross(ground, cameras::Unit(right), n);
    const Vec3 forward = cameras::Unit(cameras::Unit(ground) * kLookForwards + f * (1.0f - kLookForwards));
    const Vec3 halfway = Vec3(0, 1, 0) * kUpness + u * (1.0f - kUpness);
    Vec3 side, ortho;
    Vec3::Cross(side, halfway, forward);
    Vec3::Cross(ortho, forward, side);
    pose->look = pose->eye + forward;
    pose->up = cameras::Unit(ortho);
    pose->fov = 1.25f;
    pose->nearZ = 0.1f;
}

bool PoseOf(i32 index, Pose* pose) {
    const Camera* c = index >= 0 && index < activeCount ? active[index] : nullptr;
    const Bike* b = c ? c->target : nullptr;
    if (!b) return false;
    if (c->kind == kCockpit || c->kind == kCockpitLow) {
        CockpitPose(*b, pose);
        return true;
    }
    pose->eye = b->drawPosition - b->drawForward * 6.5f + Vec3(0, 3.0f, 0);
    pose->look = b->drawPosition + b->drawForward * 8.0f + Vec3(0, 0.5f, 0);
    pose->fov = 1.0f;
    pose->nearZ = 0.5f;
    return true;
}

void ViewportOf(i32 index, i32 count, f32* x, f32* y, f32* w, f32* h) {
    if (count <= 1) {
        *x = *y = 0.0f;
        *w = *h = 1.0f;
    } else if (count == 2) {
        *x = 0.0f;
        *y = index == 0 ? 0.0f : 0.5f;
        *w = 1.0f;
        *h = 0.5f;
    } else {
        *x = (index % 2) * 0.5f;
        *y = (index / 2) * 0.5f;
        *w = *h = 0.5f;
    }
}

}  // namespace Cameras
