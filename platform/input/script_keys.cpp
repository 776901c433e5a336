/*
 * Turns script key names into small integer keys and those into the codes a key press carries. One
 * table of name and SDL scan code pairs backs everything: a name lookup yields an index into it,
 * and the other calls take that index back. The index has meaning only within the running program,
 * since it follows the order in which the table is filled.
 */
#include "platform/input/script_keys.h"

#include <SDL2/SDL_scancode.h>

#include <string>
#include <vector>

namespace Plat::Input {

namespace {

struct KeyName {
    std::string name;
    SDL_Scancode scancode;
};

// Named keys; the letters, digits and function keys are added in runs.
const struct {
    const char* name;
    SDL_Scancode scancode;
} kNamed[] = {
    {"return", SDL_SCANCODE_RETURN},       {"escape", SDL_SCANCODE_ESCAPE},
    {"space", SDL_SCANCODE_SPACE},         {"tab", SDL_SCANCODE_TAB},
    {"backspace", SDL_SCANCODE_BACKSPACE}, {"up", SDL_SCANCODE_UP},
    {"down", SDL_SCANCODE_DOWN},           {"left", SDL_SCANCODE_LEFT},
    {"right", SDL_SCANCODE_RIGHT},         {"insert", SDL_SCANCODE_INSERT},
    {"delete", SDL_SCANCODE_DELETE},       {"home", SDL_SCANCODE_HOME},
    {"end", SDL_SCANCODE_END},             {"pageup", SDL_SCANCODE_PAGEUP},
    {"pagedown", SDL_SCANCODE_PAGEDOWN},   {"lctrl", SDL_SCANCODE_LCTRL},
    {"rctrl", SDL_SCANCODE_RCTRL},         {"lshift", SDL_SCANCODE_LSHIFT},
    {"rshift", SDL_SCANCODE_RSHIFT},       {"lalt", SDL_SCANCODE_LALT},
    {"ralt", SDL_SCANCODE_RALT},           {"kpenter", SDL_SCANCODE_KP_ENTER},
    {"kpperiod", SDL_SCANCODE_KP_PERIOD},  {"kpplus", SDL_SCANCODE_KP_PLUS},
    {"kpminus", SDL_SCANCODE_KP_MINUS},    {"kpmultiply", SDL_SCANCODE_KP_MULTIPLY},
    {"kpdivide", SDL_SCANCODE_KP_DIVIDE},
};

const std::vector<KeyName>& Table() {
    // Built on the first call and constant from then on, so indexes and the name pointers handed
    // out stay good. The order is named keys 0..26, letters 27..52, digits 53..62, keypad digits
    // 63..72, function keys 73..84; "c" is therefore 29.
    static const std::vector<KeyName> table = [] {
        std::vector<KeyName> t;
        for (const auto& k : kNamed) t.push_back({k.name, k.scancode});
        for (int i = 0; i < 26; ++i) t.push_back({std::string(1, char('a' + i)), SDL_Scancode(SDL_SCANCODE_A + i)});
        // SDL numbers the digit row 1..9 then 0, the keypad likewise.
        for (int i = 0; i < 10; ++i) {
            // Zero needs its own case because it follows 9: i = 7 gives SDL_SCANCODE_1 + 6, the 7
            // key, while i = 0 by the same sum would land before 1.
            t.push_back({std::string(1, char('0' + i)), i == 0 ? SDL_SCANCODE_0 : SDL_Scancode(SDL_SCANCODE_1 + i - 1)});
        }
        for (int i = 0; i < 10; ++i) {
            t.push_back({"kp" + std::to_string(i), i == 0 ? SDL_SCANCODE_KP_0 : SDL_Scancode(SDL_SCANCODE_KP_1 + i - 1)});
        }
        for (int i = 0; i < 12; ++i) {
            const SDL_Scancode f = i < 10 ? SDL_Scancode(SDL_SCANCODE_F1 + i) : i == 10 ? SDL_SCANCODE_F11 : SDL_SCANCODE_F12;
            t.push_back({"f" + std::to_string(i + 1), f});
        }
        return t;
    }();
    return table;
}

}  // namespace

bool ScriptWordIs(std::string_view word, std::string_view name) {
    if (word.size() != name.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        // Only the script's word is folded, and only A to Z, so name must already be lower-case:
        // "LShift" matches "lshift", but a name holding a capital could not match.
        if ((c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) != name[i]) return false;
    }
    return true;
}

int ScriptKeyCount() { return int(Table().size()); }

int ScriptKeyByName(std::string_view name) {
    const std::vector<KeyName>& t = Table();
    for (size_t i = 0; i < t.size(); ++i) {
        if (ScriptWordIs(name, t[i].name)) return int(i);
    }
    return -1;
}

const char* ScriptKeyName(int key) {
    const std::vector<KeyName>& t = Table();
    return key >= 0 && key < int(t.size()) ? t[size_t(key)].name.c_str() : "";
}

KeyCodes ScriptKeyCodes(int key) {
    const std::vector<KeyName>& t = Table();
    // Zero codes for a key out of range, such as the -1 of a failed lookup; ScriptPlayer::Key
    // sends no message when the virtual key is 0.
    if (key < 0 || key >= int(t.size())) return {0, 0, false};
    return KeyCodesFromSdl(t[size_t(key)].scancode);
}

}  // namespace Plat::Input
