// Helpers shared by the physics tests: log capture, switches the tests
// control, and bodies set up by hand.
#pragma once

#include <string>

#include "physics/physics_host.h"
#include "physics/rigid_body.h"
#include "tests/support/log_capture.h"

namespace physics_test {

using TestSupport::LogCapture;

// The race's two switches, set by the test, restored afterwards.
class Switches {
public:
    Switches() {
        NoCollisions() = false;
        Turbo() = false;
        PhysicsHost::switches = {[] { return NoCollisions(); }, [] { return Turbo(); }};
    }
    ~Switches() { PhysicsHost::UseRaceSettings(); }
    static bool& NoCollisions() {
        static bool on = false;
        return on;
    }
    static bool& Turbo() {
        static bool on = false;
        return on;
    }
};

constexpr f32 kSubStep = 1.0f / 120.0f;

}  // namespace physics_test
