#include "race/camera.h"

#include "core/tweak/tweak_kinds.h"
#include "track/cheats.h"

namespace Cameras {
Camera* active[kMaxActive] = {};
i32 activeCount = 0;
i32 viewCount = 1;

namespace camera_kind {
TweakBool autoswitchFilter("camera/autoswitch/filter", false);
TweakBool autoswitchUnlockFilters("camera/autoswitch/unlock_filters", false);
constexpr i32 kHelicopter = 7, kTrackside = 6;
}  // namespace camera_kind

void SetKind(Camera& camera, i32 kind) {
    using namespace camera_kind;
    if (autoswitchFilter.Get()) Cheats::Update(autoswitchUnlockFilters.Get());
    camera.kind = kind == kHelicopter && Cheats::render[Cheats::kToon].Get() ? kTrackside : kind;
    camera.reset = 1;
    camera.switchTarget = -1;
}

}  // namespace Cameras
