// The race information panel of the set-up screens: what the race will be,
// a line each: the circuit, its variant when one applies, the weather, the
// rider, and the race length and simulation lines of the choosers in use.
#pragma once

#include <string>
#include <vector>

#include "core/types.h"
#include "ui/colour.h"

class MenuValueItem;

namespace RaceInfoPanel {

struct Summary {
    i32 track = 0;
    i32 weather = 0;
    u32 variants = 0;  // bit 0 mirrored, bit 1 reversed
    const char* rider = nullptr;
    const MenuValueItem* raceLength = nullptr;  // null when the set-up has no race length
    const MenuValueItem* simulation = nullptr;
};

// The weather's name on a circuit (the training ground's second weather
// is its sunset).
const char* WeatherName(i32 track, i32 weather);

// The panel's lines; fakeMirrored shows the mirrored line whatever the
// variant bits.
std::vector<std::string> Lines(const Summary& summary, bool fakeMirrored);

// Draws the panel: its box ends at bottom, its lines from the box's top.
void Draw(const Summary& summary, f32 bottom, f32 alpha);

}  // namespace RaceInfoPanel
