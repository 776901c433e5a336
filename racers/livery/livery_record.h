// A custom livery's records: the livery of a bike or a rider (a base, three
// colours and a text of up to three characters: the race number or the
// initials) and the logo elements painted on a bike's flanks. Both come from
// saves and network peers, so they are read field by field from their
// little-endian bytes and trusted no further than their sizes.
#pragma once

#include "core/types.h"

namespace Livery {

constexpr u32 kBases = 9;
// The base word of a record without a custom base.
constexpr u32 kNoBase = 9;
// The characters of a record's text drawn at most.
constexpr u32 kTextChars = 3;

struct Colour {
    u8 r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Colour&) const = default;
};

// An opaque colour from a 0xRRGGBB word (a rider key's or a command line's).
constexpr Colour OpaqueColour(u32 word) { return Colour{u8(word >> 16), u8(word >> 8), u8(word), 255}; }

// 20 bytes: u32 base, three colours (red, green, blue, alpha bytes) A, B
// and C, then four text bytes, zero-terminated when shorter than four.
struct Record {
    static constexpr u32 kBytes = 20;
    u32 base = kNoBase;
    Colour colours[3];
    char text[4] = {};
};

// Copies the base, the colours and the four text bytes.
void CopyRecord(Record* destination, const Record& source);
// The base words equal and all sixteen colour and text bytes equal.
bool SameRecord(const Record& a, const Record& b);
// The record's text as drawn: up to its first zero and never more than
// three characters, whatever the fourth byte holds; the length is returned.
u32 DrawnText(const Record& record, char out[kTextChars + 1]);
Record ReadRecord(const u8* bytes);
void WriteRecord(const Record& record, u8* bytes);

// One logo element (24 bytes): u32 type (0 none, 1 text, 2 square, 3 disc,
// 4 half disc, 5 triangle), nine text bytes (Latin-1), a colour, scale x
// and y (/256 of the logo square), the angle (/256 of a turn), slant x and
// y (i8, -value/128), offset x and y (i8, /256 of the square).
struct LogoText {
    static constexpr u32 kBytes = 24;
    static constexpr u32 kTextBytes = 9;
    enum Type : u32 { kNone = 0, kText, kSquare, kDisc, kHalfDisc, kTriangle };
    u32 type = kNone;
    char text[kTextBytes] = {};
    Colour colour;
    u8 scaleX = 64, scaleY = 64, angle = 0;
    i8 slantX = 0, slantY = 0, offsetX = 0, offsetY = 0;
    bool operator==(const LogoText&) const = default;
};
constexpr u32 kLogoElements = 8;

// The element's text: at most nine bytes, up to the first zero.
u32 LogoTextString(const LogoText& element, char out[LogoText::kTextBytes + 1]);
LogoText ReadLogoText(const u8* bytes);
void WriteLogoText(const LogoText& element, u8* bytes);

}  // namespace Livery
