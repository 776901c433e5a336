// UTF-8 code points, the character classes and the case maps.
//
// Strings are zero-ended byte strings in UTF-8. A code point is decoded from
// 1 to 6 bytes (longer lead bytes are accepted for values that do not fit in
// 31 bits); a broken sequence decodes as "?" and decoding resumes at the
// offending byte, so a walk never steps over a terminator. A whole sequence
// that spells a value longer than it needs (an overlong form) or a UTF-16
// surrogate half also decodes as one "?".
#pragma once

#include "core/types.h"

namespace Utf8 {

// The code point at p; p moves past it. At the terminator returns 0 and p
// stays where it is. A lone continuation byte yields its low 7 bits; a lead
// byte followed by a non-continuation byte yields '?' and p stops at that byte;
// an overlong or surrogate sequence yields '?' and p moves past it.
u32 Next(const char*& p);
u32 Next(char*& p);
// The code point at p without moving.
u32 Decode(const char* p);
// Bytes that Next would consume at p (0 at the terminator).
u32 CharLength(const char* p);
// Bytes Encode writes for c (1 to 7).
u32 EncodedLength(u32 c);
// Writes c at out (no terminator); returns the bytes written.
u32 Encode(char* out, u32 c);

// Number of code points.
size_t Length(const char* s);

// Case-sensitive comparison of the first n code points: <0, 0 or >0.
int CompareN(const char* a, const char* b, size_t n);
// Comparisons with each code point mapped by Char::ToLower first.
int CompareNoCase(const char* a, const char* b);
int CompareNNoCase(const char* a, const char* b, size_t n);

// Start of the last code point c, or null. Searching for 0 gives the end.
const char* FindLastChar(const char* s, u32 c);
// First code-point position where t matches, or null; an empty t gives s.
const char* FindString(const char* s, const char* t);

// Byte offset of the code point at index; a negative index counts from the
// end (-1 is the last code point). index == Length(s) gives the offset of the
// terminator. Out of range gives -1.
i32 ByteOffset(const char* s, i32 index);
// The code point at index, 0 when out of range.
u32 GetAt(const char* s, i32 index);
// Replaces the code point at index by c, moving the tail when the encoded
// length changes; returns the change in bytes (0 when index is out of range).
// The caller's buffer must hold the string grown by that change.
i32 SetAt(char* s, i32 index, u32 c);
// Removes the code point at index; returns minus the bytes removed.
i32 RemoveAt(char* s, i32 index);

// Case maps in place (Latin-1 and Latin Extended-A; lengths never change).
void ToUpperInPlace(char* s);
void ToLowerInPlace(char* s);

// Conversions. Each writes at most outSize bytes (or units) including the
// terminator, never splits a code point, always ends the output when
// outSize > 0, and returns the bytes (or units) written before the terminator.
// Each Latin-1 byte becomes one code point.
size_t FromLatin1(char* out, size_t outSize, const char* latin1);
// Each 16-bit unit becomes one code point (surrogates are not paired).
size_t FromWide(char* out, size_t outSize, const u16* wide);
// Each code point is stored in 16 bits (its low 16 bits).
size_t ToWide(u16* out, size_t outCount, const char* s);
// Code points outside 0..255 become 127.
size_t ToLatin1(char* out, size_t outSize, const char* s);

}  // namespace Utf8

namespace Char {

// Blank, tab, CR, LF, form feed, vertical tab.
bool IsSpace(u32 c);
// "0" to "9".
bool IsDigit(u32 c);
// Case maps over Latin-1 and Latin Extended-A; everything else is unchanged.
u32 ToLower(u32 c);
u32 ToUpper(u32 c);

}  // namespace Char
