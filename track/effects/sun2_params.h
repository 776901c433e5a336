// The second sun's per-circuit parameters: "tracks/ID/ID-WEATHER.sunparams"
// (WEATHER "sunny", "cloudy" or "rainy"), a settings file of "sun2/" lines.
#pragma once

namespace Sun2 {

// Applies the circuit's file for the weather (0 sunny, 1 cloudy, 2 rainy;
// anything else is taken as sunny) as settings, not marked modified. A
// circuit without the file keeps the variables as they are.
void LoadParams(const char* circuit, int weather);

}  // namespace Sun2
