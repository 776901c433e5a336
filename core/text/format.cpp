#include "core/text/format.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/text/text.h"
#include "core/text/utf8.h"

namespace Format {

namespace {

enum : u32 {
    kMinus = 1,
    kPlus = 2,
    kBlank = 4,
    kHash = 8,
    kZero = 16,
    kShort = 32,
    kLong = 64,
    kLongDouble = 128,
    kLongLong = 256,
};

constexpr int kMaxSlots = 4;
constexpr size_t kSlotSize = 128;
// Widths and precisions beyond any buffer are clamped so the arithmetic on
// them cannot overflow.
constexpr i32 kMaxCount = 100000000;

// A bounded output: bytes beyond cap are dropped, and once one code point did
// not fit nothing more is written, so the output stays a clean prefix.
struct Sink {
    char* buf;
    size_t cap;  // usable bytes, the terminator excluded
    size_t len = 0;
    i32 count = 0;  // code points written
    bool full = false;

    bool Put(u32 c) {
        if (full) return false;
        if (c < 0x80) {
            if (len >= cap) {
                full = true;
                return false;
            }
            buf[len++] = static_cast<char>(c);
        } else {
            char tmp[8];
            const u32 n = Utf8::Encode(tmp, c);
            if (len + n > cap) {
                full = true;
                return false;
            }
            std::memcpy(buf + len, tmp, n);
            len += n;
        }
        ++count;
        return true;
    }

    // s holds n ASCII bytes.
    void PutAscii(const char* s, size_t n) {
        if (full || n == 0) return;
        size_t room = cap - len;
        if (n > room) {
            n = room;
            full = true;
        }
        std::memcpy(buf + len, s, n);
        len += n;
        count += static_cast<i32>(n);
    }

    void Repeat(char c, i64 n) {
        while (n > 0 && !full) {
            const size_t room = cap - len;
            if (room == 0) {
                full = true;
                return;
            }
            const size_t k = static_cast<size_t>(n) < room ? static_cast<size_t>(n) : room;
            std::memset(buf + len, c, k);
            len += k;
            count += static_cast<i32>(k);
            n -= static_cast<i64>(k);
        }
    }
};

// The arguments a format is given, used up from the front.
struct Args {
    const Arg* list;
    size_t count;
    size_t next = 0;

    // The next argument when there is one of a kind that suits; null
    // otherwise. Either way the argument is used up.
    const Arg* Take(bool (*suits)(Arg::Kind)) {
        if (next >= count) return nullptr;
        const Arg* a = &list[next++];
        return suits(a->kind) ? a : nullptr;
    }
};

bool IsInteger(Arg::Kind k) { return k == Arg::kSigned || k == Arg::kUnsigned; }
bool IsFloat(Arg::Kind k) { return k == Arg::kFloat; }
bool IsString(Arg::Kind k) { return k == Arg::kString; }
bool IsPointer(Arg::Kind k) { return k == Arg::kPointer || k == Arg::kString; }

struct Directive {
    u32 flags = 0;
    i32 width = 0;
    i32 precision = -1;
};

struct Slots {
    char text[kMaxSlots][kSlotSize];
    int used = 0;
};

// The code point at p as the formatter prints it; p moves past it. A byte
// that is no UTF-8 (a continuation byte without its lead, a lead byte whose
// sequence breaks off, a zero spelt in more than one byte) prints as one "?"
// and the walk goes on after it, so nothing after it is lost.
u32 NextShown(const char*& p) {
    if ((static_cast<u8>(*p) & 0xC0) == 0x80) {
        ++p;
        return '?';
    }
    const char* start = p;
    const u32 c = Utf8::Next(p);
    return c == 0 && p != start ? '?' : c;
}

// Writes prefix and body padded to the directive's width. total is the number
// of code points prefix and body write together.
template <typename Body>
void Padded(Sink& out, const Directive& d, i64 total, const char* prefix, size_t prefixLen, Body body) {
    const i64 gap = d.width > total ? d.width - total : 0;
    const bool left = (d.flags & kMinus) != 0;
    const bool zero = !left && (d.flags & kZero) != 0;
    if (!left && !zero) out.Repeat(' ', gap);
    out.PutAscii(prefix, prefixLen);
    if (zero) out.Repeat('0', gap);
    body();
    if (left) out.Repeat(' ', gap);
}

// An integer argument read as signed: at its own width ("h" cuts it to 16
// bits), so 0xFFFFFFFFu prints as -1 through "%d" as printf would.
i64 AsSigned(const Arg& a, u32 flags) {
    i64 v = a.bits > 32 ? a.i : (a.kind == Arg::kSigned ? a.i : i64(i32(u32(a.u))));
    if (flags & kShort) v = i16(v);
    return v;
}

// The same read as unsigned: -1 passed as an int prints as 4294967295.
u64 AsUnsigned(const Arg& a, u32 flags) {
    u64 v = a.bits > 32 ? a.u : u64(u32(a.u));
    if (flags & kShort) v = u16(v);
    return v;
}

// Sign character for a value, or 0.
char SignOf(bool negative, u32 flags) {
    if (negative) return '-';
    if (flags & kPlus) return '+';
    if (flags & kBlank) return ' ';
    return 0;
}

void EmitInteger(Sink& out, const Directive& d, u64 magnitude, char sign, u32 base, bool upper) {
    const char* digitSet = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char rev[24];
    int nd = 0;
    do {
        rev[nd++] = digitSet[magnitude % base];
        magnitude /= base;
    } while (magnitude);
    char digits[24];
    for (int i = 0; i < nd; ++i) digits[i] = rev[nd - 1 - i];

    char prefix[3];
    size_t np = 0;
    if (sign) prefix[np++] = sign;
    if (d.flags & kHash) {
        if (base == 16) {
            prefix[np++] = '0';
            prefix[np++] = 'x';
        } else if (base == 8) {
            prefix[np++] = '0';
        }
    }
    const i64 zeros = d.precision > nd ? d.precision - nd : 0;
    Padded(out, d, static_cast<i64>(np) + zeros + nd, prefix, np, [&] {
        out.Repeat('0', zeros);
        out.PutAscii(digits, static_cast<size_t>(nd));
    });
}

// Decimal digits of an integral, non-negative double into buf (at least 310
// bytes); returns their number. Exact for every finite double.
int IntegerDigits(double v, char* buf) {
    if (v < 18446744073709551616.0) {
        u64 n = static_cast<u64>(v);
        char rev[20];
        int nd = 0;
        do {
            rev[nd++] = static_cast<char>('0' + n % 10);
            n /= 10;
        } while (n);
        for (int i = 0; i < nd; ++i) buf[i] = rev[nd - 1 - i];
        return nd;
    }
    // v = mantissa * 2^shift with a 53-bit mantissa: multiply out in base 1e9.
    int exp = 0;
    const double m = std::frexp(v, &exp);
    u64 mantissa = static_cast<u64>(std::ldexp(m, 53));
    int shift = exp - 53;
    constexpr u32 kBase = 1000000000;
    u32 limbs[40];
    int nl = 0;
    while (mantissa) {
        limbs[nl++] = static_cast<u32>(mantissa % kBase);
        mantissa /= kBase;
    }
    while (shift > 0) {
        const int s = shift < 29 ? shift : 29;
        u64 carry = 0;
        for (int i = 0; i < nl; ++i) {
            const u64 t = (static_cast<u64>(limbs[i]) << s) + carry;
            limbs[i] = static_cast<u32>(t % kBase);
            carry = t / kBase;
        }
        while (carry) {
            limbs[nl++] = static_cast<u32>(carry % kBase);
            carry /= kBase;
        }
        shift -= s;
    }
    int n = 0;
    u32 top = limbs[nl - 1];
    char rev[10];
    int nt = 0;
    do {
        rev[nt++] = static_cast<char>('0' + top % 10);
        top /= 10;
    } while (top);
    while (nt) buf[n++] = rev[--nt];
    for (int i = nl - 2; i >= 0; --i) {
        u32 limb = limbs[i];
        for (int k = 8; k >= 0; --k) {
            buf[n + k] = static_cast<char>('0' + limb % 10);
            limb /= 10;
        }
        n += 9;
    }
    return n;
}

void EmitFloat(Sink& out, const Directive& d, double x) {
    if (std::isnan(x)) {
        Padded(out, d, 3, "", 0, [&] { out.PutAscii("NaN", 3); });
        return;
    }
    const bool negative = x < 0;
    if (negative) x = -x;
    const char sign = SignOf(negative, d.flags);
    const size_t np = sign ? 1 : 0;
    if (std::isinf(x)) {
        Padded(out, d, static_cast<i64>(np) + 3, &sign, np, [&] { out.PutAscii("Inf", 3); });
        return;
    }
    const double whole = std::floor(x);
    double fraction = x - whole;
    char intDigits[320];
    const int ni = IntegerDigits(whole, intDigits);
    const i64 precision = d.precision >= 0 ? d.precision : 8 - ni;
    const i64 total = static_cast<i64>(np) + ni + (precision > 0 ? 1 + precision : 0);
    Padded(out, d, total, &sign, np, [&] {
        out.PutAscii(intDigits, static_cast<size_t>(ni));
        if (precision <= 0) return;
        out.Put('.');
        // Each digit is truncated, the last one rounded, and all are clamped
        // instead of carried: 0.96 at one digit prints 0.9, not 1.0.
        for (i64 i = 0; i < precision && !out.full; ++i) {
            const double t = fraction * 10.0;
            const double digit = i + 1 == precision ? std::floor(t + 0.5) : std::floor(t);
            fraction = t - std::floor(t);
            const int c = digit < 0 ? 0 : (digit > 9 ? 9 : static_cast<int>(digit));
            out.Put(static_cast<u32>('0' + c));
        }
    });
}

// Copies a string by code point, at most maxCount of them, filling the
// placeholders from slots when there are any. With out null it only counts.
// Returns the code points written.
i64 EmitText(Sink* out, const char* s, const Slots* slots, i64 maxCount) {
    i64 n = 0;
    auto put = [&](u32 c) {
        if (n >= maxCount) return false;
        if (out && !out->Put(c)) return false;
        ++n;
        return true;
    };
    while (*s) {
        const u32 c = NextShown(s);
        if (slots && c == '%') {
            if (*s == 0) break;
            const u32 k = NextShown(s);
            if (k == '%') {
                if (!put('%')) break;
            } else if (k >= '1' && k <= '4' && static_cast<int>(k - '1') < slots->used) {
                const char* t = slots->text[k - '1'];
                while (*t)
                    if (!put(NextShown(t))) return n;
            }
            continue;
        }
        if (!put(c)) break;
    }
    return n;
}

i32 ReadCount(const char*& f) {
    i32 v = 0;
    while (*f >= '0' && *f <= '9') {
        v = v * 10 + (*f - '0');
        if (v > kMaxCount) v = kMaxCount;
        ++f;
    }
    return v;
}

i32 ClampCount(i64 v) { return v > kMaxCount ? kMaxCount : static_cast<i32>(v); }

// Writes the bytes from..to of the format as they stand (code point by code
// point, so malformed bytes still print as "?").
void PutPlain(Sink& out, const char* from, const char* to) {
    while (from < to && *from && !out.full) out.Put(NextShown(from));
}

// Formats one directive; f points just past its "%" (an inner directive of a
// "(" list may have none) and is left past the directive. start is where
// the directive's text begins (its "%"), which a directive without suitable
// arguments prints instead. Inner directives take no "(" list of their own
// and never consume the closing ")".
void FormatDirective(Sink& out, const char*& f, Args& args, bool inner, const char* start) {
    Slots slots;
    const Slots* withSlots = nullptr;
    bool ok = true;  // every argument the directive took suits it
    if (!inner && *f == '(') {
        ++f;
        while (*f && *f != ')') {
            const char* innerStart = f;
            if (*f == '%') {
                ++f;
                if (*f == 0 || *f == ')') break;
            }
            // Past four slots the directives still take their arguments, so
            // those after the list stay in step; their text is dropped.
            char discard[kSlotSize];
            char* target = slots.used < kMaxSlots ? slots.text[slots.used] : discard;
            Sink slot{target, kSlotSize - 1};
            const char* before = f;
            FormatDirective(slot, f, args, true, innerStart);
            target[slot.len] = 0;
            if (slots.used < kMaxSlots) ++slots.used;
            if (f == before) break;
        }
        if (*f == ')') ++f;
        withSlots = &slots;
    }

    Directive d;
    for (bool more = true; more;) {
        switch (*f) {
            case '-': d.flags |= kMinus; break;
            case '+': d.flags |= kPlus; break;
            case ' ': d.flags |= kBlank; break;
            case '#': d.flags |= kHash; break;
            case '0': d.flags |= kZero; break;
            default: more = false; continue;
        }
        ++f;
    }
    if (*f == '*') {
        ++f;
        if (const Arg* a = args.Take(IsInteger)) {
            const i64 w = AsSigned(*a, 0);
            if (w < 0) {
                d.flags |= kMinus;
                d.width = w == INT64_MIN ? kMaxCount : ClampCount(-w);
            } else {
                d.width = ClampCount(w);
            }
        } else {
            ok = false;
        }
    } else {
        d.width = ReadCount(f);
    }
    if (*f == '.') {
        ++f;
        if (*f == '*') {
            ++f;
            if (const Arg* a = args.Take(IsInteger)) {
                const i64 p = AsSigned(*a, 0);
                d.precision = p < 0 ? 0 : ClampCount(p);
            } else {
                ok = false;
            }
        } else {
            d.precision = ReadCount(f);
        }
    }
    for (bool more = true; more;) {
        switch (*f) {
            case 'h': d.flags |= kShort; break;
            case 'l': d.flags |= (d.flags & kLong) ? kLongLong : kLong; break;
            case 'L': d.flags |= kLongDouble | kLongLong; break;
            default: more = false; continue;
        }
        ++f;
    }

    if (*f == 0 || (inner && *f == ')')) return;
    const u32 conversion = Utf8::Next(f);
    // The argument of the conversion, when it takes one and it suits.
    const Arg* a = nullptr;
    switch (conversion) {
        case 'd': case 'i': case 'D': case 'u': case 'U': case 'x': case 'X': case 'o': case 'c': case 'S':
            a = args.Take(IsInteger);
            break;
        case 'e': case 'E': case 'f': case 'g': case 'G': a = args.Take(IsFloat); break;
        case 's': a = args.Take(IsString); break;
        case 'p': a = args.Take(IsPointer); break;
        case 'n': ok = false; break;  // never writes through an argument
        default: return;              // an unknown conversion prints nothing
    }
    if (!a || !ok) {
        PutPlain(out, start, f);
        return;
    }
    switch (conversion) {
        case 'd':
        case 'i':
        case 'D': {
            const i64 v = AsSigned(*a, d.flags);
            const u64 magnitude = v < 0 ? 0 - static_cast<u64>(v) : static_cast<u64>(v);
            EmitInteger(out, d, magnitude, SignOf(v < 0, d.flags), 10, false);
            break;
        }
        case 'u':
        case 'U': EmitInteger(out, d, AsUnsigned(*a, d.flags), 0, 10, false); break;
        case 'x': EmitInteger(out, d, AsUnsigned(*a, d.flags), 0, 16, false); break;
        case 'X': EmitInteger(out, d, AsUnsigned(*a, d.flags), 0, 16, true); break;
        case 'o': EmitInteger(out, d, AsUnsigned(*a, d.flags), 0, 8, false); break;
        case 'p': EmitInteger(out, d, reinterpret_cast<std::uintptr_t>(a->p), 0, 16, false); break;
        case 'e':
        case 'E':
        case 'f':
        case 'g':
        case 'G': EmitFloat(out, d, a->f); break;
        case 'c': {
            const u32 c = u32(AsUnsigned(*a, d.flags));
            Padded(out, d, 1, "", 0, [&] { out.Put(c); });
            break;
        }
        case 's':
        case 'S': {
            const char* s;
            if (conversion == 's') {
                s = a->s ? a->s : "(null)";
            } else {
                s = Text::Lookup(u32(AsUnsigned(*a, 0)));
                if (!s) s = "";
            }
            const i64 maxCount = d.precision >= 0 ? d.precision : INT64_MAX;
            const i64 total = d.width > 0 ? EmitText(nullptr, s, withSlots, maxCount) : 0;
            Padded(out, d, total, "", 0, [&] { EmitText(&out, s, withSlots, maxCount); });
            break;
        }
        default: break;
    }
}

}  // namespace

i32 VSprintf(char* out, size_t size, const char* format, const Arg* args, size_t count) {
    if (!out || size == 0) return 0;
    Sink sink{out, size - 1};
    if (format) {
        Args a{args, args ? count : 0};
        const char* f = format;
        while (*f && !sink.full) {
            if (*f == '%') {
                const char* start = f;
                ++f;
                if (*f == '%') {
                    sink.Put('%');
                    ++f;
                } else {
                    FormatDirective(sink, f, a, false, start);
                }
            } else if (static_cast<u8>(*f) < 0x80) {
                const char* run = f;
                while (*f && *f != '%' && static_cast<u8>(*f) < 0x80) ++f;
                sink.PutAscii(run, static_cast<size_t>(f - run));
            } else {
                sink.Put(NextShown(f));
            }
        }
    }
    out[sink.len] = 0;
    return sink.count;
}

}  // namespace Format
