// A race of the sample data kept for a whole test program, for the fuzz
// targets that play their input into a real race: three computer riders on
// the first circuit, brought under way once, with a folder of its own for
// the files an input stands for ("save|" is pointed there). Every input
// starts from the race's keyframe and puts it back after.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/files/file_driver.h"
#include "core/files/file_system.h"
#include "tests/support/race_keyframe_bytes.h"
#include "tools/racesim/race_options.h"
#include "tools/racesim/race_run.h"

namespace TestSupport {

struct KeptRace {
    bool started = false;
    std::vector<u8> keyframe;     // the race's own, to start every input from
    std::filesystem::path files;  // the input's files, under "save|"
    ~KeptRace() {
        std::error_code ignored;
        if (!files.empty()) std::filesystem::remove_all(files, ignored);
    }
};

constexpr i32 kKeptRaceStepsBefore = 240;  // into the race: the riders under way

// The race, started on first use; started is false without the sample data.
inline KeptRace& TheKeptRace() {
    static KeptRace race;
    static bool tried = false;
    if (tried) return race;
    tried = true;
    FileSystem::SetProgramFolder(VELKOR_BINARY_DIR);
    FileSystem::Start();
    race.files = std::filesystem::temp_directory_path() / ("velkor_kept_race_" + std::to_string(getpid()));
    std::error_code error;
    std::filesystem::create_directories(race.files, error);
    FileDriver* mount = FileSystem::FindMount("save|");
    if (error || !mount) return race;
    mount->SetRoot((race.files.string() + "/").c_str());
    RaceSim::Options o;
    o.bikes = 3;
    o.laps = 1;
    o.ridersDrawn = false;
    std::string why;
    if (!RaceSim::Start(o, &why)) return race;
    for (i32 s = 0; s < kKeptRaceStepsBefore && RaceSim::Step(); ++s) {
    }
    race.keyframe = RaceKeyframeBytes();
    race.started = !race.keyframe.empty();
    return race;
}

// The race back where it was kept; false when its keyframe does not read back.
inline bool RewindKeptRace() { return ReadRaceKeyframe(TheKeptRace().keyframe); }

}  // namespace TestSupport
