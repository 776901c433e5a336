#include "launcher/config_store.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "launcher/launcher_files.h"
#include "platform/files.h"

namespace Launcher {

namespace {

// White space as the C library's isspace sees it in the "C" locale; bytes
// above 127 are never blanks.
bool ConfigBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

char ConfigLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

}  // namespace

bool ConfigEqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ConfigLower(a[i]) != ConfigLower(b[i])) return false;
    }
    return true;
}

int ConfigNumber(std::string_view text) {
    // As atoi reads it, but a number beyond the int range is clamped, not
    // undefined.
    const std::string copy(text);
    errno = 0;
    const long long n = std::strtoll(copy.c_str(), nullptr, 10);
    if (n > INT_MAX) return INT_MAX;
    if (n < INT_MIN) return INT_MIN;
    return int(n);
}

bool ParseConfigLine(std::string_view line, ConfigEntry* entry) {
    // A line is a C string to the reader: a zero byte ends it.
    if (const std::size_t zero = line.find('\0'); zero != std::string_view::npos) line = line.substr(0, zero);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return false;
    // The key is what comes before the first blank (empty when the line
    // starts with one); anything after it up to the "=" is dropped.
    std::size_t keyEnd = 0;
    while (keyEnd < equals && !ConfigBlank(line[keyEnd])) ++keyEnd;
    std::size_t valueStart = equals + 1;
    while (valueStart < line.size() && ConfigBlank(line[valueStart])) ++valueStart;
    entry->key.assign(line.substr(0, keyEnd));
    entry->value.assign(line.substr(valueStart));
    return true;
}

void Config::Load(const std::string& path) {
    std::string text;
    if (!ReadWholeFile(path, &text)) text.clear();
    LoadText(text);
}

void Config::LoadText(std::string_view text) {
    entries_.clear();
    dirty_ = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        ConfigEntry entry;
        if (ParseConfigLine(text.substr(start, end - start), &entry)) entries_.push_back(std::move(entry));
        start = end + 1;
    }
}

std::string Config::Text() const {
    std::string text;
    for (const ConfigEntry& e : entries_) {
        text += e.key;
        text += " = ";
        text += e.value;
        text += '\n';
    }
    return text;
}

ConfigSaveResult Config::Save(const std::string& path) {
    ConfigSaveResult result;
    if (!dirty_) return result;
    const std::uint32_t status = WriteFileReplacing(path, Text());
    if (status != Plat::kFileOk) {
        result.ok = false;
        result.error = FileStatusText(status);
        return result;
    }
    // Only now: a failed write keeps the changes waiting for the next save.
    dirty_ = false;
    result.written = true;
    return result;
}

std::string Config::Get(std::string_view key, std::string_view fallback) const {
    for (const ConfigEntry& e : entries_) {
        if (ConfigEqualNoCase(e.key, key)) return e.value;
    }
    return std::string(fallback);
}

int Config::GetInt(std::string_view key, int fallback) const {
    return ConfigNumber(Get(key, std::to_string(fallback)));
}

bool Config::GetBool(std::string_view key, bool fallback) const {
    const std::string text = Get(key, fallback ? "true" : "false");
    for (const char* yes : {"true", "yes", "on", "y", "1"}) {
        if (ConfigEqualNoCase(text, yes)) return true;
    }
    return false;
}

void Config::Set(std::string_view key, std::string_view value) {
    dirty_ = true;
    for (ConfigEntry& e : entries_) {
        if (ConfigEqualNoCase(e.key, key)) {
            e.value.assign(value);
            return;
        }
    }
    entries_.push_back(ConfigEntry{std::string(key), std::string(value)});
}

void Config::SetInt(std::string_view key, int value) { Set(key, std::to_string(value)); }

void Config::SetBool(std::string_view key, bool value) { Set(key, value ? "true" : "false"); }

}  // namespace Launcher
