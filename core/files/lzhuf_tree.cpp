#include "core/files/lzhuf_tree.h"

#include <algorithm>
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
    parent_[kRoot] = u16(kAboveRoot);
    std::memset(prefixPlace_, 0, sizeof(prefixPlace_));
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
        // After the last count not above f: the counts so far are in
        // ascending order, so a bisection finds it.
        const u32 k = u32(std::upper_bound(freq_, freq_ + n, f) - freq_);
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
    std::memset(prefixPlace_, 0, sizeof(prefixPlace_));
    // Every prefix walks from the root's children as far as kPrefixBits
    // bits or a leaf take it; prefixes that share a start share its walk.
    u16 path[kPrefixRow];
    FillPrefix(son_[kRoot], 1, 0, path);
    FillPrefix(son_[kRoot] + 1, 1, 1, path);
    prefixStale_ = 0;
}

void Tree::RefreshPrefix(u32 place) {
    if (place == 0 || prefixStale_) return;
    const u32 depth = (place >> 8) & 0x7F;
    const u32 bits = place & 0xFF;
    // The entries starting with bits still walk the same places down to
    // depth (a swap changes nothing above the swapped places). When they
    // end above it, the place has left the table.
    const u32 first = bits << (kPrefixBits - depth);
    if (prefixEnd_[first] / kEndDepth < depth) return;
    u16 path[kPrefixRow];
    std::memcpy(path, prefixPath_[first], sizeof(path));
    FillPrefix(path[depth - 1], depth, bits, path);
}

void Tree::FillPrefix(u32 position, u32 depth, u32 bits, u16* path) {
    path[depth - 1] = u16(position);
    if (depth < kPrefixBits && son_[position] < kNodes) {
        prefixPlace_[position] = u16(kPlaceMark | (depth << 8) | bits);
        FillPrefix(son_[position], depth + 1, bits << 1, path);
        FillPrefix(son_[position] + 1, depth + 1, (bits << 1) | 1, path);
        return;
    }
    // A leaf, or the table's last bit: every longer prefix ends here.
    for (u32 i = depth; i < kPrefixRow; ++i) path[i] = 0;
    const u32 span = 1u << (kPrefixBits - depth);
    for (u32 entry = bits << (kPrefixBits - depth), end = entry + span; entry < end; ++entry) {
        std::memcpy(prefixPath_[entry], path, sizeof(prefixPath_[0]));
        prefixEnd_[entry] = u16(depth * kEndDepth + position);
    }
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
