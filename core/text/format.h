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
//   e E f g G  a double, always as fixed point: "NaN"; the sign; "Inf"; the
//              integer part; then, when the precision is positive (without a
//              precision: 8 minus the number of integer digits), "." and that
//              many digits, each taken by multiplying the remaining fraction by
//              10 and truncating, the last one rounded, every digit clamped to
//              0..9 so nothing carries (0.96 at precision 1 prints "0.9")
//   anything else prints nothing.
//
// Arguments: the formatter is told how many arguments it was given and of
// which kind (Sprintf's template records them), because formats also come
// from files (a localised text shown in an alert). A directive that wants an
// argument beyond those given, or one of another kind (a string for "%d", a
// number for "%s"), prints its own text instead, as plain text, and uses up
// the arguments it would have taken. Integers of any width and signedness
// suit d i u x X o c S and "*"; floating-point values suit e E f g G;
// strings (char pointers) suit s; any pointer suits p. "%n" is not
// supported: it prints as plain text and never writes through an argument.
//
// Localised texts: "%(%d%s)s" formats each inner directive (its "%" optional,
// at most 4 of them) with the next arguments into a slot of its own (cut at
// 127 bytes on a code-point boundary), then prints the string argument that
// follows them, in which "%1" to "%4" print slots 1 to 4 (an empty or missing
// slot prints nothing), "%%" prints "%" and "%" with any other character prints
// nothing. Example: Sprintf(buf, n, "%(%d)S", laps, textId).
#pragma once

#include <cstddef>
#include <type_traits>

#include "core/types.h"

namespace Format {

// One argument, as the formatter sees it: its kind and its value.
struct Arg {
    enum Kind : u8 { kNone, kSigned, kUnsigned, kFloat, kString, kPointer };

    Kind kind = kNone;
    u8 bits = 0;  // integers: their width as passed (at least 32, as C promotes them)
    union {
        i64 i;
        u64 u;
        f64 f;
        const char* s;
        const void* p;
    };

    constexpr Arg() : u(0) {}
    template <typename T>
        requires std::is_integral_v<T>
    constexpr Arg(T v)  // NOLINT: every argument converts implicitly
        : kind(std::is_signed_v<T> ? kSigned : kUnsigned), bits(sizeof(T) > 4 ? 64 : 32), u(0) {
        if constexpr (std::is_signed_v<T>) {
            i = i64(v);
        } else {
            u = u64(v);
        }
    }
    template <typename T>
        requires std::is_enum_v<T>
    constexpr Arg(T v) : Arg(std::underlying_type_t<T>(v)) {}  // NOLINT
    constexpr Arg(f64 v) : kind(kFloat), f(v) {}                 // NOLINT
    constexpr Arg(f32 v) : kind(kFloat), f(f64(v)) {}            // NOLINT
    constexpr Arg(long double v) : kind(kFloat), f(f64(v)) {}    // NOLINT
    constexpr Arg(const char* v) : kind(kString), s(v) {}        // NOLINT
    constexpr Arg(char* v) : kind(kString), s(v) {}              // NOLINT
    constexpr Arg(std::nullptr_t) : kind(kString), s(nullptr) {}  // NOLINT
    template <typename T>
    constexpr Arg(T* v) : kind(kPointer), p(v) {}  // NOLINT
};

// Formats into out, which holds size bytes, with count arguments. The output
// is cut at size - 1 bytes on a code-point boundary and always zero-ended
// when size > 0 (nothing is written when size is 0). Returns the number of
// characters (code points) written.
i32 VSprintf(char* out, size_t size, const char* format, const Arg* args, size_t count);

template <typename... T>
i32 Sprintf(char* out, size_t size, const char* format, const T&... args) {
    const Arg list[] = {Arg(args)..., Arg()};
    return VSprintf(out, size, format, list, sizeof...(T));
}

}  // namespace Format
