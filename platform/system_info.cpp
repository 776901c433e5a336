/*
 * Collects facts about the system, processor and memory, and can raise the calling thread's
 * priority for a while. The queries clear their output first, then fill it from system calls, the
 * cpuid instruction or /proc/cpuinfo, and report failure by returning false. Only the priority
 * pair shares state: RaisePriority stores the old settings that RestorePriority puts back.
 */
#include "platform/system_info.h"

#include <pthread.h>
#include <sched.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#define VELKOR_X86 1
#endif

namespace Plat {

namespace {

// A single slot for the whole process: raise and restore must be paired before the next raise, or
// the saved settings are replaced by the raised ones.
int g_savedPolicy = 0;
sched_param g_savedParam{};

// The text after "name<blanks>: " on a /proc/cpuinfo line, or null.
const char* ValueOf(const std::string& line, const char* name) {
    const size_t n = std::strlen(name);
    if (line.compare(0, n, name) != 0) return nullptr;
    size_t i = n;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    // Demanding the colon rejects longer names with the same start: asked for "model", the line
    // "model name : X" stops at the 'n' and gives null.
    if (i >= line.size() || line[i] != ':') return nullptr;
    ++i;
    while (i < line.size() && line[i] == ' ') ++i;
    // Points into line itself, so the result is valid only until line changes.
    return line.c_str() + i;
}

}  // namespace

bool GetSystemVersion(SystemVersion* out) {
    *out = SystemVersion{};
    utsname names{};
    if (uname(&names) != 0) return false;
    out->name = names.sysname;
    // sscanf leaves unmatched numbers alone, so a release such as "6.1-rc2" gives 6, 1, 0.
    int numbers[3] = {0, 0, 0};
    std::sscanf(names.release, "%d.%d.%d", &numbers[0], &numbers[1], &numbers[2]);
    out->major = numbers[0];
    out->minor = numbers[1];
    out->build = numbers[2];
    out->detail = names.version;
    return true;
}

bool GetCpuId(CpuId* out) {
    *out = CpuId{};
#ifdef VELKOR_X86
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(0, &a, &b, &c, &d)) return false;
    out->maxLeaf = a;
    // Leaf 0 spells the vendor text across the registers in the order b, d, c.
    std::memcpy(out->vendor + 0, &b, 4);
    std::memcpy(out->vendor + 4, &d, 4);
    std::memcpy(out->vendor + 8, &c, 4);
    out->vendor[12] = 0;
    // Leaf 1 is read only if leaf 0 reported it; otherwise its fields stay 0.
    if (a >= 1 && __get_cpuid(1, &a, &b, &c, &d)) {
        out->leaf1Signature = a;
        out->leaf1Edx = d;
    }
    return true;
#else
    return false;
#endif
}

bool ReadCycleCounter(u64* cycles) {
#ifdef VELKOR_X86
    *cycles = __rdtsc();
    return true;
#else
    *cycles = 0;
    return false;
#endif
}

bool GetCpuDescription(CpuDescription* out) {
    *out = CpuDescription{};
    std::ifstream in("/proc/cpuinfo");
    if (!in) return false;
    std::string line;
    bool any = false;
    while (std::getline(in, line)) {
        if (line.empty()) {
            // Blank lines before the first block are skipped; the one after it ends the reading.
            if (any) break;  // the first processor's block is enough
            continue;
        }
        any = true;
        // Adding 0.5 rounds to the nearest MHz: "2894.56" becomes 2895.
        if (const char* v = ValueOf(line, "cpu MHz")) out->mhz = int(std::strtod(v, nullptr) + 0.5);
        else if (const char* v2 = ValueOf(line, "cpu family")) out->family = std::atoi(v2);
        else if (const char* v3 = ValueOf(line, "model name")) out->name = v3;
        else if (const char* v4 = ValueOf(line, "model")) out->model = std::atoi(v4);
        else if (const char* v5 = ValueOf(line, "stepping")) out->stepping = std::atoi(v5);
    }
    return any;
}

bool VirtualMemory(u64* totalBytes, u64* freeBytes) {
    *totalBytes = 0;
    *freeBytes = 0;
    struct sysinfo info {};
    if (sysinfo(&info) != 0) return false;
    // The kernel counts in units of mem_unit bytes; 0 is taken as 1. The sums are widened to u64
    // before multiplying so that they do not overflow where long has 32 bits.
    const u64 unit = info.mem_unit ? info.mem_unit : 1;
    *totalBytes = (u64(info.totalram) + u64(info.totalswap)) * unit;
    *freeBytes = (u64(info.freeram) + u64(info.freeswap)) * unit;
    return true;
}

bool RaisePriority() {
    // The old settings must be saved before the change; if they can't be read, the priority is
    // left alone.
    if (pthread_getschedparam(pthread_self(), &g_savedPolicy, &g_savedParam) != 0) return false;
    sched_param high{};
    high.sched_priority = sched_get_priority_max(SCHED_FIFO);
    return pthread_setschedparam(pthread_self(), SCHED_FIFO, &high) == 0;
}

// Acts on the calling thread, so it must run on the thread that called RaisePriority.
void RestorePriority() { pthread_setschedparam(pthread_self(), g_savedPolicy, &g_savedParam); }

}  // namespace Plat
