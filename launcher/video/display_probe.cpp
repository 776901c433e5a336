/*
 * Forwards the two machine queries to the platform's graphics object and the clock measurement.
 */
#include "launcher/video/display_probe.h"

#include "core/shell/cpu_clock.h"
#include "platform/gfx/backend.h"

namespace Launcher {

IDirect3D9* SystemDisplayProbe::OpenGraphics() { return Direct3DCreate9(D3D_SDK_VERSION); }

float SystemDisplayProbe::CpuMhz() { return Log::MeasureCpuMhz(); }

}  // namespace Launcher
