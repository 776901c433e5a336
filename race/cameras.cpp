// The set of race cameras: made at race start one a viewport, set to the
// start camera and to the players' views by the race flow, and stepped
// every fixed step.
#include "race/cameras.h"

#include <algorithm>
#include <new>

#include "career/saved_settings.h"
#include "core/shell/log.h"
#include "core/tweak/tweak_kinds.h"
#include "race/state/camera.h"
#include "race/cameras/camera_vars.h"
#include "race/state/entrant.h"
#include "race/state/game_settings.h"
#include "race/race_setup.h"
#include "racers/bike.h"
#include "racers/bikes.h"

namespace CameraVars {
TweakFloat offsetBikeFront("camera/offset/bikefront", -0.7f, -2.0f, 2.0f);
TweakFloat offsetBikeUp("camera/offset/bikeup", 0.5f, -2.0f, 2.0f);
TweakInt drawDistance("track/draw_dist", 100, 0, 100);
}  // namespace CameraVars

namespace Cameras {

u8 mouseSteering = 0;

namespace cameras_set {
TweakInt numCameras("camera/num_cameras", 1, 0, 4);
TweakBool debugCamera("debug/camera", false);
// The split byte as the last update saw it.
bool g_sideBySideSeen = false;

// A local player's number, -1 for every other rider.
i32 PlayerNumber(const Bike* bike) {
    const Entrant* e = bike ? bike->entrant : nullptr;
    if (!e || e->kind != kEntrantLocalPlayer) return -1;
    return e->controllerIndex;
}
bool IsLocal(const Bike* bike) { return bike && bike->entrant && bike->entrant->kind == kEntrantLocalPlayer; }
}  // namespace cameras_set

i32 NumCameras() { return cameras_set::numCameras.Get(); }

bool DebugKindsReachable() { return cameras_set::debugCamera.Get(); }

void SetNumCameras(i32 n) { cameras_set::numCameras.Set(n); }

bool SideBySide() { return SavedSettings::game.record.splitOrientation != 0; }

bool TakesCameraBefore(const Bike* a, const Bike* b) {
    using namespace cameras_set;
    // Empty places go last.
    if (!a || !b) return a && !b;
    const i32 pa = PlayerNumber(a), pb = PlayerNumber(b);
    if (pa == pb) return IsLocal(a) && !IsLocal(b);
    if (pa == -1) return false;
    if (pb == -1) return true;
    return pa < pb;
}

void Init() {
    Release();
    Bike* sorted[Bikes::kMax] = {};
    const i32 bikeCount = std::clamp(Bikes::count, 0, Bikes::kMax);
    std::copy(Bikes::table, Bikes::table + bikeCount, sorted);
    std::stable_sort(sorted, sorted + bikeCount, TakesCameraBefore);
    const i32 wanted = std::clamp(NumCameras(), 0, kMaxActive);
    for (i32 i = 0; i < wanted; ++i) {
        Bike* bike = i < bikeCount ? sorted[i] : nullptr;
        if (!bike && i < bikeCount) bike = Bikes::table[i];
        Camera* camera = new (std::nothrow) Camera(i, bike);
        if (!camera) break;
        active[activeCount++] = camera;
    }
    viewCount = std::max(activeCount, 1);
    snapAll = 0;
    // One attract race in three changes the picture filter at every cut.
    const bool filters =
        GameSettings::mode.Get() == GameSettings::kModeDemo && RaceSetup::attractCounter % 3 == 0;
    CameraVars::autoswitchUnlockFilters.Set(filters);
    CameraVars::autoswitchFilter.Set(filters);
    cameras_set::g_sideBySideSeen = SideBySide();
    // Which rider each view follows: local player N, or another rider.
    for (i32 i = 0; i < activeCount; ++i) {
        const Bike* bike = active[i] ? active[i]->target : nullptr;
        Log::Printf("Race: view %d of %d follows %s %d\n", int(i), int(activeCount),
                    cameras_set::IsLocal(bike) ? "player" : "bike",
                    int(cameras_set::IsLocal(bike) ? cameras_set::PlayerNumber(bike) : bike ? bike->index : -1));
    }
    PrepareMinFov();
}

void Release() {
    for (i32 i = 0; i < kMaxActive; ++i) {
        delete active[i];
        active[i] = nullptr;
    }
    activeCount = 0;
    viewCount = 1;
    snapAll = 0;
}

void StartAll() {
    for (i32 i = 0; i < activeCount; ++i) {
        Camera* c = active[i];
        if (!c) continue;
        c->SetKind(Camera::kStart);
        c->trackCameraIndex = 0;
        c->secondSetCameraIndex = 0;
    }
    snapAll = 1;
}

void ResetAll() {
    for (i32 i = 0; i < activeCount; ++i) {
        Camera* c = active[i];
        if (!c) continue;
        c->ResetToDefault();
        c->trackCameraIndex = 0;
        c->secondSetCameraIndex = 0;
    }
    snapAll = 1;
}

void Update(i32 hold) {
    const bool sideBySide = SideBySide();
    if (sideBySide != cameras_set::g_sideBySideSeen) {
        snapAll = activeCount == 2 ? 1 : 0;
        cameras_set::g_sideBySideSeen = sideBySide;
    }
    for (i32 i = 0; i < activeCount; ++i) {
        if (active[i]) active[i]->Update(hold != 0);
    }
    snapAll = 0;
}

}  // namespace Cameras
