#include "launcher/config_store.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/files.h"

namespace Launcher {

namespace {

// White space as the C library's isspace sees it in the "C" locale; bytes
// above 127 are never blanks.
bool ConfigBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

char ConfigLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool ConfigEqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ConfigLower(a[i]) != ConfigLower(b[i])) return false;
    }
    return true;
}

// The text of a file of any length; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string* text) {
    int handle = -1;
    std::uint64_t size = 0;
    if (Plat::OpenRead(path.c_str(), &handle, &size) != Plat::kFileOk) return false;
    bool ok = size <= std::uint64_t(SIZE_MAX);
    if (ok) {
        text->assign(std::size_t(size), '\0');
        ok = size == 0 || Plat::ReadAt(handle, text->data(), text->size(), 0) == Plat::kFileOk;
    }
    Plat::Close(handle);
    return ok;
}

const char* FileStatusText(std::uint32_t status) {
    switch (status) {
    case Plat::kFilePathNotFound: return "the folder does not exist";
    case Plat::kFileAccessDenied: return "permission denied";
    case Plat::kFileWriteProtected: return "the disk is write-protected";
    case Plat::kFileDeviceFull: return "the disk is full";
    case Plat::kFileTooManyOpen: return "too many open files";
    default: return "the file could not be written";
    }
}

}  // namespace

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
    const std::string temp = path + ".tmp";
    const std::string text = Text();
    int handle = -1;
    std::uint32_t status = Plat::OpenWrite(temp.c_str(), false, &handle);
    if (status == Plat::kFileOk) {
        status = Plat::Write(handle, text.data(), text.size());
        const std::uint32_t closed = Plat::Close(handle);
        if (status == Plat::kFileOk) status = closed;
        if (status == Plat::kFileOk) status = Plat::Rename(temp.c_str(), path.c_str());
        if (status != Plat::kFileOk) Plat::DeleteFile(temp.c_str());
    }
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
    const std::string text = Get(key, std::to_string(fallback));
    // As atoi reads it (leading blanks, a sign, digits; anything else ends
    // the number), but a number beyond the int range is clamped, not
    // undefined.
    errno = 0;
    const long long n = std::strtoll(text.c_str(), nullptr, 10);
    if (n > INT_MAX) return INT_MAX;
    if (n < INT_MIN) return INT_MIN;
    return int(n);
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
