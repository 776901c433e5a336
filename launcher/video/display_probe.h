// What the video dialogs ask of the machine: its graphics adapters (through
// the platform's Direct3D-shaped graphics object) and its processor clock.
// Tests put fakes in its place: recording graphics objects that pose as a
// chosen card, and a clock they set.
#pragma once

#include "platform/gfx/device.h"

namespace Launcher {

class DisplayProbe {
public:
    virtual ~DisplayProbe() = default;
    // A graphics object to survey, or null when the machine has none; the
    // caller releases it.
    virtual IDirect3D9* OpenGraphics() = 0;
    // The processor's clock in MHz (0 when it cannot be measured).
    virtual float CpuMhz() = 0;
};

// This machine: OpenGL through SDL (or the card VELKOR_GFX and
// VELKOR_GFX_PROFILE name), and the clock measured once.
class SystemDisplayProbe final : public DisplayProbe {
public:
    IDirect3D9* OpenGraphics() override;
    float CpuMhz() override;
};

}  // namespace Launcher
