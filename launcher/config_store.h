// The launcher's settings store: the whole settings file "velkor.cfg" held
// in memory as an ordered list of key and value texts. Dialogs read and change
// values by key; keys the launcher does not know are carried through
// unchanged, so the game's own settings survive a save.
//
// The file is text lines; "#" starts a comment that runs to the end of its
// line; a setting is a key, "=" and a value, and is written back as
// "key = value". Lines may be of any length.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Launcher {

struct ConfigEntry {
    std::string key;
    std::string value;

    bool operator==(const ConfigEntry&) const = default;
};

// How a save went. A failed save leaves the store dirty, so the changes are
// kept and the next save tries again.
struct ConfigSaveResult {
    bool ok = true;
    bool written = false;  // false when there was nothing to write
    std::string error;     // why it failed
};

class Config {
public:
    // Reads the file into the list (an empty list when it cannot be read);
    // the store is clean afterwards.
    void Load(const std::string& path);
    // The same from the file's text.
    void LoadText(std::string_view text);
    // Writes the list when something was set since the last successful save:
    // to a temporary file beside path, then renamed over it, so the old file
    // stays whole until the new one is.
    ConfigSaveResult Save(const std::string& path);
    // The list in the file's form: one "%s = %s\n" line per entry.
    std::string Text() const;

    // The value of the first entry whose key equals key ignoring ASCII case,
    // or fallback when there is none.
    std::string Get(std::string_view key, std::string_view fallback) const;
    // Get with fallback as a decimal number, read as a number (text that is
    // not one gives 0; numbers beyond the int range are clamped).
    int GetInt(std::string_view key, int fallback) const;
    // Get with fallback as "true" or "false"; true exactly for "true",
    // "yes", "on", "y" and "1", ignoring case.
    bool GetBool(std::string_view key, bool fallback) const;

    // Replaces the value of the first entry with that key (ignoring case; the
    // entry keeps its own key text) or appends a new entry. Marks the store
    // dirty even when the value does not change.
    void Set(std::string_view key, std::string_view value);
    void SetInt(std::string_view key, int value);
    void SetBool(std::string_view key, bool value);

    const std::vector<ConfigEntry>& Entries() const { return entries_; }
    bool Dirty() const { return dirty_; }

private:
    std::vector<ConfigEntry> entries_;
    bool dirty_ = false;
};

// A value as a number, the way GetInt reads it: leading blanks, a sign and
// digits (anything else ends the number; no digits give 0), clamped to the
// int range.
int ConfigNumber(std::string_view text);
// Equal ignoring ASCII case, as keys are matched.
bool ConfigEqualNoCase(std::string_view a, std::string_view b);

// One line of the file (without its line break) as a setting: false for a
// line without "=" (after its comment is cut away).
bool ParseConfigLine(std::string_view line, ConfigEntry* entry);

}  // namespace Launcher
