// The message compiler: turns a text source keyed by number into a message
// file ("text/<Language>.msg") the game loads as a text table.
//
// Source syntax, one entry a line (UTF-8):
//   # a comment                   (also blank lines)
//   count 1472                    the number of strings the file holds
//   809 Loading                   number, blanks, the text to the line end
// In a text "\n" is a line break, "\t" a tab, "\\" a backslash, "\s" a
// blank (for leading or trailing blanks). A number may appear once; numbers
// not given are empty strings (or the fallback's, see Merge).
//
// Output layout: count (i32), then count offsets (u32) relative to byte 4,
// then the zero-terminated strings; all values little-endian.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/types.h"

namespace Msgc {

struct Source {
    u32 count = 0;  // from the "count" line; 0 when not given
    std::map<u32, std::string> texts;
};

// Reads a source; false with "line N: why" in *error on the first mistake.
bool Parse(const std::string& text, Source* out, std::string* error);
// The language's texts, with the fallback's for the numbers it lacks; the
// larger count.
Source Merge(const Source& language, const Source& fallback);
// The number of strings the file gets: the count, or more when a text's
// number lies beyond it.
u32 StringCount(const Source& source);
// The message file's bytes.
std::vector<u8> Build(const Source& source);

// One warning ("text 653: ...") for every placeholder a text holds that its
// callers do not fill, given how many they fill (placeholdersOf(number)):
// "%3" in a text filled with two, "%s" or "%d" anywhere (texts are never
// formats), "%1" in a text that is shown as it stands.
std::vector<std::string> CheckPlaceholders(const Source& source, u32 (*placeholdersOf)(u32 number));

}  // namespace Msgc
