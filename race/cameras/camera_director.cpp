// The director: with "camera/autoswitch/camera" on it cuts between the
// trackside cameras, the helicopter and the on-bike views the way a
// television director would; with "camera/autoswitch/bike" on it chooses
// which of the leading riders to follow. It also keeps the nearest camera
// of both trackside sets, which the trackside kinds show.
#include <algorithm>

#include "core/shell/main_loop.h"
#include "core/tweak/tweak_kinds.h"
#include "race/state/camera.h"
#include "race/cameras/camera_random.h"
#include "race/cameras/camera_vars.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "racers/race_order.h"
#include "track/cheats.h"
#include "track/track_cameras.h"

namespace camera_director {

constexpr u32 kMayHold = 0x200;      // the camera before may keep the choice
constexpr u32 kNeverChosen = 0x400;  // never chosen by the search
constexpr u32 kOverride = 0x10000;   // bits 12..15 name a kind shown instead
constexpr i32 kLeaders = 6;          // the bikes the automatic choice starts among

// (flags & 0x1FFFF) -> the kind shown instead of the trackside view; the
// key must match whole, so a camera with other low flag bits keeps its view.
i32 OverrideKind(u32 flags) {
    static constexpr i32 kKinds[10] = {7, 3, 11, 12, 13, 14, 15, 16, 17, 18};
    const u32 key = flags & 0x1FFFFu;
    for (u32 k = 0; k < 10; ++k) {
        if (key == kOverride + (k << 12)) return kKinds[k];
    }
    return -1;
}

}  // namespace camera_director

i32 Camera::AutoKindOfDraw(u32 r) {
    if (r < 16) return TrackCameras::heliCamCount > 0 ? Camera::kHelicopter : Camera::kTrackside2;
    if (r < 48) return Camera::kTrackside2;
    if (r < 64) return Camera::kCockpit1;
    if (r < 72) return Camera::kCockpit2;
    if (r < 96) return Camera::kFrontWheel;
    if (r < 112) return Camera::kRearWheel;
    if (r < 208) return Camera::kOnBike1 + i32((r - 112) / 16);
    return Camera::kCrash;
}

namespace camera_director {

// The search over one set: the camera whose trackPos the target passed
// last (the smallest unsigned 16-bit distance behind it, a later camera
// winning ties). The current camera stays when nothing was found or when
// the one before it (without kMayHold) is nearer than the winner.
i32 Nearest(const TrackCamera* set, i32 count, i32 current, i32 from, i32 lowest, u16 targetPos) {
    if (count <= 0 || !set) return current;
    i32 best = -1;
    u32 bestD = 0x10000;
    for (i32 i = std::max(from, 0); i < count; ++i) {
        if (set[i].flags & kNeverChosen) continue;
        const u32 d = u16(u32(targetPos) - u32(set[i].trackPos));
        if (d <= bestD) {
            bestD = d;
            best = i;
        }
    }
    if (best < 0) return current;
    i32 prev = current - 1;
    if (prev < lowest) prev = count - 1;
    if (prev >= 0 && prev < count && !(set[prev].flags & kMayHold)) {
        const u32 prevD = u16(u32(targetPos) - u32(set[prev].trackPos));
        if (prevD < bestD && current >= 0 && current < count) return current;
    }
    return best;
}

}  // namespace camera_director

bool Camera::AcceptsAutoKind(i32 cur, i32 candidate) {
    if ((cur == kHelicopter) != (candidate == kHelicopter)) return true;
    auto in = [](i32 k, std::initializer_list<i32> group) {
        return std::find(group.begin(), group.end(), k) != group.end();
    };
    auto trackside = [](i32 k) { return k == kTrackside || k == kTrackside2; };
    auto onBike = [](i32 k) { return k >= kOnBike1 && k <= kRearWheel; };
    if (trackside(cur) && trackside(candidate)) return false;
    if (onBike(cur) && onBike(candidate)) return false;
    const std::initializer_list<i32> close = {0, 1, 2, 3, 4, 12, 13, 15, 16, 17};
    if (in(cur, close) && in(candidate, close)) return false;
    const std::initializer_list<i32> far = {10, 11, 14, 18};
    if (in(cur, far) && in(candidate, far)) return false;
    return true;
}

void Camera::UpdateNearestTrackCamera() {
    using namespace camera_director;
    if (RaceClock::frame < 60) firstSetArmed = 1;
    const i32 choice = Nearest(TrackCameras::trackCams, TrackCameras::trackCamCount, trackCameraIndex,
                               firstSetArmed ? 0 : 1, 1, target->splinePos.lapPosition);
    if (choice == trackCameraIndex) return;
    if (kind == kTrackside) {
        snap = 1;
        if (CameraVars::autoswitchFilter.Get()) Cheats::Update(CameraVars::autoswitchUnlockFilters.Get());
    }
    trackCameraIndex = choice;
    if (choice != 0) firstSetArmed = 0;
}

void Camera::UpdateNearestSecondSetCamera() {
    using namespace camera_director;
    const i32 choice = Nearest(TrackCameras::tolvarCams, TrackCameras::tolvarCamCount, secondSetCameraIndex, 0, 0,
                               target->splinePos.lapPosition);
    if (choice == secondSetCameraIndex) return;
    secondSetCameraIndex = choice;
    secondSetChanged = 1;
    if (kind == kTrackside2) {
        snap = 1;
        if (CameraVars::autoswitchFilter.Get()) Cheats::Update(CameraVars::autoswitchUnlockFilters.Get());
    }
}

bool Camera::AutoSwitch() {
    using namespace camera_director;
    const bool autoCamera = CameraVars::autoswitchCamera.Get();
    secondSetChanged = 0;
    UpdateNearestTrackCamera();
    UpdateNearestSecondSetCamera();

    const i32 crash = target->crashCount;
    i32 proposal = -1;
    if (crash != 0 && !targetWasDown && autoCamera) {
        if (kind == kHelicopter) proposal = kTrackside;
        else if (kind == kTrackside) proposal = kHelicopter;
        else proposal = (RaceClock::frame & 4) ? kHelicopter : kTrackside;
    }
    targetWasDown = crash >= 1 ? 1 : 0;

    i32 choice = proposal;
    if (secondSetChanged || snap) {
        if (!autoCamera || crash > 0) {
            choice = proposal;
            if (proposal != -1) kindState = -1;
        } else if (RaceClock::frame >= 100) {
            CameraRandom::director.state += u64(u32(MainLoop::stepCount));
            const u32 coin = CameraRandom::director.Next() & 255;
            if (coin >= 128 || RaceClock::frame <= autoBikeSince + 180) {
                choice = proposal;
                if (proposal != -1) kindState = -1;
            } else {
                // Every kind accepts some other, the helicopter all: the
                // draws end; the bound only guards against a bad table.
                for (i32 tries = 0; tries < 1000; ++tries) {
                    const i32 k = AutoKindOfDraw(CameraRandom::director.Next() % 224);
                    if (AcceptsAutoKind(kind, k)) {
                        choice = k;
                        kindState = -1;
                        break;
                    }
                }
            }
        } else {
            firstSetArmed = 1;
            trackCameraIndex = 0;
            snap = 1;
            choice = kTrackside;
            kindState = -1;
        }
        if (kindState != -1) {
            choice = kindState;
            kindState = -1;
        }
        const bool fromTrackside = kind == kTrackside || kind == kTrackside2;
        const bool toTrackside = choice == kTrackside || choice == kTrackside2;
        if ((fromTrackside && (choice == -1 || toTrackside)) || (!fromTrackside && toTrackside)) {
            const i32 k = choice == -1 ? kind : choice;
            const TrackCamera* set = k == kTrackside ? TrackCameras::trackCams : TrackCameras::tolvarCams;
            const i32 count = k == kTrackside ? TrackCameras::trackCamCount : TrackCameras::tolvarCamCount;
            const i32 at = k == kTrackside ? trackCameraIndex : secondSetCameraIndex;
            if (set && at >= 0 && at < count && (set[at].flags & kOverride)) {
                const i32 instead = OverrideKind(set[at].flags);
                if (instead >= 0) {
                    choice = instead;
                    kindState = k;
                }
            }
        }
    }
    if (choice == -1 || choice == kind) return false;
    const i32 keep = kindState;
    SetKind(choice);
    kindState = keep;
    return true;
}

bool Camera::ChooseAutoBike() {
    using namespace camera_director;
    if (!CameraVars::autoswitchBike.Get()) return false;
    i32 choice = -1;
    if (snap) pendingAutoBike = -1;
    if (pendingAutoBike != -1 && target->crashCount < 1) {
        choice = pendingAutoBike;
        pendingAutoBike = -1;
    }
    const i32 orderCount = std::clamp(RaceOrder::count, 0, RaceOrder::kMax);
    const i32 n = std::min(orderCount, kLeaders);
    // A race without bikes has none to choose.
    if (n > 0 && (target->crashCount > 300 || RaceClock::frame > autoBikeSince + autoBikeHoldFrames)) {
        const i32 start = i32(CameraRandom::Next(CameraRandom::director) % u32(n));
        i32 at = start;
        do {
            const Bike* b = RaceOrder::order[at];
            if (b && b->crashCount == 0) break;
            at = (at + 1) % orderCount;
        } while (at != start);
        if (RaceOrder::order[at]) choice = RaceOrder::order[at]->index;
        pendingAutoBike = -1;
    }
    if (choice < 0 || choice >= Bikes::kMax || !Bikes::table[choice] || Bikes::table[choice] == target) return false;
    snap = 1;
    autoBikeHoldFrames = i32(CameraRandom::Next(CameraRandom::director) % 500) + 500;
    autoBikeSince = RaceClock::frame;
    target = Bikes::table[choice];
    return true;
}
