#include "race/cameras.h"

#include <algorithm>

#include "core/maths/matrix.h"
#include "core/tweak/tweak_kinds.h"
#include "race/camera.h"
#include "race/entrants.h"
#include "racers/bike.h"
#include "racers/bike_parts.h"
#include "racers/bikes.h"
#include "racers/cockpit.h"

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

// A point of the bike's own frame in the world.
Vec3 Place(const Matrix43& w, const Vec3& p) {
    return Vec3(p.x * w.m[0][0] + p.y * w.m[1][0] + p.z * w.m[2][0] + w.m[3][0],
                p.x * w.m[0][1] + p.y * w.m[1][1] + p.z * w.m[2][1] + w.m[3][1],
                p.x * w.m[0][2] + p.y * w.m[1][2] + p.z * w.m[2][2] + w.m[3][2]);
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

bool PoseOf(i32 index, Pose* pose) {
    const Camera* c = index >= 0 && index < activeCount ? active[index] : nullptr;
    const Bike* b = c ? c->target : nullptr;
    if (!b) return false;
    if (c->kind == kCockpit || c->kind == kCockpitLow) {
        // The rider's eyes: above and behind the top of the steering axis,
        // looking ahead and down across the dial.
        const Matrix43 w = BikeParts::WorldMatrix(b->drawPosition, b->drawForward, b->drawUp);
        const Vec3 axisTop = Cockpit::object.files.axisTop;
        pose->eye = cameras::Place(w, axisTop + Vec3(0.0f, 0.3f, -0.32f));
        pose->look = cameras::Place(w, axisTop + Vec3(0.0f, -0.25f, 1.6f));
        pose->fov = 1.25f;
        pose->nearZ = 0.1f;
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
