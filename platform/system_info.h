// Facts about the machine for the log's start-up report: the system's name
// and version, the processor (its identification instruction, its cycle
// counter and the kernel's description of it) and the memory.
#pragma once

#include <string>

#include "platform/types.h"

namespace Plat {

// The running system: its name ("Linux"), the release's first three numbers
// ("6.1.0-13" gives 6, 1, 0) and the kernel's version text ("#1 SMP ...").
struct SystemVersion {
    std::string name;
    i32 major = 0;
    i32 minor = 0;
    i32 build = 0;
    std::string detail;
};
bool GetSystemVersion(SystemVersion* out);

// The processor's identification: false when the machine has no such
// instruction. vendor holds the three words of leaf 0 in report order (12
// characters); leaf1Signature and leaf1Edx are 0 when leaf 1 is missing.
struct CpuId {
    char vendor[13] = {};
    u32 maxLeaf = 0;
    u32 leaf1Signature = 0;
    u32 leaf1Edx = 0;
};
bool GetCpuId(CpuId* out);

// The processor's cycle counter; false when it cannot be read here.
bool ReadCycleCounter(u64* cycles);

// What the kernel says of the first processor: its clock in MHz (0 when not
// given), its family, model and stepping (-1 when not given) and its name.
struct CpuDescription {
    i32 mhz = 0;
    i32 family = -1;
    i32 model = -1;
    i32 stepping = -1;
    std::string name;
};
bool GetCpuDescription(CpuDescription* out);

// Physical memory plus swap space, in bytes; false (both 0) when unknown.
bool VirtualMemory(u64* totalBytes, u64* freeBytes);

// Asks for the highest scheduling priority for the calling thread while a
// measurement runs; false when the system refuses (an ordinary user).
// RestorePriority undoes a successful raise.
bool RaisePriority();
void RestorePriority();

}  // namespace Plat
