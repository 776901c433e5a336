// The files of a challenge's course, as bytes (little-endian; strings are
// bytes up to and including a zero byte):
//
//   "boxes"   i32 unused, i32 unused, i32 N; then N records:
//               kind name (string, one of the twelve kinds of trigger_box.h),
//               i32 P (0..16), P pairs of key and value strings,
//               centre (3 f32), half sizes (across, up, along: 3 f32),
//               axis (3 f32, horizontal and unit), i32 unused.
//   "arrows"  i32 count; then per arrow: position (3 f32), kind name
//             (string: "uturn", "down" or "360"), i32 arrow number.
//
// Every string holds at most 15 characters before its zero. The readers
// check every count and length against the bytes left and refuse the file
// (with why) on the first violation; an unknown box kind is refused too,
// since a record has no length by which to skip it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/maths/vec3.h"
#include "core/types.h"

namespace BoxFiles {

constexpr i32 kMaxParams = 16;
constexpr u32 kMaxString = 15;
constexpr u32 kStringSize = kMaxString + 1;

struct KeyValue {
    char key[kStringSize] = {};
    char value[kStringSize] = {};
};

struct BoxRecord {
    char kind[kStringSize] = {};
    i32 paramCount = 0;
    KeyValue params[kMaxParams];
    Vec3 centre;
    Vec3 half;  // across, up, along
    Vec3 axis{0, 0, 1};
    i32 spare = 0;

    // The value of the first parameter with the key; "" when none.
    const char* Param(const char* key) const;
    // Appends a parameter; false when full or a text is too long.
    bool AddParam(const char* key, const char* value);
};

struct ArrowRecord {
    Vec3 position;
    char kind[kStringSize] = {};
    i32 number = 0;
};

// Whether the name is one of the twelve box kinds.
bool KnownKind(const char* name);

bool ReadBoxes(const u8* data, size_t size, std::vector<BoxRecord>* out, std::string* why);
bool ReadArrows(const u8* data, size_t size, std::vector<ArrowRecord>* out, std::string* why);

// The writers of the same layouts (the course generator, tests). A text
// longer than kMaxString is written as it stands, for damaged test files.
std::vector<u8> WriteBoxes(const std::vector<BoxRecord>& boxes);
std::vector<u8> WriteArrows(const std::vector<ArrowRecord>& arrows);

}  // namespace BoxFiles
