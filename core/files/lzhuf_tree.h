// The adaptive Huffman coder of the LZHUF archive method: 314 symbols (256
// literals and 58 match lengths 3..60) at the leaves of a 627-node tree whose
// frequencies follow the data. Encoder and decoder update the tree the same
// way after every symbol, so no table travels with the data.
//
// Match positions (distance - 1, 12 bits) are coded with a fixed prefix code
// for their upper 6 bits (3 to 8 bits long) followed by the lower 6 bits.
#pragma once

#include <cstring>

#include "core/types.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Lzhuf {

constexpr u32 kWindow = 4096;                      // ring buffer
constexpr u32 kMaxMatch = 60;                      // longest match
constexpr u32 kThreshold = 2;                      // matches longer than this are coded
constexpr u32 kSymbols = 256 - kThreshold + kMaxMatch;  // 314
constexpr u32 kNodes = kSymbols * 2 - 1;           // 627
constexpr u32 kRoot = kNodes - 1;                  // 626
constexpr u32 kMaxFreq = 0x8000;                   // root count that halves the tree
constexpr u32 kStart = kWindow - kMaxMatch;        // first write position, 4036
// No code is longer than this: a leaf at depth d needs a root count of at
// least the (d + 2)th Fibonacci number, and the root count stays at or
// below kMaxFreq (Fib(23) = 28657, Fib(24) = 46368), so codes end by 21
// bits; 24 leaves a margin.
constexpr u32 kMaxCodeLength = 24;

class Tree {
public:
    Tree() { Reset(); }
    // The starting tree: every symbol count 1.
    void Reset();
    // Counts symbol once more and restores the sibling order (halving every
    // count first when the root has reached kMaxFreq).
    void Update(u32 symbol);

    // Decoding: the root's first child; walk with Child(node + bit) while
    // the node is below kNodes; a leaf gives symbol = node - kNodes.
    u32 RootChild() const { return son_[kRoot]; }
    u32 Child(u32 node) const { return son_[node]; }
    static u32 SymbolOf(u32 node) { return node - kNodes; }
    // Decodes the symbol whose code starts bits (most significant bit
    // first) and counts it as Update does; the code's length goes to used.
    // bits must hold kMaxCodeLength valid bits. Should a code be longer,
    // it is left undecoded and the tree unchanged: the result is kNodes.
    u32 DecodeAndUpdate(u64 bits, u32* used);

    // Encoding: the code of symbol, bits root first, in the low `length`
    // bits of the result (up to 64 bits deep).
    u64 Code(u32 symbol, u32* length) const;

private:
    void Rebuild();
    // Counts the node at a place and every node above it once more.
    void CountUp(u32 position);
    // CountUp kept out of the decoding loop, so that the loop's own walk
    // up the path keeps its values in registers.
    [[gnu::noinline]] void CountUpFrom(u32 position) { CountUp(position); }
    // Swaps the node at a place, whose count is count, with the last node
    // of count; returns that node's place.
    u32 Swap(u32 position, u32 count);
    // Swap out of line, so that the walk up keeps only its own values in
    // registers.
    [[gnu::noinline]] u32 SwapOut(u32 position) { return Swap(position, freq_[position]); }
    void BuildPrefixTable();
    // Fills the table's entries whose code starts with the depth bits
    // `bits`, which lead through path[0 .. depth - 1] to position.
    void FillPrefix(u32 position, u32 depth, u32 bits, u16* path);

    // Positions 0..kRoot in ascending count order (the sibling order),
    // then kRunPad counts above every count that end the scans; the
    // leaves' parents live at kNodes + symbol. Counts stay at or below
    // kMaxFreq, so 16 bits hold every field.
    static constexpr u32 kRunPad = 8;
    // The root's parent: a place past the root whose count equals the
    // next one's, so that the walk up ends where it looks for a swap.
    static constexpr u32 kAboveRoot = kNodes;
    u16 freq_[kNodes + kRunPad];
    u16 parent_[kNodes + kSymbols];
    u16 son_[kNodes];
    // The places the first kPrefixBits bits of a code pass through, so
    // that a code's start is one lookup: prefixPath_[bits] lists them from
    // the root's child on, prefixEnd_[bits] holds their count times
    // kEndDepth plus the last of them (a leaf reached early ends the
    // list), so that the walk past the table starts from one load without
    // waiting for the copied list. A swap changes only what lies below the
    // two swapped places, so the table stays right except where it walked on
    // through one of them: prefixPlace_ records for each inner place the
    // table walks through its depth and the bits that lead there
    // (kPlaceMark | depth << 8 | bits, 0 for none), and a swap of such a
    // place walks again the entries that start with those bits. A record
    // can outlive its place (the place moved out of the table): walking
    // its entries again is then only work spent for nothing. After a
    // reset or rebuild the whole table is stale until the next decode.
    static constexpr u32 kPrefixBits = 7;
    static constexpr u32 kPlaceMark = 0x8000;
    // Room for any walk: the index wraps, as the walk down has no bound
    // of its own (it ends, since children sit below their parents).
    static constexpr u32 kPathLength = 32;
    static_assert(kPathLength > kMaxCodeLength && (kPathLength & (kPathLength - 1)) == 0);
    void RefreshPrefix(u32 place);
    // A row holds one place more than the table walks, so that it copies
    // as one 16-byte word.
    static constexpr u32 kPrefixRow = kPrefixBits + 1;
    u16 prefixPath_[1u << kPrefixBits][kPrefixRow];
    static constexpr u32 kEndDepth = 1024;
    static_assert(kNodes <= kEndDepth && kPrefixBits * kEndDepth + kNodes <= 0xFFFF);
    u16 prefixEnd_[1u << kPrefixBits];
    u16 prefixPlace_[kNodes];
    u8 prefixStale_;
    // The tree keeps the size it had with 32-bit fields and no table, so
    // that a decoder takes a block of the same size from its memory level
    // and the blocks allocated after it keep their addresses.
    u8 sizeKept_[8784 - (2 * (kNodes + kRunPad + kNodes + kSymbols + kNodes) + sizeof(u16) * (1u << kPrefixBits) *
                                 (kPrefixBits + 1) + sizeof(u16) * (1u << kPrefixBits) + sizeof(u16) * kNodes + 1)];
};

static_assert(sizeof(Tree) == 8784);

// The decoder's hot path, inline so that it joins the decoding loop.

// How many counts from at on equal count, up to the first that differs:
// the rest of the run of nodes a node of this count swaps to the end of.
// The counts end with eight entries above every count, so the scan stops
// there.
#if defined(__SSE2__)
inline u32 RunLength(const u16* at, u32 count) {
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
inline u32 RunLength(const u16* at, u32 count) {
    u32 n = 0;
    while (at[n] == count) ++n;
    return n;
}
#endif

inline void Tree::CountUp(u32 c) {
    for (;;) {
        // The node's count grows by one: when the nodes after it have its
        // count, it swaps with the last of them, which keeps the counts in
        // order.
        const u32 count = freq_[c];
        if (freq_[c + 1] == count) [[unlikely]] {
            if (c == kAboveRoot) return;
            c = SwapOut(c);
        }
        freq_[c] = u16(count + 1);
        c = parent_[c];
    }
}

inline u32 Tree::Swap(u32 c, u32 count) {
    const u32 l = c + 1 + RunLength(freq_ + c + 2, count);
    const u32 i = son_[c];
    parent_[i] = u16(l);
    if (i < kNodes) parent_[i + 1] = u16(l);
    const u32 s = son_[l];
    son_[l] = u16(i);
    parent_[s] = u16(c);
    if (s < kNodes) parent_[s + 1] = u16(c);
    son_[c] = u16(s);
    // The prefix table went on through one of the swapped places.
    if (const u32 atC = prefixPlace_[c], atL = prefixPlace_[l]; (atC | atL) != 0) [[unlikely]] {
        RefreshPrefix(atC);
        RefreshPrefix(atL);
    }
    return l;
}

inline u32 Tree::DecodeAndUpdate(u64 bits, u32* used) {
    if (prefixStale_) BuildPrefixTable();
    // The places the code passes through, the root's child first: the
    // table's part, then one a further bit.
    u16 path[kPathLength];
    const u32 prefix = u32(bits >> (64 - kPrefixBits));
    const u32 end = prefixEnd_[prefix];
    u32 n = end / kEndDepth;
    u32 node = son_[end % kEndDepth];
    std::memcpy(path, prefixPath_[prefix], sizeof(prefixPath_[0]));
    bits <<= n;
    while (node < kNodes) {
        const u32 position = node + u32(bits >> 63);
        path[n++ & (kPathLength - 1)] = u16(position);
        node = son_[position];
        bits <<= 1;
    }
    if (n > kMaxCodeLength) [[unlikely]] return kNodes;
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
    for (const u16* at = path + n; at != path;) {
        const u32 c = *--at;
        const u32 count = freq_[c];
        if (freq_[c + 1] == count) [[unlikely]] {
            CountUpFrom(c);
            return symbol;
        }
        freq_[c] = u16(count + 1);
    }
    ++freq_[kRoot];
    return symbol;
}

// The prefix code of a position's upper 6 bits: canonical codes 3 to 8
// bits long in value order, each following the previous one's range in the
// 8-bit space.
struct PositionTables {
    u8 length[64] = {};
    u8 code[64] = {};
    u8 upper[256] = {};
    u8 firstLength[256] = {};
    constexpr PositionTables() {
        // Codes per length for the 64 values, shortest first.
        constexpr u32 kCodesOfLength[9] = {0, 0, 0, 1, 3, 8, 12, 24, 16};
        u32 value = 0;
        u32 next = 0;
        for (u32 len = 3; len <= 8; ++len) {
            for (u32 n = 0; n < kCodesOfLength[len]; ++n, ++value) {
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
inline constexpr PositionTables kPositionTables{};

// A position's upper 6 bits: its code's length (3..8) and the code
// left-aligned in a byte.
inline u32 PositionCodeLength(u32 upper) { return kPositionTables.length[upper & 63]; }
inline u32 PositionCode(u32 upper) { return kPositionTables.code[upper & 63]; }
// Decoding from the first 8 bits of a position: its upper 6 bits, and the
// bits of the code (3..8); 8 + (length - 2) bits then hold code + lower 6.
inline u32 PositionUpper(u32 firstByte) { return kPositionTables.upper[firstByte & 255]; }
inline u32 PositionLength(u32 firstByte) { return kPositionTables.firstLength[firstByte & 255]; }

}  // namespace Lzhuf
