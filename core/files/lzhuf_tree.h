// The adaptive Huffman coder of the LZHUF archive method: 314 symbols (256
// literals and 58 match lengths 3..60) at the leaves of a 627-node tree whose
// frequencies follow the data. Encoder and decoder update the tree the same
// way after every symbol, so no table travels with the data.
//
// Match positions (distance - 1, 12 bits) are coded with a fixed prefix code
// for their upper 6 bits (3 to 8 bits long) followed by the lower 6 bits.
#pragma once

#include "core/types.h"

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
// below kMaxFreq (Fib(24) = 46368 is above it).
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
    // Groups the positions into runs of equal count (after Reset, Rebuild).
    void CountUp(u32 position);
    u32 Swap(u32 position, u32 count);
    void BuildPrefixTable();

    // Positions 0..kRoot in ascending count order (the sibling order),
    // then kRunPad counts above every count that end the scans; the
    // leaves' parents live at kNodes + symbol. Counts stay at or below
    // kMaxFreq, so 16 bits hold every field.
    static constexpr u32 kRunPad = 8;
    u16 freq_[kNodes + kRunPad];
    u16 parent_[kNodes + kSymbols];
    u16 son_[kNodes];
    // The places the first kPrefixBits bits of a code pass through, so
    // that a code's start is one lookup: prefixPath_[bits] lists them from
    // the root's child on, prefixUsed_[bits] counts them (a leaf reached
    // early ends the list). Inner places the table walked through are
    // marked in prefixInner_; swapping one of them (or a rebuild) makes
    // the table stale until the next decode.
    static constexpr u32 kPrefixBits = 6;
    static constexpr u32 kPathLength = kMaxCodeLength + 1;
    u16 prefixPath_[1u << kPrefixBits][kPrefixBits];
    u8 prefixUsed_[1u << kPrefixBits];
    u8 prefixInner_[(kNodes + 7) / 8];
    u8 prefixStale_;
    // The tree keeps the size it had with 32-bit fields and no table, so
    // that a decoder takes a block of the same size from its memory level
    // and the blocks allocated after it keep their addresses.
    u8 sizeKept_[8784 - (2 * (kNodes + kRunPad + kNodes + kSymbols + kNodes) + sizeof(u16) * (1u << kPrefixBits) *
                                 kPrefixBits + (1u << kPrefixBits) + (kNodes + 7) / 8 + 1)];
};

static_assert(sizeof(Tree) == 8784);

// The prefix code of a position's upper 6 bits: length (3..8) and the code
// left-aligned in a byte.
u32 PositionCodeLength(u32 upper);
u32 PositionCode(u32 upper);
// Decoding from the first 8 bits of a position: its upper 6 bits, and the
// bits of the code (3..8); 8 + (length - 2) bits then hold code + lower 6.
u32 PositionUpper(u32 firstByte);
u32 PositionLength(u32 firstByte);

}  // namespace Lzhuf
