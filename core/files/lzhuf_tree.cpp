#include "core/files/lzhuf_tree.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

namespace {

// How many counts from at on equal count (at least the first, which does):
// the run of nodes a node of this count swaps to the end of. The counts
// end with eight entries above every count, so the scan stops there.
#if defined(__SSE2__)
u32 LzhufRunLength(const u16* at, u32 count) {
    const __m128i want = _mm_set1_epi16(static_cast<short>(count));
    u32 n = 0;
    for (;;) {
        const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + n));
        const u32 equal = static_cast<u32>(_mm_movemask_epi8(_mm_cmpeq_epi16(eight, want)));
        if (equal != 0xFFFF) return n + static_cast<u32>(__builtin_ctz(~equal)) / 2;
        n += 8;
    }
}
#else
u32 LzhufRunLength(const u16* at, u32 count) {
    u32 n = 0;
    while (at[n] == count) ++n;
    return n;
}
#endif

}  // namespace

void Tree::Update(u32 symbol) {
    if (freq_[kRoot] == kMaxFreq) Rebuild();
    CountUp(parent_[symbol + kNodes]);
}

// Counts position c and each node above it once more.
inline void Tree::CountUp(u32 c) {
    do {
        // The node's count grows by one: when the nodes after it have its
        // count, it swaps with the last of them, which keeps the counts in
        // order.
        const u32 count = freq_[c];
        u32 l = c;
        if (freq_[c + 1] == count) l = Swap(c, count);
        freq_[l] = u16(count + 1);
        c = parent_[l];
    } while (c != 0);
}

// Swaps the node at c with the last node of its run of equal counts;
// returns that place.
inline u32 Tree::Swap(u32 c, u32 count) {
    const u32 l = c + 1 + LzhufRunLength(freq_ + c + 2, count);
    const u32 i = son_[c];
    parent_[i] = u16(l);
    if (i < kNodes) parent_[i + 1] = u16(l);
    const u32 s = son_[l];
    son_[l] = u16(i);
    parent_[s] = u16(c);
    if (s < kNodes) parent_[s + 1] = u16(c);
    son_[c] = u16(s);
    // The prefix table went through one of the swapped places.
    if (((prefixInner_[c >> 3] >> (c & 7)) | (prefixInner_[l >> 3] >> (l & 7))) & 1) prefixStale_ = 1;
    return l;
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

u32 Tree::DecodeAndUpdate(u64 bits, u32* used) {
    if (prefixStale_) BuildPrefixTable();
    // The places the code passes through, the root's child first: the
    // table's part, then one a further bit.
    u16 path[kPathLength];
    const u32 prefix = u32(bits >> (64 - kPrefixBits));
    std::memcpy(path, prefixPath_[prefix], sizeof(prefixPath_[0]));
    u32 n = prefixUsed_[prefix];
    u32 node = son_[path[n - 1]];
    bits <<= n;
    while (node < kNodes) {
        if (n == kMaxCodeLength) [[unlikely]] return kNodes;
        const u32 position = node + u32(bits >> 63);
        path[n++] = u16(position);
        node = son_[position];
        bits <<= 1;
    }
    *used = n;
    const u32 symbol = node - kNodes;
    if (freq_[kRoot] == kMaxFreq) {
        Rebuild();
        CountUp(parent_[node]);
        return symbol;
    }
    // Up the path while no node swaps: the parents are the places passed
    // on the way down. The first swap moves the node elsewhere, and the
    // walk goes on from its new parent.
    for (u32 k = n; k-- > 0;) {
        const u32 c = path[k];
        const u32 count = freq_[c];
        if (freq_[c + 1] == count) [[unlikely]] {
            const u32 l = Swap(c, count);
            freq_[l] = u16(count + 1);
            CountUp(parent_[l]);
            return symbol;
        }
        freq_[c] = u16(count + 1);
    }
    ++freq_[kRoot];
    return symbol;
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
