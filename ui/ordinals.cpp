/*
 * Maps place numbers onto consecutive text ids, falling back to digits in one static buffer.
 */
#include "ui/ordinals.h"

#include <cstdio>

#include "core/text/text.h"
#include "core/text/text_ids.h"

namespace LocalisedText {

const char* FromIndex(i32 n) {
    if (n >= 1 && n <= i32(TextIds::kOrdinalCount)) return Text::Lookup(TextIds::kOrdinalFirst + u32(n - 1));
    // The next number without an ordinal overwrites this text.
    static char digits[16];
    std::snprintf(digits, sizeof digits, "%d", int(n));
    return digits;
}

}  // namespace LocalisedText
