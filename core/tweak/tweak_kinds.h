// The kinds of tweak variable: integer, float, enumeration, on/off, vector of
// three floats, float array and string. See core/tweak/tweak_var.h for how they are
// declared, read and set.
//
// Value texts each kind reads (the settings syntax):
//   TweakInt     "5", "5 (0, 3)"            a "(min, max)" clause sets the range
//   TweakFloat   "0.5", "1 (0, 2.5)"        same range clause
//   TweakEnum    "frontend", "pinball (attract, frontend)", "(attract)"
//                the word picks a value by any of its ";"-separated aliases
//                (case ignored); a "(...)" list sets the allowed values
//                within what the capability limits leave (a list that
//                names none of those is ignored), and a value the list
//                no longer allows moves to the next allowed one
//   TweakBool    "on", "yes", "true", "1", "y" / "off", "no", "false", "0", "n"
//   TweakVec3    "(1, 2, 3)"                missing components are kept
//   TweakFloatArray "[ 1, 2, 3 ]"           as many values as the capacity holds
//   TweakString  any text the settings file can hold as it stands: one
//                with a "#" or a line break, with leading blanks, or too
//                long for a written line is refused (logged; the value
//                stays), since it would not read back
#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include "core/tweak/tweak_var.h"

class TweakInt : public TweakVar {
public:
    // The default is stored as given, even outside the range.
    TweakInt(TweakName name, i32 defaultValue, i32 minValue, i32 maxValue);

    i32 Get() const { return value; }
    // Stores value limited to the range.
    void Set(i32 newValue) { value = Clamp(newValue); }
    // value limited to min..max; min wins when min > max.
    i32 Clamp(i32 v) const;

    void ToString(char* buffer, size_t size) const override;
    void RangeString(char* buffer, size_t size) const override;
    void Set(f32 blend, const char* fromText, const char* toText) override;

    i32 value;
    i32 min;
    i32 max;
};

class TweakFloat : public TweakVar {
public:
    // The default is stored as given, even outside the range.
    TweakFloat(TweakName name, f32 defaultValue, f32 minValue, f32 maxValue);

    f32 Get() const { return value; }
    // Stores value limited to the range (not-a-number becomes min).
    void Set(f32 newValue) { value = Clamp(newValue); }
    // value limited to min..max; min wins when min > max; NaN gives min.
    f32 Clamp(f32 v) const;

    void ToString(char* buffer, size_t size) const override;
    void RangeString(char* buffer, size_t size) const override;
    void Set(f32 blend, const char* fromText, const char* toText) override;

    f32 value;
    f32 min;
    f32 max;
};

class TweakEnum : public TweakVar {
public:
    static constexpr u32 kAllowAll = 0xFFFFFFFFu;

    // names: null-terminated array of names, each a ";"-separated list of
    // aliases; the array must outlive the variable. Bit i of mask allows
    // value i (values from 32 on are allowed only by kAllowAll).
    TweakEnum(TweakName name, u32 defaultIndex, const char* const* names, u32 mask = kAllowAll);
    // The same with names the variable keeps (the texts must be static).
    TweakEnum(TweakName name, std::initializer_list<const char*> names, u32 defaultIndex,
              u32 mask = kAllowAll);

    u32 Get() const { return index; }
    // Stores the first allowed value at or after newIndex (see FirstAllowedFrom).
    void Set(u32 newIndex) { index = FirstAllowedFrom(newIndex); }

    // First index at or after start, wrapping to 0 after the last name, that
    // the mask allows; 0 when none is.
    u32 FirstAllowedFrom(u32 start) const;
    // Index of the name one of whose aliases equals the identifier at the
    // start of text (letters without case, digits, "_"); -1 when none does.
    int IndexOf(const char* text) const;
    bool IsAllowed(u32 i) const;
    u32 NameCount() const;
    // The whole name string of value i ("true;yes;on;y;1"); "" out of range.
    const char* NameAt(u32 i) const;

    void ToString(char* buffer, size_t size) const override;
    void RangeString(char* buffer, size_t size) const override;
    void Set(f32 blend, const char* fromText, const char* toText) override;

    // The texture filter names "none", "min", "mid", "max".
    static const char* const kFilterNames[];

    u32 index;
    const char* const* names;
    u32 mask;
    // The values the capability limits leave (graphics/tweak_limits.h): they
    // only ever clear bits here, and no "(...)" list of a settings line or
    // the console allows a value outside it again.
    u32 limit = kAllowAll;

private:
    std::vector<const char*> m_ownedNames;
};

// On/off: an enumeration over "false;no;off;n;0" and "true;yes;on;y;1".
class TweakBool : public TweakEnum {
public:
    TweakBool(TweakName name, bool defaultValue);

    bool Get() const { return index != 0; }
    explicit operator bool() const { return index != 0; }
    // Off is value 0, on the first allowed value from 1.
    void Set(bool on) { index = FirstAllowedFrom(on ? 1u : 0u); }
    void Set(f32 blend, const char* fromText, const char* toText) override {
        TweakEnum::Set(blend, fromText, toText);
    }
};

class TweakVec3 : public TweakVar {
public:
    TweakVec3(TweakName name, f32 x, f32 y, f32 z);

    void Set(f32 nx, f32 ny, f32 nz) { x = nx; y = ny; z = nz; }

    void ToString(char* buffer, size_t size) const override;
    void Set(f32 blend, const char* fromText, const char* toText) override;

    f32 x;
    f32 y;
    f32 z;
};

class TweakFloatArray : public TweakVar {
public:
    // values: caller's storage of capacity floats, of which count are in use.
    TweakFloatArray(TweakName name, f32* values, u32 count, u32 capacity, f32 minValue,
                    f32 maxValue);
    // The same with storage the variable owns, filled from defaults (cut to
    // capacity).
    TweakFloatArray(TweakName name, u32 capacity, f32 minValue, f32 maxValue,
                    std::initializer_list<f32> defaults = {});

    // Copies up to capacity values, each limited to the range.
    void Set(const f32* newValues, u32 newCount);
    f32 Clamp(f32 v) const;

    void ToString(char* buffer, size_t size) const override;
    void RangeString(char* buffer, size_t size) const override;
    void Set(f32 blend, const char* fromText, const char* toText) override;

    f32* values;
    f32 min;
    f32 max;
    u32 count;
    u32 capacity;

private:
    std::unique_ptr<f32[]> m_owned;
};

class TweakString : public TweakVar {
public:
    // buffer: caller's storage of size bytes; the current text starts as the
    // buffer's contents, or as defaultText (which must outlive the variable)
    // when given.
    TweakString(TweakName name, char* buffer, u32 size, const char* defaultText = nullptr);
    // The same with a buffer of size bytes the variable owns.
    TweakString(TweakName name, u32 size, const char* defaultText);

    const char* Get() const { return current; }
    // Copies at most size - 1 bytes of text and the terminator. A text the
    // settings file could not hold (see Refusal) is refused with a log line
    // and the value stays; returns false then.
    bool Set(const char* text);
    // Why the settings file could not hold text as this variable's value
    // (a "#" would start a comment, a line break another setting, leading
    // blanks are skipped on reading, a long line is cut), or null when it can.
    const char* Refusal(const char* text) const;

    void ToString(char* buffer, size_t size) const override;
    void Set(f32 blend, const char* fromText, const char* toText) override;

    char* buffer;
    const char* current;
    u32 size;

private:
    std::unique_ptr<char[]> m_owned;
};
