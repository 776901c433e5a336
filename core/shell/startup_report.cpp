// The log's start-up report and settings dump, and the processor clock
// measurement the report prints.
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

#include "core/files/file_driver.h"
#include "core/files/file_system.h"
#include "core/shell/log.h"
#include "core/tweak/tweak_var.h"
#include "platform/memory_status.h"
#include "platform/paths.h"
#include "platform/system_info.h"
#include "platform/thread.h"
#include "platform/time.h"

namespace Log {

namespace {

f32 g_cpuMhz = 0;

// The measurement was designed around a counter of 3,579,545 ticks a second:
// it lets 50 ticks pass after a fresh sample and measures over 10,000 ticks.
// Our counter counts nanoseconds, so the same waits are given as durations:
// 10,000 ticks of a nanosecond counter would be a mere 10 microseconds, too
// short a span for the figure to mean anything.
constexpr i64 kDesignedCounterHz = 3579545;
constexpr i64 kSettleNs = 50LL * 1000000000LL / kDesignedCounterHz;       // about 14 us
constexpr i64 kSpanNs = 10000LL * 1000000000LL / kDesignedCounterHz;      // about 2.8 ms

// Bytes to megabytes as the report counts them: kilobytes rounded up, then
// megabytes rounded up.
int Megabytes(u64 bytes) {
    const u64 kb = (bytes + 1023) / 1024;
    return int((kb + 1023) / 1024);
}

i64 WaitTicks(i64 since, i64 ticks) {
    i64 now = Plat::PerfCounter();
    while (now - since < ticks) now = Plat::PerfCounter();
    return now;
}

const char* SkipSpaces(const char* text) {
    while (*text == ' ') ++text;
    return text;
}

void WriteSystemVersion() {
    Plat::SystemVersion v;
    if (!Plat::GetSystemVersion(&v)) {
        Printf("Unknown system\n");
        return;
    }
    Printf("%s, version %d.%d, build %d", v.name.c_str(), int(v.major), int(v.minor), int(v.build));
    const char* detail = SkipSpaces(v.detail.c_str());
    if (*detail) {
        Printf(", %s\n", detail);
    } else {
        Printf("\n");
    }
}

void WriteProcessor() {
    Plat::CpuId id;
    if (!Plat::GetCpuId(&id)) {
        Printf("CPUID not supported, \n");
    } else {
        Printf("%.4s%.4s%.4s", id.vendor, id.vendor + 4, id.vendor + 8);
        if (id.maxLeaf >= 1) {
            const u32 sig = id.leaf1Signature;
            const int family = int((sig >> 8) & 15);
            Printf(", family %d", family);
            if (family == 15) Printf(" (%d)", int((sig >> 20) & 0xFF));
            const int model = int((sig >> 4) & 15);
            Printf(", model %d", model);
            if (model == 15) Printf(" (%d)", int((sig >> 16) & 15));
            Printf(", stepping %d", int(sig & 15));
            if (id.leaf1Edx & (1u << 23)) Printf(", mmx");
            if (id.leaf1Edx & (1u << 25)) Printf(", sse");
            if (id.leaf1Edx & (1u << 26)) Printf(", sse2");
        }
        Printf(", ");
    }
    Printf("~%d mhz\n\n", int(MeasureCpuMhz()));

    // The system's own description of the first processor, under the key
    // the report has always named it by.
    Printf("HKEY_LOCAL_MACHINE\\Hardware\\Description\\System\\CentralProcessor\\0:\n");
    Plat::CpuDescription cpu;
    if (Plat::GetCpuDescription(&cpu)) {
        if (cpu.mhz > 0) Printf("\t%d mhz\n", int(cpu.mhz));
        if (cpu.family >= 0) {
            Printf("\tFamily %d Model %d Stepping %d\n", int(cpu.family), int(cpu.model), int(cpu.stepping));
        }
        if (!cpu.name.empty()) Printf("\t%.256s\n", SkipSpaces(cpu.name.c_str()));
    }
}

const char* RootOf(const char* mount) {
    const FileDriver* driver = FileSystem::FindMount(mount);
    return driver ? driver->Root() : "";
}

std::string LocalTime() {
    const std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    if (!local) return "";
    char text[64];
    // The standard asctime form without its line end.
    if (std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y", local) == 0) return "";
    return text;
}

// The measurement runs on a thread of its own from the start of the run, so
// that its waits overlap the window's and the file system's start instead
// of holding up the first frame; the report joins it.
Plat::Thread& CpuMeasurementThread() {
    static Plat::Thread thread;
    return thread;
}

f32 MeasureCpuMhzNow() {
    const i64 frequency = Plat::PerfFrequency();
    u64 probe = 0;
    if (frequency <= 0 || !Plat::ReadCycleCounter(&probe)) return 0;

    const bool raised = Plat::RaisePriority();
    i64 results[20] = {};
    int rounds = 0;
    i64 sum = 0;
    for (;;) {
        const i64 settled = WaitTicks(Plat::PerfCounter(), kSettleNs);
        u64 c0 = 0, c1 = 0;
        Plat::ReadCycleCounter(&c0);
        const i64 end = WaitTicks(settled, kSpanNs);
        Plat::ReadCycleCounter(&c1);
        const i64 microseconds = (end - settled) * 1000000 / frequency;
        const i64 cycles = i64(c1 - c0);
        results[rounds] = microseconds > 0 ? (cycles + microseconds / 2) / microseconds : 0;
        ++rounds;
        if (rounds >= 3) {
            const i64 a = results[rounds - 3], b = results[rounds - 2], c = results[rounds - 1];
            sum = a + b + c;
            if (std::llabs(3 * a - sum) < 4 && std::llabs(3 * b - sum) < 4 && std::llabs(3 * c - sum) < 4) break;
        }
        if (rounds >= 20) break;
    }
    if (sum % 3 == 2) ++sum;
    if (raised) Plat::RestorePriority();
    return f32(sum) * 0.33333334f;
}

void MeasureCpuMhzOnThread(void*) { g_cpuMhz = MeasureCpuMhzNow(); }

}  // namespace

void StartCpuMeasurement() {
    if (g_cpuMhz > 0 || CpuMeasurementThread().Running()) return;
    // Without a thread the report measures when it needs the figure.
    CpuMeasurementThread().Start(MeasureCpuMhzOnThread, nullptr, 64 * 1024);
}

f32 MeasureCpuMhz() {
    CpuMeasurementThread().Join();
    if (g_cpuMhz <= 0) g_cpuMhz = MeasureCpuMhzNow();
    return g_cpuMhz;
}

void WriteReport() {
    // The run's first line already started the file afresh: lines written
    // before the report (the settings file, the console) stay in front of it.
    SetKeepOpen(true);
    Printf("Velkor (build #5 2003-02-09, release), built Apr 28 2003\n");
    Printf("Run by %.80s on %s\n\n", Plat::UserName().c_str(), LocalTime().c_str());
    Printf("Base path:  %s\n", RootOf("exe|"));
    Printf("Data path:  %s\n", RootOf("data|"));
    Printf("Music path: %s\n", RootOf("music|"));
    Printf("Video path: %s\n", RootOf("video|"));
    Printf("Save path:  %s\n", RootOf("save|"));
    Printf("\n");
    WriteSystemVersion();
    Printf("\n");
    WriteProcessor();
    Printf("\n");
    u64 total = 0, free = 0;
    Plat::PhysicalMemory(&total, &free);
    Printf("Physical memory: %d meg (%d free)\n", Megabytes(total), Megabytes(free));
    Plat::VirtualMemory(&total, &free);
    Printf("Virtual memory: %d meg (%d free)\n", Megabytes(total), Megabytes(free));
    Printf("\n");
    SetKeepOpen(false);
}

void WriteSettings() {
    SetKeepOpen(true);
    Printf("Config settings:\n");
    char value[TweakVar::kTextSize];
    char range[TweakVar::kTextSize];
    for (TweakVar* var : TweakRegistry::All()) {
        var->ToString(value, sizeof value);
        var->RangeString(range, sizeof range);
        if (range[0] == 0) {
            Printf("\t%s = %s\n", var->Name(), value);
        } else {
            // Values line up in one column for names shorter than 48.
            Printf("\t%s = %-*s %s\n", var->Name(), 48 - int(var->NameLength()), value, range);
        }
    }
    Printf("\n");
    SetKeepOpen(false);
}

}  // namespace Log
