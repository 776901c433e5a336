// The key names of scripted play (platform/input/script_reader.h) and the
// codes a press of each gives: the virtual key and the keyboard's own scan
// code that the window layer's key messages carry.
#pragma once

#include <string_view>

#include "platform/sdl/sdl_keymap.h"

namespace Plat::Input {

// Whether a word of a script is the lower-case name, matched without case.
bool ScriptWordIs(std::string_view word, std::string_view name);

// Key numbers are indexes into the table of names: 0..ScriptKeyCount()-1.
int ScriptKeyCount();
// The key of a name, matched without case; -1 for no key of that name.
int ScriptKeyByName(std::string_view name);
// The lower-case name of a key ("return", "a", "kp7", "lshift").
const char* ScriptKeyName(int key);
// The codes a press of the key gives.
KeyCodes ScriptKeyCodes(int key);

}  // namespace Plat::Input
