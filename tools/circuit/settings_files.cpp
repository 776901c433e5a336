/*
 * Builds the text of three kinds of settings file and returns it as strings, writing nothing to
 * disk. Each text grows by Line, with decimal values passed through Number first. The start lights
 * and the sun take their varied values from a Draw seeded on each call, so the same arguments give
 * the same text as long as the draws keep their order. The riders' table goes from curvature to
 * radius to capped speed, and is then scaled by the circuit's fit.
 */
#include "tools/circuit/settings_files.h"

#include <algorithm>
#include <cmath>

#include "core/maths/random.h"
#include "core/tweak/tweak_var.h"
#include "tools/circuit/ai_fits.h"

namespace Circuit {

namespace settings_files {

constexpr double kMilesPerHour = 0.44694445;  // metres per second
constexpr double kChord = 25.0;                // five samples of 5 m

std::string Number(double v) {
    char text[64];
    TweakVar::FormatFloat(f32(v), text, sizeof text);
    return text;
}

std::string Line(const std::string& name, const std::string& value) { return name + " = " + value + "\n"; }

// Between stays below high as long as Next stays below 2^31, the divisor.
struct Draw {
    Random random;
    explicit Draw(u32 seed) { random.state = u64(seed) * 0x94D049BB133111EBull + 3; }
    double Between(double low, double high) { return low + (high - low) * (random.Next() / 2147483648.0); }
};

}  // namespace settings_files

std::string StartLightsText(u32 seed) {
    using namespace settings_files;
    Draw draw(seed);
    // The height is drawn before the spacing; swapping them, or drawing anything earlier, changes
    // the picture a seed gives.
    const double y = draw.Between(0.42, 0.58), step = draw.Between(0.14, 0.17);
    std::string text = "# The start lights: five lamps in a row across the picture.\n";
    text += Line("overlays/startlights/halocount", "5");
    text += Line("overlays/startlights/haloSizeX", Number(step * 0.8));
    text += Line("overlays/startlights/haloSizeY", Number(0.2));
    for (int k = 1; k <= 5; ++k) {
        const std::string lamp = "overlays/startlights/" + std::to_string(k);
        // Lamp 3 stays in the middle: a step of 0.15 puts the lamps at 0.2, 0.35, 0.5, 0.65 and
        // 0.8. Even a step of 0.17 keeps the outer ones, at 0.16 and 0.84, within 0 to 1.
        text += Line(lamp + "/x", Number(0.5 + (k - 3) * step));
        text += Line(lamp + "/y", Number(y));
    }
    return text;
}

// A reading of 0 or less counts as straight and gives 1e9, which avoids dividing by zero. Readings
// above 0.5 are held there, since asin has no value past 1. At 0.45 the turn is asin(0.9), about
// 1.12 radians, and the radius about 23.5 m.
double RadiusOfCurvature(double curvature) {
    // The angle between the chords is asin(2 c); on a circle two chords of
    // length L turn through 2 asin(L / 2R).
    const double turn = std::asin(std::min(1.0, 2 * curvature));
    return turn > 0 ? settings_files::kChord / 2 / std::sin(turn / 2) : 1e9;
}

std::vector<double> CurvatureSpeedTable() {
    std::vector<double> table;
    for (int k = 0; k < kAiTableSize; ++k) {
        // Entry 0 is the straight, whose huge radius the cap below turns into 200 mph. The last
        // entry, k = 20, stands at 0.45 * 20 / 21, about 0.429: a radius of 25.4 m and 37.4 mph.
        const double radius = RadiusOfCurvature(kAiMaxCurve * k / kAiTableSize);
        const double mph = std::sqrt(kAiLateralGrip * radius) / settings_files::kMilesPerHour;
        table.push_back(std::round(std::min(200.0, mph) * 10) / 10);
    }
    return table;
}

std::vector<double> ScaledCurvatureSpeedTable(double scale) {
    std::vector<double> table = CurvatureSpeedTable();
    // The cap is needed again because a scale above 1 lifts the entries already at 200. The scale
    // works on speeds already rounded to tenths: 37.4 times 1.1 is 41.14, written as 41.1.
    for (double& v : table) v = std::round(std::min(200.0, v * scale) * 10) / 10;
    return table;
}

std::string AiParamsText(const std::string& circuit) {
    using namespace settings_files;
    const AiFit& fit = AiFitOf(circuit);
    std::string text =
        "# Computer riders: speeds (mph) for the racing line's curvature, fitted to\n"
        "# splines sampled every 5 m and to this circuit by racing them.\n";
    std::string values = "[ ";
    const std::vector<double> table = ScaledCurvatureSpeedTable(fit.curveScale);
    for (size_t k = 0; k < table.size(); ++k) values += (k ? ", " : "") + Number(table[k]);
    values += " ]";
    text += Line("ai/speed/curvature_to_speed", values);
    text += Line("ai/speed/curvature_to_speed_max_curve", Number(kAiMaxCurve));
    text += Line("ai/speed/dist_multiplier", Number(fit.distMultiplier));
    return text;
}

std::string SunParamsText(int weather, u32 seed) {
    using namespace settings_files;
    // The weather is mixed into the seed so that one circuit's sunny and cloudy files draw
    // different numbers.
    Draw draw(seed + u32(weather) * 7919u);
    std::string text = std::string("# The second sun's glow, ") + kWeatherWords[std::clamp(weather, 0, 2)] + ".\n";
    // Rain returns before any draw, so its file holds just the comment and the switch.
    if (weather == 2) return text + Line("sun2/on", "off");
    const bool sunny = weather == 0;
    text += Line("sun2/on", "on");
    text += Line("sun2/glow/segments", "20");
    // A warm haze low over the horizon below the sun, wider than high.
    text += Line("sun2/glow/width", Number(draw.Between(1.0, 1.4)));
    text += Line("sun2/glow/height", Number(draw.Between(0.5, 0.7)));
    text += Line("sun2/glow/rotate", Number(draw.Between(-0.8, -0.3)));
    text += Line("sun2/glow/center_r", std::to_string(sunny ? 150 : 110));
    text += Line("sun2/glow/center_g", std::to_string(sunny ? 130 : 110));
    text += Line("sun2/glow/center_b", std::to_string(sunny ? 100 : 110));
    text += Line("sun2/glow/center_a", std::to_string(sunny ? 200 : 110));
    // Cut to a whole number because the lint takes this variable as an integer.
    text += Line("sun2/glow/end_r", std::to_string(int(draw.Between(90, 130))));
    text += Line("sun2/glow/end_g", std::to_string(sunny ? 11 : 40));
    text += Line("sun2/fovadjust", "0.3");
    text += Line("sun2/fov_mod", "0");
    text += Line("sun2/height", Number(draw.Between(-0.1, 0.1)));
    text += Line("sun2/fade_speed", Number(sunny ? 0.2 : 0.1));
    return text;
}

}  // namespace Circuit
