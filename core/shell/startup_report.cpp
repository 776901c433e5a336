// The log's start-up report and settings dump.
#include <ctime>
#include <string>

#include "core/files/file_driver.h"
#include "core/files/file_system.h"
#include "core/shell/log.h"
#include "core/tweak/tweak_var.h"
#include "platform/memory_status.h"
#include "platform/paths.h"
#include "platform/system_info.h"

namespace Log {

namespace {

// Bytes to megabytes as the report counts them: kilobytes rounded up, then
// megabytes rounded up.
int Megabytes(u64 bytes) {
    const u64 kb = (bytes + 1023) / 1024;
    return int((kb + 1023) / 1024);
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

}  // namespace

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
