// The base of every tweak variable: its path, flags and registration, the
// text entry point and the float text.
#include "core/tweak/tweak_var.h"

#include "core/text/format.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

TweakName TweakName::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text;
    if (length > 0) {
        text.resize(static_cast<size_t>(length));
        std::vsnprintf(text.data(), text.size() + 1, format, again);
    }
    va_end(again);
    return TweakName(std::move(text));
}

TweakVar::TweakVar(TweakName name) {
    if (name.m_owns) {
        m_ownedName = std::move(name.m_owned);
        m_name = m_ownedName.c_str();
    } else {
        m_name = name.m_text;
    }
    if (!m_name) return;
    m_nameLength = std::strlen(m_name);
    TweakRegistry::Add(this);
}

TweakVar::~TweakVar() {
    if (m_name) TweakRegistry::Remove(this);
}

void TweakVar::RangeString(char* buffer, size_t size) const {
    if (size > 0) buffer[0] = '\0';
}

std::string TweakVar::Text() const {
    char buffer[kTextSize];
    ToString(buffer, sizeof buffer);
    return buffer;
}

std::string TweakVar::RangeText() const {
    char buffer[kTextSize];
    RangeString(buffer, sizeof buffer);
    return buffer;
}

void TweakVar::SetFromText(const char* text, bool modified) {
    if (IsLocked() || !text) return;
    const char* marker = std::strstr(text, "#!");
    f32 factor = 0.0f;
    const char* from = nullptr;
    const char* to = nullptr;
    if (marker && ParseBlend(marker, &factor, &from, &to)) {
        Set(factor, from, to);
    } else {
        Set(0.0f, text, text);
    }
    if (modified) flags |= kModified;
}

void TweakVar::FormatFloat(f32 value, char* buffer, size_t size) {
    if (size == 0) return;
    char text[384];  // the longest finite float is 48 characters
    size_t length;
    if (std::isfinite(value)) {
        // The shortest fixed-point digits that read back as this very float,
        // so a value saved and loaded again never changes (0.9 prints "0.9",
        // not "0.8999999"). Fixed point, because the vector and array kinds
        // read numbers made of digits, "-" and "." only.
        if (value == 0.0f) value = 0.0f;  // no "-0"
        const std::to_chars_result r = std::to_chars(text, text + sizeof text - 3, value, std::chars_format::fixed);
        length = size_t(r.ptr - text);
        if (!std::memchr(text, '.', length)) {
            text[length++] = '.';
            text[length++] = '0';
        }
    } else {
        length = size_t(Format::Sprintf(text, sizeof text, "%f", static_cast<f64>(value)));
    }
    if (length >= size) length = size - 1;
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
}
