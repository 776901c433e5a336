/*
 * Keeps the user's control assignments, keyed by user, device and action entry, and converts them
 * to and from lines of text. Parse checks each line and hands it to Set, Format writes the entries
 * back, and Find answers lookups when a device's bindings are built. User names lose their
 * whitespace through UserKey and are compared without regard to case. Set accepts only what the
 * text form can carry, so stored entries survive a trip through Format and Parse.
 */
#include "core/input/controller_map_store.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using Plat::Input::MakeControl;

// The casts matter because isspace is undefined for negative char values. Text of only whitespace
// gives an empty string.
std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

// A whole decimal or 0x-hexadecimal number within 0..max.
bool ParseNumber(const std::string& text, u32 max, u32* out) {
    // Ten characters are enough for 4294967295 or 0xFFFFFFFF. A bare "0x" is not taken as
    // hexadecimal and fails at the x.
    if (text.empty() || text.size() > 10) return false;
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    u64 v = 0;
    for (size_t i = hex ? 2 : 0; i < text.size(); ++i) {
        const char c = text[i];
        int d;
        if (c >= '0' && c <= '9') {
            d = c - '0';
        } else if (hex && std::isxdigit(static_cast<unsigned char>(c))) {
            d = std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
        } else {
            return false;
        }
        v = v * (hex ? 16 : 10) + u64(d);
        if (v > max) return false;
    }
    *out = u32(v);
    return true;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
    // Equal lengths also keep the index into b within range.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// A user name the file holds as it is: not empty, and no character that
// would end or split the name on reading.
bool UserKeyWritable(const std::string& key) {
    if (key.empty()) return false;
    for (const char c : key) {
        // The cast puts bytes from 0x80 up above the control range, so UTF-8 names pass.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '/' || c == '#' || c == '=') return false;
    }
    return true;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// "Player One" becomes "PlayerOne". A null name gives an empty key, which Set refuses.
std::string ControllerMapStore::UserKey(const char* userName) {
    std::string out;
    for (const char* p = userName ? userName : ""; *p; ++p) {
        if (!std::isspace(static_cast<unsigned char>(*p))) out += *p;
    }
    return out;
}

std::string ControllerMapStore::GuidText(const Guid& g) {
    char text[40];
    std::snprintf(text, sizeof text, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", g.data1, g.data2, g.data3,
                  g.data4[0], g.data4[1], g.data4[2], g.data4[3], g.data4[4], g.data4[5], g.data4[6], g.data4[7]);
    return text;
}

bool ControllerMapStore::ParseGuid(const char* text, Guid* out) {
    std::string s = Trim(text ? text : "");
    // The braced form is accepted too; removing the braces leaves the 36 characters checked next.
    if (s.size() == 38 && s.front() == '{' && s.back() == '}') s = s.substr(1, 36);
    if (s.size() != 36 || s[8] != '-' || s[13] != '-' || s[18] != '-' || s[23] != '-') return false;
    u8 bytes[16];
    int n = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23) continue;
        const int hi = HexValue(s[i]);
        // Digits are read in pairs, with the extra ++i below skipping the second. The four dashes
        // fall between pairs, so exactly 32 digits remain and bytes cannot overflow; a dash
        // anywhere else has no hex value and fails.
        const int lo = i + 1 < s.size() ? HexValue(s[i + 1]) : -1;
        if (hi < 0 || lo < 0) return false;
        bytes[n++] = u8(hi * 16 + lo);
        ++i;
    }
    if (n != 16) return false;
    Guid g;
    // The text has the high byte first, so "12345678" gives data1 0x12345678 on any host.
    g.data1 = u32(bytes[0]) << 24 | u32(bytes[1]) << 16 | u32(bytes[2]) << 8 | bytes[3];
    g.data2 = u16(bytes[4] << 8 | bytes[5]);
    g.data3 = u16(bytes[6] << 8 | bytes[7]);
    std::memcpy(g.data4, bytes + 8, 8);
    *out = g;
    return true;
}

std::string ControllerMapStore::ControlText(u32 control) {
    const u32 index = Plat::Input::ControlIndexOf(control);
    switch (Plat::Input::ControlTypeOf(control)) {
    case Plat::Input::kControlKey: return "key " + std::to_string(index);
    case Plat::Input::kControlAxis: return "axis " + std::to_string(index);
    case Plat::Input::kControlButton: return "button " + std::to_string(index);
    case Plat::Input::kControlHat: return "hat " + std::to_string(index);
    // An unknown type also becomes "none", which lets Set detect it: the text parses back as 0,
    // not as the original control.
    default: return "none";
    }
}

bool ControllerMapStore::ParseControl(const char* text, u32* control) {
    const std::string s = Trim(text ? text : "");
    if (EqualNoCase(s, "none")) {
        *control = 0;
        return true;
    }
    const size_t space = s.find_first_of(" \t");
    // A separator is required, so "key30" is refused while "key 30" passes.
    if (space == std::string::npos) return false;
    const std::string word = s.substr(0, space);
    const std::string number = Trim(s.substr(space));
    struct Kind {
        const char* word;
        u32 type;
        u32 min;
        u32 max;
    };
    // Both limits are inclusive: "button 31" is accepted, "button 32" and "key 0" are not.
    static const Kind kinds[] = {{"key", Plat::Input::kControlKey, 1, 255},
                                 {"axis", Plat::Input::kControlAxis, 0, 7},
                                 {"button", Plat::Input::kControlButton, 0, 31},
                                 {"hat", Plat::Input::kControlHat, 0, 15}};
    for (const Kind& k : kinds) {
        if (!EqualNoCase(word, k.word)) continue;
        u32 v;
        if (!ParseNumber(number, k.max, &v) || v < k.min) return false;
        *control = MakeControl(k.type, v);
        return true;
    }
    return false;
}

// Returns the number of rejected lines. Good lines take effect even when others fail, existing
// entries are kept, and a later line for the same user, device and entry replaces the earlier one.
i32 ControllerMapStore::Parse(const char* text, size_t length, std::vector<std::string>* errors) {
    i32 bad = 0;
    size_t pos = 0;
    i32 lineNumber = 0;
    auto fail = [&](const char* why) {
        ++bad;
        if (errors) errors->push_back("line " + std::to_string(lineNumber) + ": " + why);
    };
    while (text && pos < length) {
        size_t end = pos;
        while (end < length && text[end] != '\n' && text[end] != '\r') ++end;
        std::string line(text + pos, end - pos);
        ++lineNumber;
        pos = end;
        // A carriage return and line feed pair counts as one line end, and either alone also ends
        // a line, so the reported line numbers stay right.
        if (pos < length && text[pos] == '\r') ++pos;
        if (pos < length && text[pos] == '\n') ++pos;

        // Cut before the search for "=", so an equals sign inside a comment is not taken for an
        // assignment.
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        line = Trim(line);
        if (line.empty()) continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos) {
            fail("no \"=\"");
            continue;
        }
        const std::string name = Trim(line.substr(0, eq));
        const std::string value = Trim(line.substr(eq + 1));
        const size_t s1 = name.find('/');
        const size_t s2 = s1 == std::string::npos ? std::string::npos : name.find('/', s1 + 1);
        if (s2 == std::string::npos || name.find('/', s2 + 1) != std::string::npos) {
            fail("the name is not user/device/entry");
            continue;
        }
        const std::string user = name.substr(0, s1);
        Guid device;
        u32 entry;
        u32 control;
        // The explicit length 3 puts the NUL character in the search set; without it c_str() would
        // cut the name short at a NUL. Inner blanks are refused here because UserKey would
        // silently join "ab cd" into "abcd".
        if (user.empty() || user.find_first_of(std::string(" \t\0", 3)) != std::string::npos ||
            !UserKeyWritable(UserKey(user.c_str()))) {
            fail("bad user name");
        } else if (!ParseGuid(name.substr(s1 + 1, s2 - s1 - 1).c_str(), &device)) {
            fail("bad device identifier");
        } else if (!ParseNumber(name.substr(s2 + 1), ActionFormat::kActionCount - 1, &entry)) {
            fail("bad action entry");
        } else if (!ParseControl(value.c_str(), &control)) {
            fail("bad control");
        } else {
            Set(user.c_str(), device, i32(entry), control);
        }
    }
    return bad;
}

// Entries come out in the order they were first set; Parse drops the heading line as a comment.
std::string ControllerMapStore::Format() const {
    std::string out = "# Action mappings: user/device/entry = control\n";
    for (const Entry& e : m_entries) {
        out += e.user + "/" + GuidText(e.device) + "/" + std::to_string(e.entry) + " = " + ControlText(e.control) +
               "\n";
    }
    return out;
}

bool ControllerMapStore::Set(const char* user, const Guid& device, i32 entry, u32 control) {
    const std::string key = UserKey(user);
    u32 written = 0;
    // The control is written as text and parsed back, and must come out unchanged. This applies
    // ParseControl's ranges to callers that pass a number directly.
    if (!UserKeyWritable(key) || entry < 0 || entry >= i32(ActionFormat::kActionCount) ||
        !ParseControl(ControlText(control).c_str(), &written) || written != control) {
        return false;
    }
    // Replacing in place keeps one entry per user, device and action entry, with the first
    // spelling of the user's name.
    for (Entry& e : m_entries) {
        if (EqualNoCase(e.user, key) && Controller::SameGuid(e.device, device) &&
            e.entry == entry) {
            e.control = control;
            return true;
        }
    }
    m_entries.push_back({key, device, entry, control});
    return true;
}

// A miss leaves *control untouched, so ControllerMap::Build keeps its default. A stored "none" is
// a hit with control 0, which removes the default binding.
bool ControllerMapStore::Find(const char* user, const Guid& device, i32 entry, u32* control) const {
    const std::string key = UserKey(user);
    for (const Entry& e : m_entries) {
        if (EqualNoCase(e.user, key) && Controller::SameGuid(e.device, device) &&
            e.entry == entry) {
            *control = e.control;
            return true;
        }
    }
    return false;
}

void ControllerMapStore::RemoveDevice(const char* user, const Guid& device) {
    const std::string key = UserKey(user);
    // Only this user's entries for the device go; afterwards Find misses and the device's defaults
    // apply again.
    std::erase_if(m_entries, [&](const Entry& e) {
        return EqualNoCase(e.user, key) && Controller::SameGuid(e.device, device);
    });
}
