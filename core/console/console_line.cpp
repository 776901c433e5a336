#include "core/console/console_line.h"

bool ConsoleLine::Feed(u8 byte) {
    if (complete_) {
        complete_ = false;
        length_ = 0;
        line_[0] = '\0';
    }
    if (length_ == 2 && line_[0] == kMarker) {
        // The third byte of a telnet command sequence (whatever its value,
        // option 0 included): the whole sequence goes.
        length_ = 0;
        return false;
    }
    if (byte == 0) return false;
    if (byte != '\r' && byte != '\n') {
        if (length_ < kMaxLength) line_[length_++] = byte >= 0x80 ? kMarker : char(byte);
        return false;
    }
    if (length_ == 0) return false;
    line_[length_] = '\0';
    complete_ = true;
    return true;
}

void ConsoleLine::Reset() {
    length_ = 0;
    complete_ = false;
    line_[0] = '\0';
}
