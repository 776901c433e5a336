// The letters our decals and tyre walls are written in: a blocky font of
// 3 x 5 cells, drawn from code (the sponsor names on the fairings are our
// own made-up words).
#pragma once

#include "core/types.h"

namespace DecalLetters {

constexpr i32 kColumns = 3, kRows = 5;

// The cells of a letter, a row of three bits (the leftmost the highest) from
// the top; zero for a character the font does not hold.
inline u16 Cells(char c) {
    switch (c) {
        case 'A': return 0b010'101'111'101'101;
        case 'C': return 0b011'100'100'100'011;
        case 'E': return 0b111'100'110'100'111;
        case 'I': return 0b111'010'010'010'111;
        case 'K': return 0b101'101'110'101'101;
        case 'L': return 0b100'100'100'100'111;
        case 'N': return 0b110'101'101'101'101;
        case 'O': return 0b010'101'101'101'010;
        case 'R': return 0b110'101'110'101'101;
        case 'S': return 0b011'100'010'001'110;
        case 'T': return 0b111'010'010'010'010;
        case 'V': return 0b101'101'101'101'010;
        case 'X': return 0b101'101'010'101'101;
        case 'Z': return 0b111'001'010'100'111;
        default: return 0;
    }
}

// Whether the cell (column, row) of the letter is inked; outside the cells
// nothing is.
inline bool Ink(char c, i32 column, i32 row) {
    if (column < 0 || column >= kColumns || row < 0 || row >= kRows) return false;
    return ((Cells(c) >> ((kRows - 1 - row) * kColumns + (kColumns - 1 - column))) & 1) != 0;
}

// Whether (x, y) lies on the ink of a word set from its left edge at x = 0
// and its top at y = 0, `cell` units a cell, one cell between letters.
inline bool OnWord(const char* word, f32 x, f32 y, f32 cell) {
    if (x < 0.0f || y < 0.0f || cell <= 0.0f) return false;
    const i32 column = i32(x / cell), row = i32(y / cell);
    const i32 letter = column / (kColumns + 1);
    for (i32 i = 0; i < letter; ++i) {
        if (word[i] == 0) return false;
    }
    if (word[letter] == 0) return false;
    return Ink(word[letter], column % (kColumns + 1), row);
}

// The width of a word in cells.
inline i32 WordCells(const char* word) {
    i32 n = 0;
    while (word[n] != 0) ++n;
    return n > 0 ? n * (kColumns + 1) - 1 : 0;
}

}  // namespace DecalLetters
