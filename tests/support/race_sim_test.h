// A test of races started by the race program's own set-up
// (tools/racesim/race_run.h) on the sample data: the build folder's data
// mounted, the race finished and the race's tweak values put back after
// each test. A test sets started_ once RaceSim::Start took.
#pragma once

#include <gtest/gtest.h>

#include "core/files/file_system.h"
#include "tests/support/tweak_values_guard.h"
#include "tools/racesim/race_run.h"

namespace TestSupport {

class RaceSimTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileSystem::SetProgramFolder(VELKOR_BINARY_DIR);
        FileSystem::Start();
    }
    void TearDown() override {
        if (started_) RaceSim::Finish();
        FileSystem::ClearMounts();
        FileSystem::SetProgramFolder(nullptr);
    }
    TweakValuesGuard guard_{"game/", "track/", "bike/", "ai/", "sun2/", "overlays/", "material/", "rider/"};
    bool started_ = false;
};

}  // namespace TestSupport
