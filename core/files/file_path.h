// Paths of the file system: "mount(qualifiers)|path", "mount|path" or a bare
// path (which belongs to the mount with the empty name).
//
// The qualifier list is words separated by blanks, "," or ";", each "name"
// or "name=value"; it is stored as the words one after the other, each ended
// by a zero byte, the list ended by an empty word.
#pragma once

#include <cstddef>

#include "core/types.h"

namespace FilePath {

constexpr size_t kPathSize = 256;       // a built path and its terminator
constexpr size_t kQualifierSize = 128;  // the parsed qualifier list
constexpr size_t kNameSize = 64;        // a mount name or one qualifier word

// Bytes of the mount name at the start of path: up to the first "|" or "(";
// 0 when path has neither (the empty-named mount).
size_t MountNameLength(const char* path);

// Splits path: copies the mount name (cut to kNameSize - 1 bytes) into
// mount when it is not null, parses the qualifiers into qualifiers (a word
// is cut to kNameSize - 1 bytes; words that no longer fit whole into
// qualifiersSize are dropped, so the list always ends properly) and returns
// the path part (inside path).
const char* Split(const char* path, char* mount, char* qualifiers, size_t qualifiersSize);

// Tidies a path in place: "/" and "\" become separator; empty and "."
// components go; each ".." removes the component before it. Only the text
// from start on is touched (the mount's root before it stays as it is).
// Returns false when a ".." has nothing left to remove: the path would
// climb out of the mount's root.
bool Normalise(char* path, size_t start, char separator);

}  // namespace FilePath
