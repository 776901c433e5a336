/*
 * Turns a numbered text source into the bytes of a message file. Parse fills a Source, Merge can
 * complete it from a second one, and Build lays out the offset table and strings;
 * CheckPlaceholders only reads the texts and returns warnings. The texts sit in a map ordered by
 * number, which StringCount relies on to find the highest. Build trusts the limits that Parse
 * enforces: numbers below 65536 and no zero byte inside a text.
 */
#include "tools/msgc/msgc.h"

#include <cstdlib>
#include <cstring>

namespace Msgc {

namespace {

constexpr u32 kMaxStrings = 0x10000;  // a text identifier's index is 16 bits

// Overwrites four bytes that must already exist; it does not grow the vector.
void PutLe32(std::vector<u8>& out, size_t at, u32 v) {
    out[at + 0] = u8(v);
    out[at + 1] = u8(v >> 8);
    out[at + 2] = u8(v >> 16);
    out[at + 3] = u8(v >> 24);
}

// Moves *pos past the digits only on success; on failure *pos and *value keep their values.
bool ReadNumber(const std::string& line, size_t* pos, u32* value) {
    size_t i = *pos;
    u64 v = 0;
    const size_t start = i;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
        v = v * 10 + u64(line[i] - '0');
        // Testing at every digit keeps v small however long the digit run is: "65536" is refused
        // at its last digit.
        if (v >= kMaxStrings) return false;
        ++i;
    }
    if (i == start) return false;
    *pos = i;
    *value = u32(v);
    return true;
}

bool Unescape(const std::string& in, std::string* out) {
    out->clear();
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '\\') {
            *out += in[i];
            continue;
        }
        // A backslash at the very end has nothing to escape and is an error.
        if (++i >= in.size()) return false;
        switch (in[i]) {
        case 'n': *out += '\n'; break;
        case 't': *out += '\t'; break;
        case 's': *out += ' '; break;
        case '\\': *out += '\\'; break;
        default: return false;
        }
    }
    return true;
}

}  // namespace

// On failure *out keeps the entries read before the bad line.
bool Parse(const std::string& text, Source* out, std::string* error) {
    *out = Source{};
    size_t lineStart = 0;
    u32 lineNumber = 0;
    while (lineStart < text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos) lineEnd = text.size();
        std::string line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto fail = [&](const char* why) {
            *error = "line " + std::to_string(lineNumber) + ": " + why;
            return false;
        };
        size_t i = 0;
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i == line.size() || line[i] == '#') continue;
        if (line.compare(i, 5, "count") == 0) {
            i += 5;
            while (i < line.size() && line[i] == ' ') ++i;
            u32 count = 0;
            if (!ReadNumber(line, &i, &count) || i != line.size()) return fail("\"count\" needs a number below 65536");
            out->count = count;
            continue;
        }
        u32 number = 0;
        if (!ReadNumber(line, &i, &number)) return fail("expected a text number below 65536");
        // A number with nothing after it is a given, empty text, and Merge will not replace it
        // with the fallback's.
        if (i < line.size() && line[i] != ' ' && line[i] != '\t') return fail("expected blanks after the number");
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        std::string value;
        if (!Unescape(line.substr(i), &value)) return fail("unknown escape (use \\n, \\t, \\s or \\\\)");
        // The file's strings end at their first zero byte, so the rest of such a text would be
        // lost.
        if (value.find('\0') != std::string::npos) return fail("a text cannot hold a zero byte");
        if (!out->texts.emplace(number, value).second) return fail("the number is given twice");
    }
    return true;
}

Source Merge(const Source& language, const Source& fallback) {
    Source merged = language;
    if (fallback.count > merged.count) merged.count = fallback.count;
    // emplace leaves an existing entry alone, so the language's own text wins.
    for (const auto& [number, text] : fallback.texts) merged.texts.emplace(number, text);
    return merged;
}

// With a count of 10 and a highest text number of 12 the result is 13, as numbers start at 0.
u32 StringCount(const Source& source) {
    u32 count = source.count;
    if (!source.texts.empty() && source.texts.rbegin()->first + 1 > count) count = source.texts.rbegin()->first + 1;
    return count;
}

std::vector<std::string> CheckPlaceholders(const Source& source, u32 (*placeholdersOf)(u32 number)) {
    std::vector<std::string> warnings;
    for (const auto& [number, text] : source.texts) {
        const u32 filled = placeholdersOf ? placeholdersOf(number) : 0;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '%') continue;
            const char next = i + 1 < text.size() ? text[i + 1] : '\0';
            // Where nothing is filled in, "%%" is no escape, and each sign is judged on its own
            // below.
            if (filled > 0 && next == '%') {
                ++i;  // "%%" shows one "%"
                continue;
            }
            const bool numbered = next >= '1' && next <= '4';
            // With two filled, "%2" passes and "%3" gets a warning.
            if (numbered && u32(next - '0') <= filled) {
                ++i;
                continue;
            }
            // Shown as it stands, a "%" before anything but a number or a
            // conversion letter is a plain percent sign.
            if (filled == 0 && !numbered && !std::strchr("sdiuxXocfeEgGpnS", next ? next : ' ')) continue;
            std::string shown = next ? std::string("%") + next : std::string("%");
            warnings.push_back("text " + std::to_string(number) + ": \"" + shown +
                               "\" is a placeholder its callers do not fill (they fill " + std::to_string(filled) +
                               ")");
            if (next) ++i;
        }
    }
    return warnings;
}

// For a count of 2 with only text 1, "Hi", the table ends at byte 12, where the shared empty
// string lies. Text 0 gets offset 8 and text 1 offset 9 (byte 13 less 4), and the file is 16 bytes
// long.
std::vector<u8> Build(const Source& source) {
    const u32 count = StringCount(source);
    std::vector<u8> out(4 + size_t(count) * 4, 0);
    PutLe32(out, 0, count);
    // Strings not given share one empty string at the start of the area.
    const u32 emptyOffset = count * 4;
    out.push_back(0);
    for (u32 n = 0; n < count; ++n) {
        auto it = source.texts.find(n);
        u32 offset = emptyOffset;
        if (it != source.texts.end() && !it->second.empty()) {
            // Taken before the text is appended, so it points at the first character.
            offset = u32(out.size() - 4);
            out.insert(out.end(), it->second.begin(), it->second.end());
            out.push_back(0);
        }
        PutLe32(out, 4 + size_t(n) * 4, offset);
    }
    return out;
}

}  // namespace Msgc
