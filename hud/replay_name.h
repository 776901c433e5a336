// The replay's default name: the watched player's name (short enough to
// stand beside the rest), the circuit and the day, e.g.
// "Kaito, Harbour Loop, 13 December". It is cut to 63 bytes without
// splitting a UTF-8 character, tail included; characters a file name
// cannot hold ('/' and control characters) become '_'; while a replay of
// that name exists the tail gets " (2)", " (3)", ...
#pragma once

#include "core/types.h"

struct Bike;

namespace ReplayUi {

constexpr u32 kNameSize = 64;

// What the name is made of; the hooks are replaced by tests.
struct NameParts {
    const char* name = "";        // the entrant's name
    const char* secondName = "";  // its short form, for a name too wide
    const char* circuit = "";
    i32 day = 1;
    const char* month = "";
    // The width of a text in the default style.
    f32 (*width)(const char* text) = nullptr;
    // Whether a replay of that name exists.
    bool (*exists)(const char* name) = nullptr;
};

// The bike the name is about: the first local player's, else the first
// bike; null in a race without bikes.
const Bike* NamedBike();
// Builds the name into out from its parts.
void BuildNameFrom(const NameParts& parts, char (&out)[kNameSize]);
// The race's name buffer built from the race (the named bike, the current
// circuit, today's date, the saved replays).
void BuildName();
// The name buffer: cleared by Reset, filled by BuildName.
extern char name[kNameSize];
void Reset();

}  // namespace ReplayUi
