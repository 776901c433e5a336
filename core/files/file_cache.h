// The whole-file cache: files kept in memory with use counts, read through
// the "cache" mount ("cache|data|cards/a.cfg" reads that file from memory,
// loading it on first use). Records are found by name case-insensitively;
// the list holds the newest first.
//
// A file that cannot be loaded makes no record: AddRef and the cache stream
// fail with the file's error.
#pragma once

#include "core/types.h"

namespace FileCache {

// Finds the record of the file at name or loads it, then raises its use
// count. Returns FileError::OK or why the file could not be loaded.
u32 AddRef(const char* name);
// Lowers the record's use count; at zero it is unlinked and freed. False
// when no record has the name.
bool ReleaseByName(const char* name);
// Releases the newest record until the list is empty (open cache streams
// must be closed first).
void FlushAll();

// Tests and tools: the number of records, a record's use count (0 when
// absent) and its bytes (null when absent).
u32 Count();
u32 UseCount(const char* name);
const u8* Bytes(const char* name, u32* size);

// Offers the "cache" driver to the file system (a static initialiser does).
void ProvideDriver();

}  // namespace FileCache
