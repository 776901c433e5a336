// Assembles the bytes a console client sends into lines.
//
//   - CR or LF ends a line; an empty line is no line, so CR LF ends one.
//   - NUL bytes are dropped: telnet clients end lines with CR NUL, and a NUL
//     kept would start the next line and spoil every later command.
//   - A byte of 0x80 or above is stored as the marker 3. A telnet command
//     (IAC, a command byte, an option byte) therefore starts with the marker,
//     and when a third byte arrives after a marker at the line's start the
//     three bytes are dropped: option negotiation never reads as a command.
//   - A line holds at most kMaxLength characters; bytes beyond it are dropped
//     until the line ends.
#pragma once

#include <cstddef>

#include "core/types.h"

class ConsoleLine {
public:
    static constexpr size_t kMaxLength = 514;
    static constexpr char kMarker = 3;

    // Takes one received byte. Returns true when it completed a non-empty
    // line, which Text() holds until the next call.
    bool Feed(u8 byte);
    const char* Text() const { return line_; }
    size_t Length() const { return length_; }
    void Reset();

private:
    char line_[kMaxLength + 1] = {};
    size_t length_ = 0;
    bool complete_ = false;
};
