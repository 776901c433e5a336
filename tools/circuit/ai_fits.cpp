#include "tools/circuit/ai_fits.h"

namespace Circuit {

namespace ai_fits {

// Printed by velkor_racesim --fit --track ID, one run for each circuit
// (falls a lap and the best lap beside).
const AiFit kFits[] = {
    {"circuit01_2002", 1.1, 0.4},  // 0.083 falls a lap, best lap 78.25 s
    {"circuit02_2002", 1.05, 0.5},  // 0.000 falls a lap, best lap 89.43 s
    {"circuit03_2002", 1.15, 0.5},  // 0.033 falls a lap, best lap 74.93 s
    {"circuit04_2002", 1.1, 0.65},  // 0.083 falls a lap, best lap 89.92 s
    {"circuit05_2002", 1, 0.8},  // 0.050 falls a lap, best lap 80.17 s
    {"circuit06_2002", 1, 0.8},  // 0.083 falls a lap, best lap 76.62 s
    {"circuit07_2002", 1, 0.5},  // 0.033 falls a lap, best lap 90.00 s
    {"circuit08_2002", 1.1, 0.5},  // 0.050 falls a lap, best lap 107.50 s
    {"circuit09_2002", 1, 0.65},  // 0.050 falls a lap, best lap 86.28 s
    {"circuit10_2002", 1.15, 0.65},  // 0.067 falls a lap, best lap 92.70 s
    {"circuit11_2002", 1.1, 0.5},  // 0.017 falls a lap, best lap 88.98 s
    {"circuit12_2002", 1.05, 0.5},  // 0.050 falls a lap, best lap 97.25 s
    {"circuit13_2002", 1.1, 0.65},  // 0.067 falls a lap, best lap 95.48 s
    {"circuit14_2002", 1.1, 0.5},  // 0.017 falls a lap, best lap 89.80 s
    {"circuit15_2002", 1.15, 0.65},  // 0.067 falls a lap, best lap 85.02 s
    {"circuit16_2002", 1, 0.5},  // 0.067 falls a lap, best lap 98.43 s
    {"training_2002", 1.1, 0.65},  // 0.033 falls a lap, best lap 69.85 s
};

}  // namespace ai_fits

const AiFit& AiFitOf(const std::string& circuit) {
    for (const AiFit& f : ai_fits::kFits) {
        if (circuit == f.circuit) return f;
    }
    return kAiUnfitted;
}

}  // namespace Circuit
