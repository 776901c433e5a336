// The settings files of a generated circuit, in the settings syntax
// ("name = value" lines, "#" comments): the start lights' halo positions
// ("startlights.params"), the computer riders' curvature-to-speed table
// (".aiparams") and the second sun's glow for each weather
// ("-sunny.sunparams", "-cloudy.sunparams", "-rainy.sunparams").
#pragma once

#include <string>
#include <vector>

#include "core/types.h"

namespace Circuit {

// The weather words of the sun parameter files, by "game/weather".
constexpr const char* kWeatherWords[3] = {"sunny", "cloudy", "rainy"};

// Five lamps in a row across the start-lights picture.
std::string StartLightsText(u32 seed);

// The curvature-to-speed table for our splines: the computer riders read
// the curvature of the racing line over chords of 25 m either side (five
// samples of 5 m), half the sine of the angle between the chords; the
// table gives, at curvatures 0 to kAiMaxCurve in kAiTableSize steps, the
// speed in miles per hour of a bike leaning into that radius with
// kAiLateralGrip of sideways grip, never above 200.
constexpr int kAiTableSize = 21;
constexpr double kAiMaxCurve = 0.45;
constexpr double kAiLateralGrip = 11.0;  // m/s^2
std::vector<double> CurvatureSpeedTable();
// The table times scale (never above 200), rounded to tenths as written.
std::vector<double> ScaledCurvatureSpeedTable(double scale);
// The radius (metres) that a curvature reading means on our 5 m spacing.
double RadiusOfCurvature(double curvature);
// The circuit's ".aiparams": its fitted table, max curve and braking
// allowance (ai_fits.h).
std::string AiParamsText(const std::string& circuit);

// weather 0 sunny, 1 cloudy, 2 rainy (the glow is off in the rain).
std::string SunParamsText(int weather, u32 seed);

}  // namespace Circuit
