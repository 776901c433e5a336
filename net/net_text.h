// Text that came from another machine (riders' names, chat lines, a host's
// name in a search reply, the master server's error texts), made safe for
// one line of the log or of a box: every control character (C0, DEL, C1),
// the UTF-8 characters a reader may take for a line break (U+2028, U+2029)
// or that turn the direction of what follows or hide in it (U+061C,
// U+180E, U+200B-U+200F, U+202A-U+202E, U+2060-U+2064, U+2066-U+206F,
// U+FEFF, U+FFF9-U+FFFB), and every byte that does not begin a well-formed
// UTF-8 character, written as an escape ("\n", "\r", "\t", or "\x" and two
// hex digits a byte). Everything else is kept as it came.
#pragma once

#include "core/types.h"

namespace NetText {

// Writes the escaped text into out (size bytes, always terminated; cut at
// a whole escape when it does not fit). Returns out.
const char* Escape(const char* text, char* out, u32 size);

// An escaped copy held for the length of one statement:
//   Log::Printf("... %s\n", NetText::Escaped(name).text);
struct Escaped {
    static constexpr u32 kSize = 512;
    explicit Escaped(const char* text) { Escape(text, this->text, kSize); }
    char text[kSize];
};

}  // namespace NetText
