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

    // Encoding: the code of symbol, bits root first, in the low `length`
    // bits of the result (up to 64 bits deep).
    u64 Code(u32 symbol, u32* length) const;

private:
    void Rebuild();

    u32 freq_[kNodes + 1];
    u32 parent_[kNodes + kSymbols];  // leaves' parents live at kNodes + symbol
    u32 son_[kNodes];
};

// The prefix code of a position's upper 6 bits: length (3..8) and the code
// left-aligned in a byte.
u32 PositionCodeLength(u32 upper);
u32 PositionCode(u32 upper);
// Decoding from the first 8 bits of a position: its upper 6 bits, and the
// bits of the code (3..8); 8 + (length - 2) bits then hold code + lower 6.
u32 PositionUpper(u32 firstByte);
u32 PositionLength(u32 firstByte);

}  // namespace Lzhuf
