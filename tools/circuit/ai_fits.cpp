#include "tools/circuit/ai_fits.h"

namespace Circuit {

namespace ai_fits {

// Printed by velkor_racesim --fit --track ID, one run for each circuit
// (falls a lap and the best lap beside).
const AiFit kFits[] = {
    {"circuit01_2002", 1, 0.65},  // 0.033 falls a lap, best lap 74.40 s
    {"circuit02_2002", 1.1, 0.65},  // 0.000 falls a lap, best lap 81.08 s
    {"circuit03_2002", 1.1, 0.65},  // 0.000 falls a lap, best lap 71.35 s
    {"circuit04_2002", 1, 0.8},  // 0.017 falls a lap, best lap 85.98 s
    {"circuit05_2002", 1.05, 0.8},  // 0.000 falls a lap, best lap 78.27 s
    {"circuit06_2002", 1, 1},  // 0.033 falls a lap, best lap 73.28 s
    {"circuit07_2002", 1.1, 0.65},  // 0.050 falls a lap, best lap 83.45 s
    {"circuit08_2002", 1.1, 0.65},  // 0.050 falls a lap, best lap 101.07 s
    {"circuit09_2002", 1.1, 0.65},  // 0.083 falls a lap, best lap 82.58 s
    {"circuit10_2002", 1.05, 0.8},  // 0.017 falls a lap, best lap 89.72 s
    {"circuit11_2002", 1, 0.8},  // 0.067 falls a lap, best lap 81.55 s
    {"circuit12_2002", 1.1, 0.65},  // 0.083 falls a lap, best lap 89.63 s
    {"circuit13_2002", 1.05, 0.8},  // 0.050 falls a lap, best lap 91.27 s
    {"circuit14_2002", 1.1, 0.65},  // 0.067 falls a lap, best lap 86.17 s
    {"circuit15_2002", 1, 0.8},  // 0.050 falls a lap, best lap 81.97 s
    {"circuit16_2002", 1, 0.65},  // 0.000 falls a lap, best lap 96.80 s
    {"training_2002", 1.15, 0.8},  // 0.017 falls a lap, best lap 66.45 s
};

}  // namespace ai_fits

const AiFit& AiFitOf(const std::string& circuit) {
    for (const AiFit& f : ai_fits::kFits) {
        if (circuit == f.circuit) return f;
    }
    return kAiUnfitted;
}

}  // namespace Circuit
