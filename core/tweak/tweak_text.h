// Small text helpers shared by the tweak variable kinds: bounded appending,
// number parsing that never overflows, and saturating conversions.
#pragma once

#include <cstddef>
#include <cstring>

#include "core/types.h"

namespace TweakText {

// Appends to a fixed buffer, cutting what does not fit; always terminated.
class Out {
public:
    Out(char* buffer, size_t size) : m_buffer(buffer), m_size(size) {
        if (m_size > 0) m_buffer[0] = '\0';
    }
    void Add(const char* text) { Add(text, std::strlen(text)); }
    void Add(const char* text, size_t length) {
        if (m_size == 0) return;
        const size_t room = m_size - 1 - m_length;
        if (length > room) length = room;
        std::memcpy(m_buffer + m_length, text, length);
        m_length += length;
        m_buffer[m_length] = '\0';
    }
    void AddFloat(f32 value);

private:
    char* m_buffer;
    size_t m_size;
    size_t m_length = 0;
};

// atoi that saturates to the i32 range instead of overflowing.
i32 ParseInt(const char* text);
// atof; end (when given) receives the first character after the number,
// text itself when there is none.
f64 ParseFloat(const char* text, const char** end = nullptr);
// Conversions that saturate out-of-range values (NaN stays NaN for floats).
f32 ToF32(f64 value);
i32 ToI32(f64 value);  // truncates toward zero; NaN gives 0
// A finite float: infinities and values beyond the float range become the
// largest float of their sign, NaN becomes 0.
f32 ToFiniteF32(f64 value);
// value limited to lo..hi; lo wins when lo > hi; NaN gives lo.
f64 Clamp(f64 value, f64 lo, f64 hi);

}  // namespace TweakText
