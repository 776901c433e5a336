// Helpers shared by the physics tests: log capture, switches the tests
// control, and bodies set up by hand.
#pragma once

#include <string>

#include "core/shell/log.h"
#include "physics/physics_host.h"
#include "physics/rigid_body.h"

namespace physics_test {

// Collects the log's lines while it lives.
class LogCapture {
public:
    LogCapture() {
        Text().clear();
        Log::SetLineHook([](const char* line) { Text() += line; });
    }
    ~LogCapture() { Log::SetLineHook(nullptr); }
    static std::string& Text() {
        static std::string text;
        return text;
    }
};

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
