// Enumeration and on/off tweak variables: values named by words with
// aliases, and a mask of the values that may be chosen. Capability checks
// clear bits of the mask so that no later setting can pick a value the
// hardware cannot do.
#include "core/text/str.h"
#include "core/tweak/tweak_kinds.h"

#include "core/tweak/tweak_text.h"

namespace {

const char* const kBoolNames[] = {"false;no;off;n;0", "true;yes;on;y;1", nullptr};


inline bool IsIdentChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

size_t IdentLength(const char* text) {
    size_t n = 0;
    while (IsIdentChar(text[n])) ++n;
    return n;
}

// True when one of the ";"-separated aliases of name equals ident (case ignored).
bool NameHasAlias(const char* name, const char* ident, size_t length) {
    const char* alias = name;
    for (;;) {
        size_t i = 0;
        while (i < length && alias[i] != '\0' && alias[i] != ';' && Str::LowerAscii(alias[i]) == Str::LowerAscii(ident[i])) ++i;
        if (i == length && (alias[i] == '\0' || alias[i] == ';')) return true;
        while (*alias != '\0' && *alias != ';') ++alias;
        if (*alias == '\0') return false;
        ++alias;
    }
}

u32 CountNames(const char* const* names) {
    u32 n = 0;
    if (names) {
        while (names[n]) ++n;
    }
    return n;
}

}  // namespace

const char* const TweakEnum::kFilterNames[] = {"none", "min", "mid", "max", nullptr};

TweakEnum::TweakEnum(TweakName name, u32 defaultIndex, const char* const* nameList, u32 allowed)
    : TweakVar(std::move(name)), index(defaultIndex), names(nameList), mask(allowed) {}

TweakEnum::TweakEnum(TweakName name, std::initializer_list<const char*> nameList, u32 defaultIndex,
                     u32 allowed)
    : TweakVar(std::move(name)), index(defaultIndex), names(nullptr), mask(allowed) {
    for (const char* n : nameList) {
        if (!n) break;
        m_ownedNames.push_back(n);
    }
    m_ownedNames.push_back(nullptr);
    names = m_ownedNames.data();
}

u32 TweakEnum::NameCount() const { return CountNames(names); }

bool TweakEnum::IsAllowed(u32 i) const {
    if (i >= 32) return mask == kAllowAll;
    return ((mask >> i) & 1u) != 0;
}

const char* TweakEnum::NameAt(u32 i) const {
    const u32 n = CountNames(names);
    return i < n ? names[i] : "";
}

u32 TweakEnum::FirstAllowedFrom(u32 start) const {
    const u32 n = CountNames(names);
    if (n == 0) return 0;
    u32 i = start < n ? start : 0;
    for (u32 k = 0; k < n; ++k) {
        if (IsAllowed(i)) return i;
        i = (i + 1 == n) ? 0 : i + 1;
    }
    return 0;
}

int TweakEnum::IndexOf(const char* text) const {
    if (!text || !names) return -1;
    const size_t length = IdentLength(text);
    if (length == 0) return -1;
    for (u32 i = 0; names[i]; ++i) {
        if (NameHasAlias(names[i], text, length)) return static_cast<int>(i);
    }
    return -1;
}

void TweakEnum::ToString(char* buffer, size_t size) const {
    TweakText::Out out(buffer, size);
    const char* name = NameAt(index);
    size_t length = 0;
    while (name[length] != '\0' && name[length] != ';') ++length;
    out.Add(name, length);
}

void TweakEnum::RangeString(char* buffer, size_t size) const {
    TweakText::Out out(buffer, size);
    out.Add("( ");
    bool first = true;
    const u32 n = CountNames(names);
    for (u32 i = 0; i < n; ++i) {
        if (!IsAllowed(i)) continue;
        if (!first) out.Add(", ");
        out.Add(names[i]);
        first = false;
    }
    out.Add(" )");
}

void TweakEnum::Set(f32, const char*, const char* toText) {
    if (!toText) return;
    const char* open = nullptr;
    for (const char* p = toText; *p; ++p) {
        if (*p == '(') {
            open = p;
            break;
        }
    }
    if (open) {
        u32 listed = 0;
        const char* p = open + 1;
        while (*p) {
            const size_t length = IdentLength(p);
            if (length == 0) {
                ++p;
                continue;
            }
            const int found = IndexOf(p);
            if (found >= 0 && found < 32) listed |= 1u << found;
            p += length;
        }
        // The list narrows what the capabilities allow and never widens it.
        // One that leaves nothing is ignored rather than clearing the mask,
        // which would leave the value outside it.
        listed &= limit;
        if (listed != 0) mask = listed;
    }
    const int found = IndexOf(toText);
    if (found >= 0) {
        index = FirstAllowedFrom(static_cast<u32>(found));
    } else if (!IsAllowed(index)) {
        // A list alone that no longer allows the value moves it on too,
        // rather than leaving it outside its mask.
        index = FirstAllowedFrom(index);
    }
}

TweakBool::TweakBool(TweakName name, bool defaultValue)
    : TweakEnum(std::move(name), defaultValue ? 1u : 0u, kBoolNames) {}
