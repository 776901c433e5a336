// A growable byte array used last in, first out: images push their
// descriptions onto it and pop them back in the reverse order.
#pragma once

#include <vector>

#include "core/types.h"

class ImageByteStack {
public:
    void PushU8(u8 value) { bytes_.push_back(value); }
    // Low byte first, so the high byte is on top.
    void PushU32(u32 value) {
        for (int i = 0; i < 4; ++i) PushU8(u8(value >> (8 * i)));
    }
    // False (and *value 0) when the stack is empty.
    bool PopU8(u8* value) {
        if (bytes_.empty()) {
            *value = 0;
            return false;
        }
        *value = bytes_.back();
        bytes_.pop_back();
        return true;
    }
    bool PopU32(u32* value) {
        u32 v = 0;
        bool ok = true;
        for (int i = 3; i >= 0; --i) {
            u8 b = 0;
            ok = PopU8(&b) && ok;
            v |= u32(b) << (8 * i);
        }
        *value = v;
        return ok;
    }
    size_t Size() const { return bytes_.size(); }

private:
    std::vector<u8> bytes_;
};
