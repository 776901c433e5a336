/*
 * Asks the Linux kernel for total and free RAM through sysinfo.
 */
#include "platform/memory_status.h"

#include <sys/sysinfo.h>

namespace Plat {

bool PhysicalMemory(u64* totalBytes, u64* freeBytes) {
    *totalBytes = 0;
    *freeBytes = 0;
    struct sysinfo info {};
    if (sysinfo(&info) != 0) return false;
    // The kernel counts in blocks of mem_unit bytes; 0 is taken as single bytes.
    const u64 unit = info.mem_unit ? info.mem_unit : 1;
    *totalBytes = u64(info.totalram) * unit;
    *freeBytes = u64(info.freeram) * unit;
    return true;
}

}  // namespace Plat
