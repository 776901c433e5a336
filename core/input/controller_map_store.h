// The user's own action mappings: for a user name, a device and an entry of
// the action table, the control that replaces the default one. The game
// reads the store when it builds a device's action map; the launcher's
// controller dialog edits and writes it.
//
// The file is in the settings syntax, one line per user, device and entry:
//
//     # comment
//     PLAYER1/6F1D2B61-D5A0-11CF-BFC7-444553540000/8 = key 200
//
//   - the user is the pad's user name without its spaces ("PLAYER 1" is
//     written "PLAYER1"), matched without case;
//   - the device is its instance identifier, 8-4-4-4-12 hexadecimal digits
//     (braces allowed on reading);
//   - the entry is the action table's entry 0..30 (two entries may carry the
//     same action number);
//   - the value is "none" (the entry is left unmapped), "key N" (N 1..255,
//     the keyboard's scan code, +128 for extended keys), "axis N" (0..7),
//     "button N" (0..31) or "hat N" (0..15: hat * 4 + direction, 0 up,
//     1 right, 2 down, 3 left); N is decimal or 0x hexadecimal.
// Lines that do not parse are reported and skipped; the last line for the
// same user, device and entry wins.
#pragma once

#include <string>
#include <vector>

#include "core/input/controller_record.h"
#include "core/types.h"

class ControllerMapStore {
public:
    // The store's file, in the save folder.
    static constexpr const char* kFile = "save|controls.cfg";

    struct Entry {
        std::string user;  // without spaces
        Guid device;
        i32 entry = 0;
        u32 control = 0;  // Plat::Input::MakeControl, 0 for none
    };

    // Adds the lines of text; every bad line appends "line N: reason" to
    // errors (when given). Returns the number of bad lines.
    i32 Parse(const char* text, size_t length, std::vector<std::string>* errors);
    std::string Format() const;
    // Reads the file (false when it cannot be read; the store is then left
    // as it was); writes it through a temporary file renamed over the old.
    // Both go through the game's file system (the launcher, which shares the
    // text forms, writes the file itself).
    bool Load(const char* path, std::vector<std::string>* errors);
    bool Save(const char* path) const;

    // Adds or replaces an entry. An entry the file could not hold is refused
    // (false): a user name that is empty without its spaces or holds a
    // control character, "/", "#" or "=", an entry outside the action table,
    // or a control without a text form. So whatever is made is written and
    // read back as it is.
    bool Set(const char* user, const Guid& device, i32 entry, u32 control);
    bool Find(const char* user, const Guid& device, i32 entry, u32* control) const;
    // Forgets the user's own mappings of the device: it is back on its
    // defaults.
    void RemoveDevice(const char* user, const Guid& device);
    void Clear() { m_entries.clear(); }
    const std::vector<Entry>& Entries() const { return m_entries; }

    // The game's store.
    static ControllerMapStore& Global();

    // Text forms of identifiers and controls, shared with the launcher.
    static std::string GuidText(const Guid& guid);
    static bool ParseGuid(const char* text, Guid* out);
    static std::string ControlText(u32 control);
    static bool ParseControl(const char* text, u32* control);
    static std::string UserKey(const char* userName);

private:
    std::vector<Entry> m_entries;
};
