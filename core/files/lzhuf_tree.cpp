#include "core/files/lzhuf_tree.h"

#include <cstring>


namespace Lzhuf {

void Tree::Reset() {
    for (u32 i = 0; i < kSymbols; ++i) {
        freq_[i] = 1;
        son_[i] = u16(i + kNodes);
        parent_[i + kNodes] = u16(i);
    }
    // Inner nodes pair the nodes below them in order: node j's children are
    // son_[j] and son_[j] + 1.
    for (u32 i = 0, j = kSymbols; j <= kRoot; i += 2, ++j) {
        freq_[j] = u16(freq_[i] + freq_[i + 1]);
        son_[j] = u16(i);
        parent_[i] = parent_[i + 1] = u16(j);
    }
    // Above every count: ends the last run.
    for (u32 i = kNodes; i < kNodes + kRunPad; ++i) freq_[i] = 0xFFFF;
    parent_[kRoot] = 0;
    prefixStale_ = 1;
}

void Tree::Rebuild() {
    // Gather the leaves at the front with their counts halved (rounded up).
    u32 j = 0;
    for (u32 i = 0; i < kNodes; ++i) {
        if (son_[i] >= kNodes) {
            freq_[j] = u16((freq_[i] + 1) / 2);
            son_[j] = son_[i];
            ++j;
        }
    }
    // Pair them again from the smallest, keeping the counts in order.
    for (u32 i = 0, n = kSymbols; n < kNodes; i += 2, ++n) {
        const u32 f = u32(freq_[i]) + freq_[i + 1];
        u32 k = n - 1;
        while (f < freq_[k]) --k;
        ++k;
        std::memmove(&freq_[k + 1], &freq_[k], (n - k) * sizeof(freq_[0]));
        freq_[k] = u16(f);
        std::memmove(&son_[k + 1], &son_[k], (n - k) * sizeof(son_[0]));
        son_[k] = u16(i);
    }
    for (u32 i = 0; i < kNodes; ++i) {
        const u32 k = son_[i];
        if (k >= kNodes) {
            parent_[k] = u16(i);
        } else {
            parent_[k] = parent_[k + 1] = u16(i);
        }
    }
    prefixStale_ = 1;
}

void Tree::Update(u32 symbol) {
    if (freq_[kRoot] == kMaxFreq) Rebuild();
    CountUp(parent_[symbol + kNodes]);
}

void Tree::BuildPrefixTable() {
    std::memset(prefixInner_, 0, sizeof(prefixInner_));
    // Every prefix walks from the root's children as far as kPrefixBits
    // bits or a leaf take it.
    for (u32 bits = 0; bits < (1u << kPrefixBits); ++bits) {
        u16* path = prefixPath_[bits];
        u32 position = son_[kRoot] + (bits >> (kPrefixBits - 1));
        u32 used = 1;
        path[0] = u16(position);
        while (used < kPrefixBits && son_[position] < kNodes) {
            prefixInner_[position >> 3] = u8(prefixInner_[position >> 3] | (1u << (position & 7)));
            position = son_[position] + ((bits >> (kPrefixBits - 1 - used)) & 1);
            path[used++] = u16(position);
        }
        for (u32 i = used; i < kPrefixBits; ++i) path[i] = 0;
        prefixUsed_[bits] = u8(used);
    }
    prefixStale_ = 0;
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

}  // namespace Lzhuf
