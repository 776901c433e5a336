// What the skeleton and clip readers share: the whole file read into the
// game heap, and the log line of a refused file.
#pragma once

#include <cstddef>

#include "core/types.h"

namespace AnimRead {

// The file's bytes from the current memory level; null (logged) when it
// cannot be read. A path without "noassert" goes to the file system's
// read-error handling first, as every asset read does.
const u8* ReadFile(const char* path, u32* size);

// Logs "Animation: NAME: WHY" and gives null, for the loaders to return.
std::nullptr_t Refuse(const char* name, const char* why);

}  // namespace AnimRead
