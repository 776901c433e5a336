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
#include "track/spline.h"
#include "track/track.h"
#include "tools/racesim/race_options.h"
#include "tools/racesim/race_run.h"

namespace TestSupport {

struct KeptRace {
    bool started = false;
    std::string why;              // why it did not start
    std::vector<u8> keyframe;     // the race's own, to start every input from
    std::filesystem::path files;  // the input's files, under "save|"
    ~KeptRace() {
        std::error_code ignored;
        if (!files.empty()) std::filesystem::remove_all(files, ignored);
    }
};

constexpr i32 kKeptRaceStepsBefore = 240;  // into the race: the riders under way

// Whether the race just started runs on its circuit of the sample data: a
// race started without the data runs on no circuit at all. False with why.
inline bool RaceOnItsCircuit(std::string* why) {
    if (Track::current && Spline::count > 0) return true;
    *why = "no circuit was loaded";
    return false;
}

// The file system on the build's folder (its sample data), and a folder of
// the process's own in the temporary folder ("velkor_TAG_PID") with the
// mount (such as "save|") pointed at it, for the files an input stands
// for. An empty path, with why, when either could not be made.
inline std::filesystem::path MountTempFolder(const char* tag, const char* mount, std::string* why) {
    FileSystem::SetProgramFolder(VELKOR_BINARY_DIR);
    FileSystem::Start();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / (std::string("velkor_") + tag + "_" + std::to_string(getpid()));
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    FileDriver* driver = FileSystem::FindMount(mount);
    if (error || !driver) {
        *why = std::string("no folder for the mount ") + mount;
        return {};
    }
    driver->SetRoot((folder.string() + "/").c_str());
    return folder;
}

// The race, started on first use; started is false without the sample data.
inline KeptRace& TheKeptRace() {
    static KeptRace race;
    static bool tried = false;
    if (tried) return race;
    tried = true;
    race.files = MountTempFolder("kept_race", "save|", &race.why);
    if (race.files.empty()) return race;
    RaceSim::Options o;
    o.bikes = 3;
    o.laps = 1;
    o.ridersDrawn = false;
    if (!RaceSim::Start(o, &race.why) || !RaceOnItsCircuit(&race.why)) return race;
    for (i32 s = 0; s < kKeptRaceStepsBefore && RaceSim::Step(); ++s) {
    }
    race.keyframe = RaceKeyframeBytes();
    race.started = !race.keyframe.empty();
    if (!race.started) race.why = "its keyframe could not be written";
    return race;
}

// The race back where it was kept; false when its keyframe does not read back.
inline bool RewindKeptRace() { return ReadRaceKeyframe(TheKeptRace().keyframe); }

}  // namespace TestSupport
