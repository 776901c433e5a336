/*
 * Searches for a pair of curve scale and braking allowance that the computer riders can race on a
 * circuit. FitCircuit goes down the allowances at scale 1, then tries larger scales with the
 * allowance that passed. Each trial is a whole race: RaceWith hands the pair over as settings
 * lines, starts and runs the race, reads the tallies and finishes it before the next trial.
 */
#include "tools/racesim/race_fit.h"

#include <algorithm>

#include "core/tweak/tweak_var.h"
#include "racers/bikes.h"
#include "tools/circuit/ai_fits.h"
#include "tools/circuit/settings_files.h"
#include "tools/racesim/race_options.h"
#include "tools/racesim/race_run.h"
#include "tools/racesim/race_tally.h"
#include "track/circuit_table.h"
#include "track/track.h"

namespace RaceSim {

namespace race_fit {

constexpr const char* kCurve = "ai/speed/curvature_to_speed";
constexpr const char* kDist = "ai/speed/dist_multiplier";
// Braking allowances from the riders' own default down, then table scales
// tried above 1 with the allowance found.
constexpr f64 kDistLadder[] = {1.5, 1.0, 0.8, 0.65, 0.5, 0.4, 0.3, 0.2};
constexpr f64 kScaleLadder[] = {1.15, 1.1, 1.05};

// Takes off the lock bit alone and does nothing for an unknown name. RaceWith calls it before and
// after each race, so that one pair's lock does not carry over to the next.
void Unlock(const char* name) {
    if (TweakVar* v = TweakRegistry::Find(name)) v->flags &= ~TweakVar::kLocked;
}

std::string Number(f64 v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

bool Passes(const FitResult& r) { return r.found && r.fallsPerLap < Circuit::kAiMaxFallsPerLap; }

}  // namespace race_fit

bool RaceWith(const std::string& track, f64 curveScale, f64 distMultiplier, FitResult* out, std::string* why) {
    namespace rf = race_fit;
    Options o;
    o.track = track;
    std::string table = "[ ";
    const std::vector<double> values = Circuit::ScaledCurvatureSpeedTable(curveScale);
    for (size_t k = 0; k < values.size(); ++k) table += (k ? ", " : "") + rf::Number(values[k]);
    o.settings = {std::string(rf::kCurve) + " = " + table + " ]", std::string(rf::kDist) + " = " + rf::Number(distMultiplier)};
    rf::Unlock(rf::kCurve);
    rf::Unlock(rf::kDist);
    const bool started = Start(o, why);
    if (started) {
        Run(o);
        out->circuit = Track::current && Track::current->row ? Track::current->row->identifier : track;
        out->curveScale = curveScale;
        out->distMultiplier = distMultiplier;
        out->fallsPerLap = CrashesPerLap();
        out->found = true;
        out->bestLap = 0.0;
        for (i32 i = 0; i < Bikes::count; ++i) {
            const Tally& t = TallyOf(i);
            // One bike without a finishing place fails the pair, however few falls there were.
            if (t.place == 0) out->found = false;
            for (i32 k = 0; k < t.lapCount; ++k) {
                // Lap times are counted in 60ths of a second, so 5400 makes 90 s. A bestLap of 0
                // means that no lap has been seen yet.
                const f64 s = f64(t.laps[k]) / 60.0;
                if (out->bestLap == 0.0 || s < out->bestLap) out->bestLap = s;
            }
        }
    }
    // Runs after a failed start too; out then keeps what it held.
    Finish();
    rf::Unlock(rf::kCurve);
    rf::Unlock(rf::kDist);
    return started;
}

bool FitCircuit(const std::string& track, FitResult* out, std::string* why, std::FILE* log) {
    namespace rf = race_fit;
    FitResult best;
    // False means only that the race could not be started. A pair that misses the limits returns
    // true and leaves best as it was.
    auto tryPair = [&](f64 scale, f64 dist) {
        FitResult r;
        if (!RaceWith(track, scale, dist, &r, why)) return false;
        if (log) {
            std::fprintf(log, "  %s scale %.2f allowance %.2f: %.3f falls a lap, best lap %.2f s%s\n",
                         r.circuit.c_str(), scale, dist, r.fallsPerLap, r.bestLap, r.found ? "" : " (not all finished)");
        }
        if (rf::Passes(r)) best = r;
        return true;
    };
    for (f64 dist : rf::kDistLadder) {
        if (!tryPair(1.0, dist)) return false;
        if (rf::Passes(best)) break;
    }
    if (!rf::Passes(best)) {
        *why = "no allowance keeps the falls below the limit";
        return false;
    }
    const f64 dist = best.distMultiplier;
    for (f64 scale : rf::kScaleLadder) {
        if (!tryPair(scale, dist)) return false;
        // The exact comparison holds because RaceWith stores the scale unchanged. When no scale
        // passes, best is still the pair found at scale 1.
        if (best.curveScale == scale) break;
    }
    *out = best;
    return true;
}

std::string FitRow(const FitResult& r) {
    char text[160];
    std::snprintf(text, sizeof text, "    {\"%s\", %s, %s},  // %.3f falls a lap, best lap %.2f s", r.circuit.c_str(),
                  race_fit::Number(r.curveScale).c_str(), race_fit::Number(r.distMultiplier).c_str(), r.fallsPerLap,
                  r.bestLap);
    return text;
}

}  // namespace RaceSim
