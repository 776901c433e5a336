// The data archives: one ".ark" file per data folder, holding that folder's
// files as members. When "data|bikes_2002.ark" exists at start-up the
// empty-named mount is the archive driver, so that a bare path
// "tracks/oval/oval.spline" reads the member "oval.spline" of the archive
// "data|tracks/oval.ark".
//
// File layout (u32 little-endian): the index's packing method (0 stored,
// 1 LZSS, 2 LZHUF), then a block packed with it that holds the index size,
// the index (core/files/archive_index.h) and the members' data. With a stored
// index a member's offset is a file position; with a packed one it is a
// position in the unpacked stream, reached by decoding forward to it.
// Each member's data is its own packed block (core/files/archive_decoder.h).
//
// The index and the archive's stream stay loaded between member opens of
// the same archive. Every member keeps its own position and moves the
// shared stream back to it when another member moved it, so members may be
// read interleaved. Opening a member of another archive while members of
// the loaded one are open loads the other archive on a second stream.
//
// A missing archive or member, or an index that does not check out, fails
// the member's open (FILE_NOT_FOUND, PATH_NOT_FOUND, UNKNOWN_ERROR for a
// bad index); without "noassert" that reaches the read-error hook.
#pragma once

#include "core/types.h"

class FileDriver;

namespace Archive {

// Stores the keep-index flag after freeing the loaded index and closing the
// shared archive stream (they are loaded again on the next member open).
// With the flag clear the index is also freed whenever its last open member
// closes. The mode switch and game initialisation call it with 1 before
// they pop or push a memory level, since the index lives in the current one.
void SetKeepIndex(i32 keep);
bool KeepIndex();

// Frees the loaded index and stream. An archive whose members are still
// open is let go and freed when its last member closes.
void FreeIndex();

// Tests and tools: the name of the loaded archive ("" when none), archives
// loaded (the main one and any second ones) and members open.
const char* LoadedName();
u32 LoadedCount();
u32 OpenMembers();

// The archive driver (the empty-named mount's driver when archives are in
// use). Offered to the file system by a static initialiser; tests that
// replaced it call ProvideDriver again before Start.
FileDriver& Driver();
void ProvideDriver();

}  // namespace Archive
