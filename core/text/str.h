// Zero-ended UTF-8 string routines. Lengths and counts named "bytes" are in
// bytes; the bounded copies never split a code point.
#pragma once

#include "core/types.h"

namespace Str {

// Length in bytes.
size_t Length(const char* s);
// Copies src with its terminator; returns dst.
char* Copy(char* dst, const char* src);
// Writes at most n bytes in all, terminator included: whole code points of
// src while they fit in n - 1 bytes, then the terminator. Nothing is written
// when n is 0. Returns dst.
char* CopyN(char* dst, const char* src, size_t n);
// Appends src; returns dst.
char* Append(char* dst, const char* src);
// Appends whole code points of src, at most n bytes of them, then a
// terminator (so up to n + 1 bytes are written past the end of dst).
// Returns dst.
char* AppendN(char* dst, const char* src, size_t n);
// Byte comparison: the difference of the first differing bytes (as unsigned).
int Compare(const char* a, const char* b);
// First code point c in s, or null; searching for 0 gives the terminator.
const char* FindChar(const char* s, u32 c);
char* FindChar(char* s, u32 c);

// ASCII classes, whatever the C locale says: settings, console lines and
// file names are read as ASCII.
inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n'; }
inline char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace Str
