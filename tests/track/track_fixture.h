// A generated circuit's files in a temporary program folder, for the track
// load tests: our generator makes the training circuit once per program;
// each fixture writes its files afresh (so a test may damage or remove
// them), loads inside a memory level of its own with a fresh collision
// world, and puts the settings the load writes back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/memory/memory_context.h"
#include "physics/collision_world.h"
#include "race/state/game_settings.h"
#include "tests/support/circuit_files.h"
#include "tests/support/temp_mounts.h"
#include "tests/support/tweak_values_guard.h"
#include "tools/circuit/circuit_generator.h"
#include "tools/circuit/circuit_rows.h"
#include "tools/track_render/render_files.h"
#include "track/track.h"

namespace track_test {

// The circuit of row as our generator makes it, made once per program.
inline Circuit::GeneratedCircuit& CircuitOf(u32 row) { return TestSupport::CircuitOf(row); }

// Every file of the circuit of row, its drawing files among them, made once
// per program.
inline const std::vector<Circuit::CircuitFile>& FilesOf(u32 row) { return TestSupport::CircuitFilesOf(row); }

class TrackFolder {
public:
    explicit TrackFolder(u32 row = Circuit::kTrainingRow)
        : mounts_("track"), name_(Circuit::FolderOf(row)) {
        std::string why;
        EXPECT_TRUE(Circuit::WriteCircuitFiles(mounts_.Data().string(), name_, FilesOf(row), &why)) << why;
        GameSettings::track.Set(row);
        GameSettings::weather.Set(GameSettings::kWeatherSunny);
        GameSettings::startPointFile.Set("");
        Mem::MainContext().Push(0);
        CollisionWorld::Init();
    }
    ~TrackFolder() {
        // Releasing the level clears the track's and the spline's globals.
        Mem::MainContext().Pop();
    }
    TrackFolder(const TrackFolder&) = delete;
    TrackFolder& operator=(const TrackFolder&) = delete;

    const std::string& Name() const { return name_; }
    // The data folder the circuit's files are under.
    std::filesystem::path DataFolder() const { return mounts_.Data(); }
    std::filesystem::path FileOf(const std::string& file) const { return mounts_.Data() / "tracks" / name_ / file; }
    void Remove(const std::string& file) const { std::filesystem::remove(FileOf(file)); }
    void Put(const std::string& relative, const std::vector<u8>& bytes) const {
        mounts_.Put("pcdata/" + relative, std::string(bytes.begin(), bytes.end()));
    }

private:
    TestSupport::TweakValuesGuard guard_{"game/", "track/", "overlays/", "ai/", "sun2/", "cheats/"};
    TempMounts mounts_;
    std::string name_;
};

}  // namespace track_test
