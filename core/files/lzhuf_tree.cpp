#include "core/files/lzhuf_tree.h"

#include <cstring>

namespace Lzhuf {

void Tree::Reset() {
    for (u32 i = 0; i < kSymbols; ++i) {
        freq_[i] = 1;
        son_[i] = i + kNodes;
        parent_[i + kNodes] = i;
    }
    // Inner nodes pair the nodes below them in order: node j's children are
    // son_[j] and son_[j] + 1.
    for (u32 i = 0, j = kSymbols; j <= kRoot; i += 2, ++j) {
        freq_[j] = freq_[i] + freq_[i + 1];
        son_[j] = i;
        parent_[i] = parent_[i + 1] = j;
    }
    freq_[kNodes] = 0xFFFF;  // stops the sibling search in Update
    parent_[kRoot] = 0;
}

void Tree::Rebuild() {
    // Gather the leaves at the front with their counts halved (rounded up).
    u32 j = 0;
    for (u32 i = 0; i < kNodes; ++i) {
        if (son_[i] >= kNodes) {
            freq_[j] = (freq_[i] + 1) / 2;
            son_[j] = son_[i];
            ++j;
        }
    }
    // Pair them again from the smallest, keeping the counts in order.
    for (u32 i = 0, n = kSymbols; n < kNodes; i += 2, ++n) {
        const u32 f = freq_[i] + freq_[i + 1];
        u32 k = n - 1;
        while (f < freq_[k]) --k;
        ++k;
        std::memmove(&freq_[k + 1], &freq_[k], (n - k) * sizeof(freq_[0]));
        freq_[k] = f;
        std::memmove(&son_[k + 1], &son_[k], (n - k) * sizeof(son_[0]));
        son_[k] = i;
    }
    for (u32 i = 0; i < kNodes; ++i) {
        const u32 k = son_[i];
        if (k >= kNodes) {
            parent_[k] = i;
        } else {
            parent_[k] = parent_[k + 1] = i;
        }
    }
}

void Tree::Update(u32 symbol) {
    if (freq_[kRoot] == kMaxFreq) Rebuild();
    u32 c = parent_[symbol + kNodes];
    do {
        const u32 k = ++freq_[c];
        // A node that now outweighs the next ones swaps with the last of them.
        if (k > freq_[c + 1]) {
            u32 l = c + 1;
            while (k > freq_[++l]) {
            }
            --l;
            freq_[c] = freq_[l];
            freq_[l] = k;

            const u32 i = son_[c];
            parent_[i] = l;
            if (i < kNodes) parent_[i + 1] = l;
            const u32 s = son_[l];
            son_[l] = i;
            parent_[s] = c;
            if (s < kNodes) parent_[s + 1] = c;
            son_[c] = s;
            c = l;
        }
        c = parent_[c];
    } while (c != 0);
}

u64 Tree::Code(u32 symbol, u32* length) const {
    u64 code = 0;
    u32 n = 0;
    u32 k = parent_[symbol + kNodes];
    do {
        // The second child of a pair is the 1 branch.
        if (n < 64) code |= u64(k & 1) << n;
        ++n;
        k = parent_[k];
    } while (k != kRoot);
    *length = n;
    return code;
}

namespace {

// Codes per length for the 64 upper-6-bit values, shortest first.
constexpr u32 kLengthCounts[9] = {0, 0, 0, 1, 3, 8, 12, 24, 16};

struct PositionTables {
    u8 length[64];
    u8 code[64];
    u8 upper[256];
    u8 firstLength[256];
    PositionTables() {
        // Canonical codes in value order: each code follows the previous
        // one's range in the 8-bit space.
        u32 value = 0;
        u32 next = 0;
        for (u32 len = 3; len <= 8; ++len) {
            for (u32 n = 0; n < kLengthCounts[len]; ++n, ++value) {
                length[value] = u8(len);
                code[value] = u8(next);
                const u32 span = 1u << (8 - len);
                for (u32 b = 0; b < span; ++b) {
                    upper[next + b] = u8(value);
                    firstLength[next + b] = u8(len);
                }
                next += span;
            }
        }
    }
};

const PositionTables& Tables() {
    static const PositionTables tables;
    return tables;
}

}  // namespace

u32 PositionCodeLength(u32 upper) { return Tables().length[upper & 63]; }
u32 PositionCode(u32 upper) { return Tables().code[upper & 63]; }
u32 PositionUpper(u32 firstByte) { return Tables().upper[firstByte & 255]; }
u32 PositionLength(u32 firstByte) { return Tables().firstLength[firstByte & 255]; }

}  // namespace Lzhuf
