/*
 * Searches a small grid of engine torque and gear ratio settings for the pair that best meets two
 * aims while passing the bike checks. Tune takes the made parameter texts, writes them with each
 * candidate's overrides into a folder, points the global file system there and runs RunChecks.
 * Scores and a printed line are kept for each candidate, and the best passing one is named at the
 * end.
 */
#include "tools/bikesim/tune.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/files/file_cache.h"
#include "core/files/file_system.h"
#include "tools/bike_params/bike_models.h"
#include "tools/bike_scene/bike_scene.h"
#include "tools/bikesim/sim_checks.h"
#include "tools/bikesim/sim_rider.h"

namespace BikeSim {

namespace tune {

constexpr f32 kTopAim = 80.0f;  // metres a second
constexpr f32 kSprintAim = 3.0f;  // seconds from 0 to 100 km/h
// Both settings use these factors, giving nine candidates, the unchanged pair among them.
constexpr f32 kSteps[3] = {0.97f, 1.0f, 1.03f};

// The value a settings text gives a path (its last line for the path), or 0.
f32 ValueOf(const std::string& text, const std::string& path) {
    f32 value = 0.0f;
    size_t at = 0;
    while ((at = text.find(path + " = ", at)) != std::string::npos) {
        // A match counts only at the start of a line, so a longer path ending in the same words is
        // passed over. Later matches replace earlier ones, and the 3 skips the " = ".
        if (at == 0 || text[at - 1] == '\n') value = std::strtof(text.c_str() + at + path.size() + 3, nullptr);
        at += path.size();
    }
    return value;
}

bool WriteText(const std::filesystem::path& path, const std::string& text) {
    std::error_code ec;
    // The error code is not examined: if the folder cannot be made, the file fails to open and
    // good() returns false.
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    out << text;
    return out.good();
}

}  // namespace tune

TuneResult Tune(const std::string& model, const std::string& folder) {
    using namespace tune;
    TuneResult result;
    std::string generic, computerRiders, own;
    for (const BikeParamsGen::ParamsFile& f : BikeParamsGen::MakeFiles()) {
        if (f.Name() == "generic.params") generic = f.Text();
        if (f.Name() == "ai.params") computerRiders = f.Text();
        if (f.Name() == model + ".params") own = f.Text();
    }
    if (own.empty()) {
        result.lines.push_back("no model \"" + model + "\"");
        return result;
    }
    const f32 torque = ValueOf(own, "bike/data/engine/TorqueMax");
    const f32 ratio = ValueOf(own, "bike/data/gearbox/RatioMultiplier");
    const std::filesystem::path data = std::filesystem::path(folder) / "pcdata" / "bikes_2002";
    for (f32 t : kSteps) {
        for (f32 r : kSteps) {
            TuneCandidate c;
            c.torqueMax = torque * t;
            c.ratioMultiplier = ratio * r;
            char overrides[160];
            std::snprintf(overrides, sizeof overrides,
                          "\n# The search's candidate.\nbike/data/engine/TorqueMax = %.4f\n"
                          "bike/data/gearbox/RatioMultiplier = %.4f\n",
                          f64(c.torqueMax), f64(c.ratioMultiplier));
            // The overrides go after the model's own text, so their lines are the last for both
            // paths.
            if (!WriteText(data / "generic.params", generic) || !WriteText(data / "ai.params", computerRiders) ||
                !WriteText(data / (model + ".params"), own + overrides)) {
                result.lines.push_back("cannot write below " + folder);
                return result;
            }
            // Cached files and mounts are dropped before the new folder is started, and the
            // parameters are cached again before the checks; otherwise a candidate could be
            // measured with the previous one's settings.
            FileCache::FlushAll();
            FileSystem::ClearMounts();
            FileSystem::SetProgramFolder((folder + "/").c_str());
            FileSystem::Start();
            BikeScene::CacheParamFiles({model});
            const CheckFigures f = RunChecks(model);
            // The last recorded gear's speed, from mph to metres a second: 180 mph is about 80.5.
            c.topSpeed = f.gearTopSpeeds.empty() ? 0.0f : f.gearTopSpeeds.back() * kMph;
            c.zeroTo100Kmh = f.zeroTo100Kmh;
            c.brakingFrom200Kmh = f.brakingFrom200Kmh;
            c.cornerLean = f.cornerLean;
            c.holds = f.AllHold();
            // Adds the two relative misses, lower being better: 78 m/s and 3.3 s score 2/80 +
            // 0.3/3 = 0.125.
            c.score = std::fabs(c.topSpeed - kTopAim) / kTopAim + std::fabs(c.zeroTo100Kmh - kSprintAim) / kSprintAim;
            char line[200];
            std::snprintf(line, sizeof line,
                          "torque %.4f, ratio %.3f: top %.1f m/s, 0 to 100 km/h %.2f s, 200 km/h to rest %.1f m, "
                          "lean %.1f degrees, %s",
                          f64(c.torqueMax), f64(c.ratioMultiplier), f64(c.topSpeed), f64(c.zeroTo100Kmh),
                          f64(c.brakingFrom200Kmh), f64(c.cornerLean), c.holds ? "holds" : "fails a check");
            result.lines.emplace_back(line);
            // The index is taken before the push, so it is the place this candidate is about to
            // fill. Failing candidates are listed but not picked, and a tie keeps the earlier one.
            if (c.holds && (result.best < 0 || c.score < result.candidates[size_t(result.best)].score)) {
                result.best = i32(result.candidates.size());
            }
            result.candidates.push_back(c);
        }
    }
    // Drops the last candidate's files from the cache. On disk the folder still holds that
    // candidate, with both factors at 1.03, whichever pair is picked.
    FileCache::FlushAll();
    if (result.best >= 0) {
        const TuneCandidate& b = result.candidates[size_t(result.best)];
        char line[160];
        std::snprintf(line, sizeof line, "pick: torque %.4f, ratio %.3f (as made: %.4f, %.3f)", f64(b.torqueMax),
                      f64(b.ratioMultiplier), f64(torque), f64(ratio));
        result.lines.emplace_back(line);
    } else {
        result.lines.emplace_back("pick: none holds every check");
    }
    return result;
}

}  // namespace BikeSim
