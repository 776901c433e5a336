/*
 * Runs the white-out transition: Init binds each view's record to its camera, Start arms a record,
 * and Update advances it and raises the whiteout of the cameras it covers. Time is derived from a
 * step count and the speed setting, which is read anew at each step, so a change during a wipe
 * also rescales the steps already counted.
 */
#include "race/state/logo_wipe.h"

#include <algorithm>

#include "core/tweak/tweak_kinds.h"
#include "race/state/camera.h"

namespace LogoWipe {

LogoWipeRecord global;

namespace {

TweakFloat g_speed("overlays/logowipe/speed", 0.02f, 0.0f, 0.1f);

// Only raises the level, so when the global wipe and a view's own overlap, the brighter one shows.
void Raise(Camera* camera, i32 level) {
    if (camera) camera->whiteout = std::max(camera->whiteout, level);
}

}  // namespace

i32 Length() {
    const f32 speed = g_speed.Get();
    // Also keeps the division below from a zero speed; Start takes the 0 as a refusal.
    if (!(speed > 0.0f)) return 0;
    return i32(0.5f / speed);
}

void Init(i32 views) {
    global = LogoWipeRecord();
    for (i32 i = 0; i < Cameras::kMaxActive; ++i) {
        Camera* camera = i < views && i < Cameras::activeCount ? Cameras::active[i] : nullptr;
        if (!camera) continue;
        camera->wipe = LogoWipeRecord();
        // The fresh record has no camera, and Update would treat a null one as covering every
        // view.
        camera->wipe.camera = camera;
        camera->whiteout = 0;
    }
}

void Start(LogoWipeRecord* record) {
    if (!record || record->active || Length() == 0) return;
    record->active = 1;
    record->t = 0.0f;
    record->steps = 0;
}

i32 WhiteoutAt(f32 t) {
    // Tested first, as these times also pass the next test. The level is 127 at t 0.45, 255 at 0.5
    // and 127 again at 0.75.
    if (t >= 0.5f) return std::clamp(i32((1.0f - t) * 510.0f), 0, 255);
    if (t >= 0.4f) return std::clamp(i32((t - 0.4f) * 2550.0f), 0, 255);
    return 0;
}

void Update(LogoWipeRecord* record) {
    if (!record || !record->active) return;
    ++record->steps;
    // From the count of steps: fifty steps of 0.02 reach 1 exactly.
    record->t = f32(f64(record->steps) * f64(g_speed.Get()));
    // The small margin lets step 50 at speed 0.02 count as t 1, with level 0; step 51 ends the
    // wipe and raises nothing.
    if (record->t > 1.0f + 1e-6f) {
        record->active = 0;
        record->t = 0.0f;
        record->steps = 0;
        return;
    }
    const i32 level = WhiteoutAt(record->t);
    if (record == &global || !record->camera) {
        for (i32 i = 0; i < Cameras::activeCount && i < Cameras::kMaxActive; ++i) Raise(Cameras::active[i], level);
    } else {
        Raise(record->camera, level);
    }
}

}  // namespace LogoWipe
