// The checks a loaded career record passes before the game uses it: a value
// brought into its range, a text given its terminator, each change written
// down as a note ("where: what was 42, now 9") when the caller keeps notes.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/types.h"

namespace RecordChecks {

using Notes = std::vector<std::string>;

inline void Note(Notes* notes, const char* where, const std::string& text) {
    if (!notes) return;
    notes->push_back(where && *where ? std::string(where) + ": " + text : text);
}

// Limits *value to lo..hi; true when it had to.
template <typename T>
bool Clamp(T* value, T lo, T hi, const char* where, const char* what, Notes* notes) {
    if (*value >= lo && *value <= hi) return false;
    const T fixed = *value < lo ? lo : hi;
    if (notes) {
        char line[160];
        std::snprintf(line, sizeof line, "%s was %lld, now %lld", what, static_cast<long long>(*value),
                      static_cast<long long>(fixed));
        Note(notes, where, line);
    }
    *value = fixed;
    return true;
}

// Ends a text field at its last byte when it has no terminator; true when
// it had to.
inline bool Terminate(char* field, size_t size, const char* where, const char* what, Notes* notes) {
    if (std::memchr(field, 0, size)) return false;
    field[size - 1] = 0;
    Note(notes, where, std::string(what) + " was not terminated");
    return true;
}

}  // namespace RecordChecks
