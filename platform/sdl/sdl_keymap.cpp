/*
 * Turns an SDL scan code into a virtual-key number, a set-1 scan code and an extended flag. Runs
 * of keys whose codes rise together (letters, digits, F1 to F10) are computed from their offset in
 * the run, and the other known keys are looked up in a table. The data is constant and nothing is
 * remembered between calls, so the result depends on the argument alone.
 */
#include "platform/sdl/sdl_keymap.h"

#include <SDL2/SDL_scancode.h>

namespace Plat {

namespace {

// One key of the table. The fields are needed together to tell keys apart: Return and keypad Enter
// share 0x0D and 28 and differ only in extended, while the two Shift keys share 0x10 and differ in
// scan (42 and 54).
struct Entry {
    SDL_Scancode sdl;
    int vk;
    int scan;
    bool extended;
};

// Keys whose codes follow no simple run.
const Entry kTable[] = {
    {SDL_SCANCODE_ESCAPE, 0x1B, 1, false},     {SDL_SCANCODE_MINUS, 0xBD, 12, false},
    {SDL_SCANCODE_EQUALS, 0xBB, 13, false},    {SDL_SCANCODE_BACKSPACE, 0x08, 14, false},
    {SDL_SCANCODE_TAB, 0x09, 15, false},       {SDL_SCANCODE_LEFTBRACKET, 0xDB, 26, false},
    {SDL_SCANCODE_RIGHTBRACKET, 0xDD, 27, false}, {SDL_SCANCODE_RETURN, 0x0D, 28, false},
    {SDL_SCANCODE_LCTRL, 0x11, 29, false},     {SDL_SCANCODE_SEMICOLON, 0xBA, 39, false},
    {SDL_SCANCODE_APOSTROPHE, 0xDE, 40, false}, {SDL_SCANCODE_GRAVE, 0xC0, 41, false},
    {SDL_SCANCODE_LSHIFT, 0x10, 42, false},    {SDL_SCANCODE_BACKSLASH, 0xDC, 43, false},
    {SDL_SCANCODE_COMMA, 0xBC, 51, false},     {SDL_SCANCODE_PERIOD, 0xBE, 52, false},
    {SDL_SCANCODE_SLASH, 0xBF, 53, false},     {SDL_SCANCODE_RSHIFT, 0x10, 54, false},
    {SDL_SCANCODE_KP_MULTIPLY, 0x6A, 55, false}, {SDL_SCANCODE_LALT, 0x12, 56, false},
    {SDL_SCANCODE_SPACE, 0x20, 57, false},     {SDL_SCANCODE_CAPSLOCK, 0x14, 58, false},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x90, 69, false}, {SDL_SCANCODE_SCROLLLOCK, 0x91, 70, false},
    {SDL_SCANCODE_KP_7, 0x67, 71, false},      {SDL_SCANCODE_KP_8, 0x68, 72, false},
    {SDL_SCANCODE_KP_9, 0x69, 73, false},      {SDL_SCANCODE_KP_MINUS, 0x6D, 74, false},
    {SDL_SCANCODE_KP_4, 0x64, 75, false},      {SDL_SCANCODE_KP_5, 0x65, 76, false},
    {SDL_SCANCODE_KP_6, 0x66, 77, false},      {SDL_SCANCODE_KP_PLUS, 0x6B, 78, false},
    {SDL_SCANCODE_KP_1, 0x61, 79, false},      {SDL_SCANCODE_KP_2, 0x62, 80, false},
    {SDL_SCANCODE_KP_3, 0x63, 81, false},      {SDL_SCANCODE_KP_0, 0x60, 82, false},
    {SDL_SCANCODE_KP_PERIOD, 0x6E, 83, false}, {SDL_SCANCODE_NONUSBACKSLASH, 0xE2, 86, false},
    {SDL_SCANCODE_F11, 0x7A, 87, false},       {SDL_SCANCODE_F12, 0x7B, 88, false},
    {SDL_SCANCODE_KP_ENTER, 0x0D, 28, true},   {SDL_SCANCODE_RCTRL, 0x11, 29, true},
    {SDL_SCANCODE_KP_DIVIDE, 0x6F, 53, true},  {SDL_SCANCODE_PRINTSCREEN, 0x2C, 55, true},
    {SDL_SCANCODE_RALT, 0x12, 56, true},       {SDL_SCANCODE_PAUSE, 0x13, 69, false},
    {SDL_SCANCODE_HOME, 0x24, 71, true},       {SDL_SCANCODE_UP, 0x26, 72, true},
    {SDL_SCANCODE_PAGEUP, 0x21, 73, true},     {SDL_SCANCODE_LEFT, 0x25, 75, true},
    {SDL_SCANCODE_RIGHT, 0x27, 77, true},      {SDL_SCANCODE_END, 0x23, 79, true},
    {SDL_SCANCODE_DOWN, 0x28, 80, true},       {SDL_SCANCODE_PAGEDOWN, 0x22, 81, true},
    {SDL_SCANCODE_INSERT, 0x2D, 82, true},     {SDL_SCANCODE_DELETE, 0x2E, 83, true},
    {SDL_SCANCODE_LGUI, 0x5B, 91, true},       {SDL_SCANCODE_RGUI, 0x5C, 92, true},
    {SDL_SCANCODE_APPLICATION, 0x5D, 93, true},
};

// Set-1 scan codes of the letter keys A..Z, in alphabetical order.
const int kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                             49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

}  // namespace

// Tries the runs first, then the table. Modifier and lock states are not considered, so keypad 7
// gives 0x67 whatever Num Lock says.
KeyCodes KeyCodesFromSdl(int sdlScancode) {
    // SDL numbers the letters alphabetically, as the virtual keys do, but set-1 codes follow the
    // keyboard's rows and need their own array: C has offset 2, giving 'C' and 46.
    if (sdlScancode >= SDL_SCANCODE_A && sdlScancode <= SDL_SCANCODE_Z) {
        int i = sdlScancode - SDL_SCANCODE_A;
        return {'A' + i, kLetterScan[i], false};
    }
    // SDL places 0 after 9, so 1 to 9 form the run and 0 is handled apart. Key 5 has offset 4 and
    // gives '5' and scan code 6.
    if (sdlScancode >= SDL_SCANCODE_1 && sdlScancode <= SDL_SCANCODE_9) {
        int i = sdlScancode - SDL_SCANCODE_1;
        return {'1' + i, 2 + i, false};
    }
    if (sdlScancode == SDL_SCANCODE_0) return {'0', 11, false};
    // The run stops at F10 because the scan codes jump after it: F10 has 68, but F11 has 87 and
    // sits in the table. F5 has offset 4 and gives 0x74 and 63.
    if (sdlScancode >= SDL_SCANCODE_F1 && sdlScancode <= SDL_SCANCODE_F10) {
        int i = sdlScancode - SDL_SCANCODE_F1;
        return {0x70 + i, 59 + i, false};
    }
    // A linear search is enough for a table this short; the order of its entries does not matter
    // as no SDL code appears twice.
    for (const Entry& e : kTable) {
        if (e.sdl == sdlScancode) return {e.vk, e.scan, e.extended};
    }
    // Unknown keys get virtual key 0, which callers must treat as "no key message".
    return {0, 0, false};
}

}  // namespace Plat
