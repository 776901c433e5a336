// Splines for the spline tests: our writer's circuits (or a hand-made plan)
// written as real files into a temporary program folder and read back
// through the file system, inside a memory level of their own; the
// switches the spline reads are restored afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/memory/memory_context.h"
#include "core/tweak/tweak_kinds.h"
#include "race/state/game_settings.h"
#include "tests/support/temp_mounts.h"
#include "tools/circuit/spline_files.h"
#include "track/cheats.h"
#include "track/spline.h"
#include "track/track.h"

namespace spline_test {

class SplineFiles {
public:
    SplineFiles() : mounts_("spline") {
        reverse_ = Cheats::initReverseTrack.Get();
        pitLaneStart_ = GameSettings::pitLaneStart.Get();
        Mem::MainContext().Push(0);
    }
    ~SplineFiles() {
        // Releasing the level clears the spline's globals with it.
        Mem::MainContext().Pop();
        Cheats::initReverseTrack.Set(reverse_);
        GameSettings::pitLaneStart.Set(pitLaneStart_);
        Track::current = nullptr;
    }
    SplineFiles(const SplineFiles&) = delete;
    SplineFiles& operator=(const SplineFiles&) = delete;

    // Writes the plan's three files and loads them, the start line at the
    // plan's first sample.
    bool Load(const Circuit::SplinePlan& plan) {
        Write(plan);
        return Circuit::LoadSpline(plan.name.c_str(), plan.samples.at(0).centre, "data(noassert)|");
    }
    void Write(const Circuit::SplinePlan& plan) {
        std::string error;
        EXPECT_TRUE(Circuit::WriteSplineFiles(plan, mounts_.Data().string(), &error)) << error;
    }
    // Writes bytes as pcdata/<relative>.
    void Put(const std::string& relative, const std::vector<u8>& bytes) {
        mounts_.Put("pcdata/" + relative, std::string(bytes.begin(), bytes.end()));
    }

private:
    TempMounts mounts_;
    bool reverse_;
    bool pitLaneStart_;
};

using Circuit::PointOnLoadedSpline;

}  // namespace spline_test
