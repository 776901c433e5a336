// UTF-8 as the launcher's texts read it: a damaged sequence becomes "?" and
// the byte that broke it is read again as the start of the next character,
// so nothing after a damaged spot is lost.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Launcher::Utf8 {

// Decodes the character at text[*pos] and moves *pos past it. The lead byte
// gives the length by its leading one bits; each continuation byte must be
// 10xxxxxx. A continuation byte that is not (or the end of the text) ends the
// character as '?' with *pos left on that byte.
std::uint32_t DecodeOne(std::string_view text, std::size_t* pos);
// The shortest standard form of c (1 to 6 bytes).
std::string Encode(std::uint32_t c);
// The text decoded and encoded again: well-formed text for a toolkit that
// accepts nothing else. Code points beyond Unicode and surrogates, which such
// a toolkit refuses, and zeros, which would cut the text, become '?' as well.
std::string Clean(std::string_view text);

}  // namespace Launcher::Utf8
