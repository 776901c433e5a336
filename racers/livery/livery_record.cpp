/*
 * Converts livery records and logo elements between their fixed byte layouts and structs, and
 * extracts their text. Each reader mirrors its writer offset for offset, so a layout change must
 * be made in both. Values pass through unvalidated, base and type included, and no function checks
 * a buffer's length: the caller supplies 20 bytes for a record, 24 for an element.
 */
#include "racers/livery/livery_record.h"

#include <cstring>

#include "core/files/le_bytes.h"

namespace Livery {

void CopyRecord(Record* destination, const Record& source) {
    destination->base = source.base;
    for (u32 i = 0; i < 3; ++i) destination->colours[i] = source.colours[i];
    std::memcpy(destination->text, source.text, sizeof destination->text);
}

bool SameRecord(const Record& a, const Record& b) {
    if (a.base != b.base) return false;
    for (u32 i = 0; i < 3; ++i) {
        if (!(a.colours[i] == b.colours[i])) return false;
    }
    // Bytes after a terminator count too, so two records that draw the same text can still differ.
    return std::memcmp(a.text, b.text, sizeof a.text) == 0;
}

u32 DrawnText(const Record& record, char out[kTextChars + 1]) {
    u32 n = 0;
    while (n < kTextChars && record.text[n] != 0) {
        out[n] = record.text[n];
        ++n;
    }
    // n is at most 3 here, so the terminator fits: text "1234" gives "123" and returns 3.
    out[n] = 0;
    return n;
}

namespace livery_record {

Colour ReadColour(const u8* p) { return Colour{p[0], p[1], p[2], p[3]}; }

void WriteColour(const Colour& c, u8* p) {
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

}  // namespace livery_record

using namespace livery_record;

Record ReadRecord(const u8* bytes) {
    Record r;
    r.base = LeBytes::LoadU32(bytes);
    // The colours start at bytes 4, 8 and 12, which leaves the text at 16.
    for (u32 i = 0; i < 3; ++i) r.colours[i] = ReadColour(bytes + 4 + 4 * i);
    std::memcpy(r.text, bytes + 16, 4);
    return r;
}

void WriteRecord(const Record& record, u8* bytes) {
    LeBytes::StoreU32(bytes, record.base);
    for (u32 i = 0; i < 3; ++i) WriteColour(record.colours[i], bytes + 4 + 4 * i);
    std::memcpy(bytes + 16, record.text, 4);
}

u32 LogoTextString(const LogoText& element, char out[LogoText::kTextBytes + 1]) {
    u32 n = 0;
    while (n < LogoText::kTextBytes && element.text[n] != 0) {
        out[n] = element.text[n];
        ++n;
    }
    // Nine non-zero bytes leave the element's own text unterminated; the tenth byte of out holds
    // the zero.
    out[n] = 0;
    return n;
}

LogoText ReadLogoText(const u8* bytes) {
    LogoText e;
    e.type = LeBytes::LoadU32(bytes);
    std::memcpy(e.text, bytes + 4, LogoText::kTextBytes);
    // The nine text bytes fill 4 to 12, so the colour starts unaligned at 13; reading it bytewise
    // allows that.
    e.colour = ReadColour(bytes + 13);
    e.scaleX = bytes[17];
    e.scaleY = bytes[18];
    e.angle = bytes[19];
    // The byte is reinterpreted as signed: 240 reads as -16, and WriteLogoText's u8 cast turns it
    // back into 240.
    e.slantX = i8(bytes[20]);
    e.slantY = i8(bytes[21]);
    e.offsetX = i8(bytes[22]);
    e.offsetY = i8(bytes[23]);
    return e;
}

void WriteLogoText(const LogoText& element, u8* bytes) {
    LeBytes::StoreU32(bytes, element.type);
    std::memcpy(bytes + 4, element.text, LogoText::kTextBytes);
    WriteColour(element.colour, bytes + 13);
    bytes[17] = element.scaleX;
    bytes[18] = element.scaleY;
    bytes[19] = element.angle;
    bytes[20] = u8(element.slantX);
    bytes[21] = u8(element.slantY);
    bytes[22] = u8(element.offsetX);
    bytes[23] = u8(element.offsetY);
}

}  // namespace Livery
