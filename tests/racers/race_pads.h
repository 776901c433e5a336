// The four pads made for a racers test, with the race's start phase set;
// both are put back when it goes.
#pragma once

#include "core/input/pads.h"
#include "core/shell/app.h"
#include "platform/input/input.h"
#include "race/state/race_clock.h"

namespace RacersTest {

class RacePads {
public:
    explicit RacePads(i32 phase) : savedPhase_(RaceClock::phase) {
        App::active = 1;
        Pads::Init();
        RaceClock::phase = phase;
    }
    ~RacePads() {
        RaceClock::phase = savedPhase_;
        Pads::Shutdown();
        Plat::Input::Shutdown();
        App::active = 0;
    }
    RacePads(const RacePads&) = delete;
    RacePads& operator=(const RacePads&) = delete;

private:
    i32 savedPhase_;
};

}  // namespace RacersTest
