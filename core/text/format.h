// The printf-style formatter every module formats its text through, so values
// print the same in the log, the console and the settings dump.
//
// It works on UTF-8: literal text and strings are walked by code point,
// widths and string precisions count code points. A byte that is no UTF-8 (a
// stray continuation byte, a sequence that breaks off, an overlong zero)
// prints as one "?" and formatting goes on after it.
//
// Directives: "%%" prints "%". Otherwise
//   % [(inner...)] [flags] [width] [.precision] [length] conversion
//   flags      "-" left-align, "+" sign, " " blank for the sign, "#" prefix
//              ("0x" for x, X and p; "0" for o), "0" pad with zeros after the
//              sign and prefix
//   width      digits or "*" (an int argument; negative means "-")
//   precision  digits or "*" (an int argument; negative means 0): the minimum
//              digits of an integer, the fraction digits of a float, the most
//              code points of a string
//   length     "h" 16-bit, "l" long, "ll" or "L" long long (and long double
//              for the float conversions)
//   d i D      signed integer        u U   unsigned integer
//   x X        hexadecimal           o     octal            p  pointer (hex)
//   c          one code point (an unsigned argument), encoded in UTF-8
//   s          a string (null prints "(null)")
//   S          a text identifier (u32) looked up through Text::Lookup
//   n          stores the characters written so far through an int*
//   e E f g G  a double, always as fixed point: "NaN"; the sign; "Inf"; the
//              integer part; then, when the precision is positive (without a
//              precision: 8 minus the number of integer digits), "." and that
//              many digits, each taken by multiplying the remaining fraction by
//              10 and truncating, the last one rounded, every digit clamped to
//              0..9 so nothing carries (0.96 at precision 1 prints "0.9")
//   anything else prints nothing.
//
// Localised texts: "%(%d%s)s" formats each inner directive (its "%" optional,
// at most 4 of them) with the next arguments into a slot of its own (cut at
// 127 bytes on a code-point boundary), then prints the string argument that
// follows them, in which "%1" to "%4" print slots 1 to 4 (an empty or missing
// slot prints nothing), "%%" prints "%" and "%" with any other character prints
// nothing. Example: Sprintf(buf, n, "%(%d)S", laps, textId).
#pragma once

#include <cstdarg>

#include "core/types.h"

namespace Format {

// Formats into out, which holds size bytes. The output is cut at size - 1
// bytes on a code-point boundary and always zero-ended when size > 0 (nothing
// is written when size is 0). Returns the number of characters (code points)
// written.
i32 Sprintf(char* out, size_t size, const char* format, ...);
i32 VSprintf(char* out, size_t size, const char* format, va_list args);

}  // namespace Format
