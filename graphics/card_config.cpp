// Card settings files: a header of adapter identifier lines ended by a "-"
// line, then settings lines applied when the header names the adapter.
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/shell/app.h"
#include "core/files/file_find.h"
#include "core/files/file_task.h"
#include "core/files/file_text.h"
#include "core/shell/log.h"
#include "core/tweak/tweak_file.h"
#include "graphics/adapters.h"
#include "graphics/device.h"
#include "graphics/device_vars.h"

namespace CardConfig {

namespace {

// Bounds the characters kept from one line: a line of 300 comes out as 255 and then 45.
constexpr size_t kLineMax = 255;

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Folds only A to Z, whatever the locale. The loop stops at the shorter text, and the last
// comparison then tells a prefix from a match: "Vendor" is not equal to "VendorId".
bool EqualNoCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        char x = *a, y = *b;
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return *a == *b;
}

// Numbers with automatic base ("0x" hexadecimal, a leading 0 octal), unsigned.
u32 ParseNumber(const char* text, const char** end) {
    char* stop = nullptr;
    const unsigned long long v = std::strtoull(text, &stop, 0);
    if (end) *end = stop;
    // Keeps the low 32 bits, so 0x100000001 reads as 1. Text without digits reads as 0.
    return u32(v);
}

// Takes the next line of at most kLineMax characters; a longer line goes on as
// the next one. Returns false at the end of the text.
bool NextLine(const char* text, size_t length, size_t* pos, std::string* line) {
    if (*pos >= length) return false;
    line->clear();
    size_t i = *pos;
    while (i < length && text[i] != '\r' && text[i] != '\n' && line->size() < kLineMax) line->push_back(text[i++]);
    // Takes one line-end character, so a CR LF pair yields an extra empty line, which MatchHeader
    // passes over. After a cut in mid-line nothing is skipped, and no character is lost.
    if (i < length && (text[i] == '\r' || text[i] == '\n')) ++i;
    *pos = i;
    return true;
}

}  // namespace

// Collects a verdict for each key while reading and judges them together at the "-" line. The
// settings offset is written there even when the answer is false, so it means something only after
// true.
bool MatchHeader(const char* text, size_t length, const Identity& id, size_t* settingsStart) {
    struct Key {
        const char* name;
        u32 field;
    };
    const Key keys[] = {{"VendorId", id.vendor},           {"DeviceId", id.device},
                        {"SubSysId", id.subsystem},        {"Revision", id.revision},
                        {"DriverVersionLow", id.driverLow}, {"DriverVersionHigh", id.driverHigh}};
    // Runs parallel to keys: 0 for a key not named so far, 1 for a match, -1 for named without a
    // match.
    int state[6] = {0, 0, 0, 0, 0, 0};

    size_t pos = 0;
    std::string line;
    while (NextLine(text, length, &pos, &line)) {
        const size_t hash = line.find('#');
        // Comments go first, so a "-" or "=" behind a "#" has no effect.
        if (hash != std::string::npos) line.resize(hash);
        if (!line.empty() && line[0] == '-' && (line.size() == 1 || IsBlank(line[1]))) {
            if (settingsStart) *settingsStart = pos;
            const bool anyMatch = state[1] > 0 || state[2] > 0 || state[3] > 0;
            const bool noMismatch = state[1] >= 0 && state[2] >= 0 && state[3] >= 0 && state[4] >= 0 && state[5] >= 0;
            // A matching vendor is enough by itself. Without a vendor line, the device, subsystem
            // or revision must match; driver versions alone select nothing. A named key that
            // failed rejects the file in either case.
            return (state[0] > 0 || (anyMatch && state[0] >= 0)) && noMismatch;
        }
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        // The key starts at the first column, so an indented line has an empty key and is logged
        // as unknown.
        size_t keyEnd = 0;
        while (keyEnd < eq && !IsBlank(line[keyEnd])) ++keyEnd;
        const std::string key = line.substr(0, keyEnd);
        const char* value = line.c_str() + eq + 1;
        while (IsBlank(*value)) ++value;
        const u32 lo = ParseNumber(value, nullptr);
        u32 hi = lo;
        // A second number makes an inclusive range: "0x1000-0x1FFF" gives lo 0x1000 and hi 0x1FFF.
        // A single value keeps hi equal to lo and has to match exactly.
        if (const char* sep = std::strpbrk(value, ",-")) {
            const char* rest = sep + 1;
            while (IsBlank(*rest)) ++rest;
            hi = ParseNumber(rest, nullptr);
        }
        bool known = false;
        for (int k = 0; k < 6; ++k) {
            if (!EqualNoCase(key.c_str(), keys[k].name)) continue;
            known = true;
            // Several lines for one key are alternatives: one match is enough.
            if (lo <= keys[k].field && keys[k].field <= hi) {
                state[k] = 1;
            } else if (state[k] == 0) {
                // Set only while nothing is known, so a miss can't undo an earlier match. For
                // device 7, lines with 5 and then 7 go from -1 to 1.
                state[k] = -1;
            }
        }
        if (!known) Log::Printf("\t\tUnknown driver identifier '%s'\n", key.c_str());
    }
    return false;  // no separator: the file loads nothing
}

// Goes on after a match, so several files can apply to one adapter, each loaded in the order the
// search returns them.
void LoadMatching() {
    const i32 adapter = Dx::adapter.value;
    Log::Printf("Reading config files for device #%d:\n", adapter);
    D3DADAPTER_IDENTIFIER9 ident{};
    const HRESULT hr =
        Render::d3d ? Render::d3d->GetAdapterIdentifier(u32(adapter), 0, &ident) : D3DERR_INVALIDCALL;
    if (FAILED(hr)) App::FatalError("Can't get DirectX adapter identifier", u32(hr));
    const Identity id{ident.VendorId,  ident.DeviceId,           ident.SubSysId,
                      ident.Revision,  ident.DriverVersionLowPart, ident.DriverVersionHighPart};

    FindTask find("data(noassert)|cards/*.cfg", FindObject::kFiles, 1);
    FindEntry entry;
    while (find.Next(&entry)) {
        const char* name = entry.name + entry.nameOffset;
        Log::Printf("\tChecking %s\n", name);
        const std::string path = std::string("data(noassert)|cards/") + name;
        std::string text;
        // A file that can't be read is skipped and the search goes on.
        if (!FileText::ReadAll(path.c_str(), &text)) continue;
        size_t start = 0;
        if (!MatchHeader(text.data(), text.size(), id, &start)) continue;
        Log::Printf("\t\tLoading this config\n");
        // Passes on only the text behind the "-" line, so the identifier lines never reach the
        // settings parser.
        Tweak::LoadText(text.data() + start, text.size() - start, false);
    }
}

}  // namespace CardConfig
