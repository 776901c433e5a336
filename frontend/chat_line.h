// The line a player types to the other machines of a session, as the
// frontend's background starts it from a typed character.
#pragma once

#include <cstddef>

#include "core/types.h"

namespace ChatLine {

// Characters a line holds at most before the typed one.
constexpr size_t kMaxChars = 89;
// The line's buffer in bytes.
constexpr size_t kBytes = 256;

// Appends a typed code point to the line (ended within size bytes) as its
// UTF-8 bytes. Refuses (false, the line untouched) a space, a control code,
// a code outside Unicode, a line already kMaxChars characters long, or one
// whose buffer has no room for the bytes and the end.
bool AppendTyped(char* line, size_t size, u32 code);

// The line being typed (the chat entry's input line).
extern char input[kBytes];

}  // namespace ChatLine
