// Numeric, vector, array and string tweak variables: their text forms and
// how they read value texts.
#include "core/tweak/tweak_kinds.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/shell/log.h"
#include "core/text/format.h"
#include "core/text/str.h"
#include "core/tweak/tweak_file.h"
#include "core/tweak/tweak_text.h"

using TweakText::Out;

namespace {

// A "(min, max)" clause in the text gives a new range; without the comma
// the range stays. Returns false when there is no complete clause.
bool FindRangeClause(const char* text, const char** minText, const char** maxText) {
    // The results point into text and nothing is copied: for "5 (0, 10)" they stand at "0, 10)"
    // and " 10)". They are set only on success, so callers may leave them uninitialized until this
    // returns true.
    const char* open = std::strchr(text, '(');
    if (!open) return false;
    const char* comma = std::strchr(open + 1, ',');
    if (!comma) return false;
    *minText = open + 1;
    *maxText = comma + 1;
    return true;
}

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Walks to the next number ("-" or a digit), stopping at "#" or the end.
const char* SkipToNumber(const char* p) {
    while (*p != '\0' && *p != '#' && !IsDigit(*p) && *p != '-') ++p;
    return p;
}

// Reads the number at p and moves past all of it, its exponent included
// ("1e39" is one number, not 1 and 39); a "-" that starts no number is
// passed over as 0.
f64 TakeNumber(const char*& p) {
    const char* end = p;
    const f64 v = TweakText::ParseFloat(p, &end);
    // Moves on by at least one character, or WalkNumbers would stay on the same "-" forever.
    // Stepping to p + 1 stays inside the text because WalkNumbers has just checked that p is not
    // at the terminator.
    p = end > p ? end : p + 1;
    return v;
}

// Walks both texts in step and calls store(i, from * (1 - blend) + to * blend)
// for each pair of numbers until either text runs out. The value is always
// finite, so that what is written reads back.
template <typename Store>
void WalkNumbers(f32 blend, const char* from, const char* to, Store store) {
    // With blend 0.25, "1 2" and "3 6" store 1.5 at index 0 and 3 at index 1. The index counts
    // pairs and has no upper limit here, so each store function must guard its own bounds.
    for (u32 i = 0;; ++i) {
        from = SkipToNumber(from);
        to = SkipToNumber(to);
        // Both sides must have a number before either is read, so the surplus of the longer list
        // is dropped.
        if (*from == '\0' || *from == '#' || *to == '\0' || *to == '#') return;
        const f64 a = TakeNumber(from);
        const f64 b = TakeNumber(to);
        // Not a * 1 + b * 0 for plain texts: an infinite b would make NaN.
        store(i, TweakText::ToFiniteF32(blend == 0.0f ? a : a * (1.0 - blend) + b * blend));
    }
}

}  // namespace

// ---------------------------------------------------------------- TweakInt

TweakInt::TweakInt(TweakName name, i32 defaultValue, i32 minValue, i32 maxValue)
    : TweakVar(std::move(name)), value(defaultValue), min(minValue), max(maxValue) {}

// The minimum is applied last, so it wins when a range clause has put min above max: 5 in (10, 0)
// becomes 0 and then 10.
i32 TweakInt::Clamp(i32 v) const {
    if (v > max) v = max;
    if (v < min) v = min;
    return v;
}

void TweakInt::ToString(char* buffer, size_t size) const {
    if (size > 0) std::snprintf(buffer, size, "%d", value);
}

void TweakInt::RangeString(char* buffer, size_t size) const {
    if (size > 0) std::snprintf(buffer, size, "(%d, %d)", min, max);
}

void TweakInt::Set(f32 blend, const char* fromText, const char* toText) {
    if (!fromText || !toText) return;
    const char* minText;
    const char* maxText;
    // The new range is stored before the value is worked out, so the clamp at the end already uses
    // it, and it stays in force for later settings.
    if (FindRangeClause(toText, &minText, &maxText)) {
        min = TweakText::ParseInt(minText);
        max = TweakText::ParseInt(maxText);
    }
    i32 v;
    if (std::strcmp(fromText, toText) == 0) {
        v = TweakText::ParseInt(fromText);
    } else {
        // An f64 holds each i32 exactly, so only the mixing can leave a fraction. From 10 to 20 at
        // blend 0.25 gives 5 + 7.5 = 12.5, cut toward zero to 12; -12.5 would give -12.
        const f64 mixed = static_cast<f64>(TweakText::ParseInt(toText)) * blend +
                          static_cast<f64>(TweakText::ParseInt(fromText)) * (1.0 - blend);
        v = TweakText::ToI32(std::trunc(mixed));
    }
    value = Clamp(v);
}

// -------------------------------------------------------------- TweakFloat

TweakFloat::TweakFloat(TweakName name, f32 defaultValue, f32 minValue, f32 maxValue)
    : TweakVar(std::move(name)), value(defaultValue), min(minValue), max(maxValue) {}

f32 TweakFloat::Clamp(f32 v) const {
    return TweakText::ToF32(TweakText::Clamp(v, min, max));
}

void TweakFloat::ToString(char* buffer, size_t size) const { FormatFloat(value, buffer, size); }

void TweakFloat::RangeString(char* buffer, size_t size) const {
    Out out(buffer, size);
    out.Add("(");
    out.AddFloat(min);
    out.Add(", ");
    out.AddFloat(max);
    out.Add(")");
}

void TweakFloat::Set(f32 blend, const char* fromText, const char* toText) {
    if (!fromText || !toText) return;
    const char* minText;
    const char* maxText;
    if (FindRangeClause(toText, &minText, &maxText)) {
        min = TweakText::ToF32(TweakText::ParseFloat(minText));
        max = TweakText::ToF32(TweakText::ParseFloat(maxText));
    }
    f64 v;
    if (std::strcmp(fromText, toText) == 0) {
        // Not from * 1 + to * 0: an infinite text would turn that into NaN.
        v = TweakText::ParseFloat(fromText);
    } else {
        // Mixed and clamped as f64 and narrowed once at the end. From 1.0 to 1.5 at blend 0.5
        // gives 1.25.
        v = TweakText::ParseFloat(toText) * blend + TweakText::ParseFloat(fromText) * (1.0 - blend);
    }
    value = TweakText::ToF32(TweakText::Clamp(v, min, max));
}

// --------------------------------------------------------------- TweakVec3

TweakVec3::TweakVec3(TweakName name, f32 x0, f32 y0, f32 z0)
    : TweakVar(std::move(name)), x(x0), y(y0), z(z0) {}

void TweakVec3::ToString(char* buffer, size_t size) const {
    Out out(buffer, size);
    out.Add("(");
    out.AddFloat(x);
    out.Add(", ");
    out.AddFloat(y);
    out.Add(", ");
    out.AddFloat(z);
    out.Add(")");
}

void TweakVec3::Set(f32 blend, const char* fromText, const char* toText) {
    if (!fromText || !toText) return;
    f32* components[3] = {&x, &y, &z};
    // Components without a number in both texts keep their old values, so "(1, 2)" changes x and y
    // and leaves z. Numbers after the third are ignored.
    WalkNumbers(blend, fromText, toText, [&](u32 i, f32 v) {
        if (i < 3) *components[i] = v;
    });
}

// --------------------------------------------------------- TweakFloatArray

TweakFloatArray::TweakFloatArray(TweakName name, f32* storage, u32 used, u32 cap, f32 minValue,
                                 f32 maxValue)
    : TweakVar(std::move(name)),
      values(storage),
      min(minValue),
      max(maxValue),
      count(storage ? (used < cap ? used : cap) : 0),
      capacity(storage ? cap : 0) {}

// The variable owns its storage here, while the constructor above works on the caller's array.
// Defaults are stored as given, without clamping, and those beyond the capacity are dropped.
TweakFloatArray::TweakFloatArray(TweakName name, u32 cap, f32 minValue, f32 maxValue,
                                 std::initializer_list<f32> defaults)
    : TweakVar(std::move(name)), values(nullptr), min(minValue), max(maxValue), count(0), capacity(cap) {
    m_owned = std::make_unique<f32[]>(cap > 0 ? cap : 1);
    values = m_owned.get();
    for (f32 v : defaults) {
        if (count >= capacity) break;
        values[count++] = v;
    }
}

f32 TweakFloatArray::Clamp(f32 v) const { return TweakText::ToF32(TweakText::Clamp(v, min, max)); }

// Replaces the whole contents, clamping each value and dropping those beyond the capacity. A
// newCount of 0 empties the array.
void TweakFloatArray::Set(const f32* newValues, u32 newCount) {
    count = 0;
    for (u32 i = 0; i < newCount && i < capacity; ++i) values[count++] = Clamp(newValues[i]);
}

void TweakFloatArray::ToString(char* buffer, size_t size) const {
    Out out(buffer, size);
    out.Add("[ ");
    // The second test keeps the reads inside the storage even if count has come to exceed the
    // capacity.
    for (u32 i = 0; i < count && i < capacity; ++i) {
        if (i > 0) out.Add(", ");
        out.AddFloat(values[i]);
    }
    if (count > 0) out.Add(" ");
    out.Add("]");
}

void TweakFloatArray::RangeString(char* buffer, size_t size) const {
    if (size > 0) {
        // The last part is the index range, so a capacity of 4 prints 0..3.
        Format::Sprintf(buffer, size, "(%f, %f, 0..%d)", static_cast<f64>(min), static_cast<f64>(max),
                      static_cast<int>(capacity) - 1);
    }
}

void TweakFloatArray::Set(f32 blend, const char* fromText, const char* toText) {
    if (!fromText || !toText) return;
    // The text replaces the array rather than merging into it: one without numbers, such as the "[
    // ]" that ToString writes for an empty array, leaves it empty. The range is not read from the
    // text.
    count = 0;
    WalkNumbers(blend, fromText, toText, [&](u32, f32 v) {
        if (count < capacity) values[count++] = TweakText::ToFiniteF32(TweakText::Clamp(v, min, max));
    });
}

// ------------------------------------------------------------- TweakString

TweakString::TweakString(TweakName name, char* storage, u32 bytes, const char* defaultText)
    : TweakVar(std::move(name)), buffer(storage), current(storage), size(storage ? bytes : 0) {
    // The default is pointed at, not copied into the storage, so it must stay valid until a
    // successful Set moves current to the buffer.
    if (defaultText) current = defaultText;
    if (!current) current = "";
}

TweakString::TweakString(TweakName name, u32 bytes, const char* defaultText)
    : TweakVar(std::move(name)), buffer(nullptr), current(""), size(bytes) {
    // At least one byte is allocated, so the terminator written below has room even when bytes is
    // 0.
    m_owned = std::make_unique<char[]>(bytes > 0 ? bytes : 1);
    buffer = m_owned.get();
    buffer[0] = '\0';
    current = buffer;
    // Goes through the same checks as a later setting, so a refused default leaves the string
    // empty.
    if (defaultText) Set(defaultText);
}

// Returns the words that end the log message in Set, or null when the text can be stored. The size
// must not be 0, since size - 1 would wrap around; Set checks that first.
const char* TweakString::Refusal(const char* text) const {
    size_t length = 0;
    // Looks only at the characters that will be kept. With a size of 8, a "#" after the seventh
    // character is cut off anyway and does not refuse the text.
    for (const char* p = text; *p && length < size - 1; ++p, ++length) {
        if (*p == '#') return "a \"#\"";
        if (*p == '\r' || *p == '\n') return "a line break";
    }
    // SplitLine skips the blanks after "=", so leading ones would be lost when the file is read
    // back.
    if (length > 0 && Str::IsBlank(text[0])) return "leading blanks";
    // "name = value\n" must fit a written line.
    if (NameLength() + 4 + length > Tweak::kWrittenLineSize - 1) return "too many characters";
    return nullptr;
}

bool TweakString::Set(const char* text) {
    if (!text || !buffer || size == 0) return false;
    if (const char* why = Refusal(text)) {
        Log::Printf("Settings: %s keeps its value: the settings file cannot hold a text with %s\n", Name(), why);
        return false;
    }
    // A text too long for the buffer is cut and still counts as set; only a refusal or missing
    // storage returns false.
    size_t length = std::strlen(text);
    if (length > size - 1) length = size - 1;
    // memmove rather than memcpy, because text may lie in this same buffer, as when the current
    // value is passed back in.
    std::memmove(buffer, text, length);
    buffer[length] = '\0';
    current = buffer;
    return true;
}

void TweakString::ToString(char* out, size_t outSize) const {
    if (outSize == 0) return;
    // The scan is bounded by size as well as by the terminator, so a longer default text that
    // current still points at is cut there.
    size_t length = 0;
    while (length < size && current[length] != '\0') ++length;
    if (length > outSize - 1) length = outSize - 1;
    std::memcpy(out, current, length);
    out[length] = '\0';
}

// Strings do not blend: the factor and the first text are ignored and the second is taken whole. A
// null one is turned away by the other Set.
void TweakString::Set(f32, const char*, const char* toText) { Set(toText); }
