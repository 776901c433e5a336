// The race program's options, parsed from its command line.
#pragma once

#include <string>
#include <vector>

#include "core/types.h"

namespace RaceSim {

enum class StartKind { kGrid, kPitLane, kPractice };
enum class ControlKind { kIdle, kRide, kScript };

struct Options {
    std::string track = "circuit01_2002";  // identifier or row number
    i32 bikes = 20;                        // entrants, 1..20
    StartKind start = StartKind::kGrid;
    ControlKind controls = ControlKind::kIdle;
    std::string script;  // the control track with kScript
    f32 seconds = 60.0f;
    i32 laps = 3;
    i32 visible = -1;                 // "bike/number_visible"; -1 leaves it
    std::vector<std::string> models;  // entrants' models in turn; empty: the generated ones
    bool backwards = false;           // "game/no_backward_riders"
    std::string pngChase;    // a picture of the grid from a chase view, when named
    std::string pngCockpit;  // ... and from bike 0's cockpit
};

// Every option after the program's name; false with why on anything wrong.
bool Parse(const std::vector<std::string>& args, Options* out, std::string* why);

// The usage text.
const char* Usage();

}  // namespace RaceSim
