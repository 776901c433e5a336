#include "tools/circuit/ai_fits.h"

namespace Circuit {

namespace ai_fits {

// Printed by velkor_racesim --fit --track ID, one run for each circuit
// (falls a lap and the best lap beside).
const AiFit kFits[] = {
    {"circuit01_2002", 1.1, 0.4},  // 0.067 falls a lap, best lap 78.65 s
    {"circuit02_2002", 1, 0.65},  // 0.033 falls a lap, best lap 84.13 s
    {"circuit03_2002", 1.15, 0.5},  // 0.083 falls a lap, best lap 72.22 s
    {"circuit04_2002", 1.15, 0.65},  // 0.067 falls a lap, best lap 87.35 s
    {"circuit05_2002", 1.05, 0.8},  // 0.067 falls a lap, best lap 78.30 s
    {"circuit06_2002", 1.05, 0.8},  // 0.000 falls a lap, best lap 78.98 s
    {"circuit07_2002", 1, 0.65},  // 0.083 falls a lap, best lap 90.28 s
    {"circuit08_2002", 1.05, 0.5},  // 0.083 falls a lap, best lap 109.15 s
    {"circuit09_2002", 1.15, 0.65},  // 0.067 falls a lap, best lap 82.32 s
    {"circuit10_2002", 1, 0.8},  // 0.050 falls a lap, best lap 88.27 s
    {"circuit11_2002", 1, 0.65},  // 0.033 falls a lap, best lap 86.73 s
    {"circuit12_2002", 1.15, 0.5},  // 0.033 falls a lap, best lap 93.47 s
    {"circuit13_2002", 1, 0.8},  // 0.033 falls a lap, best lap 97.48 s
    {"circuit14_2002", 1, 0.65},  // 0.000 falls a lap, best lap 92.65 s
    {"circuit15_2002", 1, 0.8},  // 0.050 falls a lap, best lap 81.68 s
    {"circuit16_2002", 1.15, 0.4},  // 0.017 falls a lap, best lap 99.90 s
    {"training_2002", 1, 0.8},  // 0.000 falls a lap, best lap 73.32 s
};

}  // namespace ai_fits

const AiFit& AiFitOf(const std::string& circuit) {
    for (const AiFit& f : ai_fits::kFits) {
        if (circuit == f.circuit) return f;
    }
    return kAiUnfitted;
}

}  // namespace Circuit
