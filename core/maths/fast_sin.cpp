#include <cmath>
#include <limits>

#include "core/maths/maths.h"

namespace Math {
namespace {

// Static storage rather than a heap block, so that no level pop can take
// the table away from the code that reads it.
f32 g_sinTable[kSinTableSteps + 1];

struct SinTableInit {
    SinTableInit() { InitSinTable(); }
} g_sinTableInit;

// angle >= 0 in radians.
f32 Interpolate(f32 angle) {
    f32 t = angle * kSinTableScale;
    if (!(t < static_cast<f32>(kSinTableSteps))) {
        if (!std::isfinite(angle)) return std::numeric_limits<f32>::quiet_NaN();
        // Exact: keeps the fraction and the integer part modulo 4096. An
        // angle so large that the product overflows is reduced in double.
        t = std::isfinite(t) ? std::fmod(t, static_cast<f32>(kSinTableSteps))
                             : static_cast<f32>(std::fmod(static_cast<f64>(angle) * kSinTableScale, 4096.0));
        // The narrowing to f32 may round up to a whole turn.
        if (t >= static_cast<f32>(kSinTableSteps)) t = 0.0f;
    }
    const int i = static_cast<int>(t);
    const f32 f = t - static_cast<f32>(i);
    return g_sinTable[i] + f * (g_sinTable[i + 1] - g_sinTable[i]);
}

}  // namespace

void InitSinTable() {
    for (int i = 0; i <= kSinTableSteps; ++i) {
        g_sinTable[i] = static_cast<f32>(std::sin(static_cast<f64>(i) / static_cast<f64>(kSinTableScale)));
    }
}

f32 FastSin(f32 x) {
    if (x == 0.0f) return 0.0f;
    const f32 r = Interpolate(std::fabs(x));
    return x < 0.0f ? -r : r;
}

f32 FastCos(f32 x) {
    if (x == 0.0f) return 1.0f;
    return Interpolate(std::fabs(x) + kHalfPi);
}

}  // namespace Math
