// The machine's physical memory, for the console's memory report.
#pragma once

#include "platform/types.h"

namespace Plat {

// Total and free physical memory in bytes; false (both 0) when unknown.
bool PhysicalMemory(u64* totalBytes, u64* freeBytes);

}  // namespace Plat
