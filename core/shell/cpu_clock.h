// The processor's clock, measured against the performance counter. The
// game's start-up report prints it and the launcher rates the machine by it;
// it needs nothing but the platform's clocks, so the launcher compiles it
// on its own.
#pragma once

#include "core/types.h"

namespace Log {

// The processor's clock in MHz, measured once against the performance
// counter and then cached; 0 when it cannot be measured. Waits for a
// measurement StartCpuMeasurement began.
f32 MeasureCpuMhz();
// Begins the measurement on a thread of its own (the start of the run), so
// that the report finds the figure ready instead of holding up the first
// frame for its waits.
void StartCpuMeasurement();

}  // namespace Log
