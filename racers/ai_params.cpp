/*
 * Resets the unlocked speed tweaks to their defaults before reading a circuit's file, so that one
 * track's tuning does not carry over to the next, then builds the curve table from the result.
 */
#include "racers/ai_params.h"

#include <cstdio>

#include "core/tweak/tweak_file.h"
#include "core/tweak/tweak_kinds.h"
#include "racers/ai/ai_plan.h"
#include "racers/ai/ai_tweaks.h"
#include "track/cheats.h"
#include "track/spline.h"

namespace Ai {

void LoadParams(const char* circuit) {
    namespace at = AiTweaks;
    // A value set on the command line is locked: it holds over the track's.
    for (i32 k = 0; k < at::kOverrides; ++k) {
        if (!at::overridePoint[k].IsLocked()) at::overridePoint[k].Set(-1);
        if (!at::overrideRange[k].IsLocked()) at::overrideRange[k].Set(0);
    }
    if (!at::curveSpeeds.IsLocked()) at::curveSpeeds.Set(at::kBuiltInCurve, at::kBuiltInCurveCount);
    char path[256];
    std::snprintf(path, sizeof path, "(noassert)|tracks/%s/%s.aiparams", circuit, circuit);
    Tweak::LoadFile(path, false);
    if (Cheats::initReverseTrack.Get()) {
        for (i32 k = 0; k < at::kOverrides; ++k) {
            const i32 point = at::overridePoint[k].Get();
            // Counts the point from the other end of the spline, which must be loaded by now: with
            // a count of 400, 30 becomes 370, while -1 stays unset.
            if (point >= 0) at::overridePoint[k].Set(i32(i64(Spline::count) - i64(point)));
        }
    }
    BuildCurveTable(&curve);
    at::speedUpdate.Set(false);
}

}  // namespace Ai
