// The race program's options, parsed from its command line.
#pragma once

#include <string>
#include <vector>

#include "core/types.h"

namespace RaceSim {

enum class StartKind { kGrid, kPitLane, kPractice };
enum class ControlKind { kIdle, kRide, kScript, kComputer };

struct Options {
    std::string track = "circuit01_2002";  // identifier or row number
    i32 bikes = 20;                        // entrants, 1..20
    StartKind start = StartKind::kGrid;
    // The first entrant's controls; with kComputer it is a computer rider
    // like the others.
    ControlKind controls = ControlKind::kComputer;
    std::string script;  // the control track with kScript
    // The other entrants: ridden by their computer riders, or (false) by
    // the first entrant's controls.
    bool computerOthers = true;
    // At most this long; the race ends sooner once every bike has finished.
    // 0: until then, at most kLongestRace.
    f32 seconds = 0.0f;
    i32 laps = 3;
    i32 visible = -1;                 // "bike/number_visible"; -1 leaves it
    std::vector<std::string> models;  // entrants' models in turn; empty: the generated ones
    bool backwards = false;           // "game/no_backward_riders"
    // Settings lines ("name = value") applied and locked before the race
    // loads, so that the circuit's own files do not change them.
    std::vector<std::string> settings;
    // Fit the computer riders to the track and print its row of
    // tools/circuit/ai_fits.cpp instead of racing once.
    bool fit = false;
    std::string pngChase;    // a picture of the grid from a chase view, when named
    std::string pngCockpit;  // ... and from bike 0's cockpit
    i32 traceRider = -1;              // the rider whose animation rows are printed; -1 none
};

constexpr f32 kLongestRace = 1200.0f;

// Every option after the program's name; false with why on anything wrong.
bool Parse(const std::vector<std::string>& args, Options* out, std::string* why);

// The usage text.
const char* Usage();

}  // namespace RaceSim
