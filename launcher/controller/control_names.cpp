/*
 * Gives the controls of a device readable names and lists the ones that can be picked. Both
 * functions work on packed control values, a type and an index joined by MakeControl and taken
 * apart by ControlTypeOf and ControlIndexOf. Choices and Name go through the same tables and
 * limits, so a range widened in one has to be widened in the other, or the new picks fall back to
 * the text of ControllerMapStore. The tables are constant, and each call builds its own result.
 */
#include "launcher/controller/control_names.h"

#include "core/input/controller_map_store.h"

namespace Launcher::ControlNames {

namespace {

using namespace Plat::Input;

struct KeyName {
    u32 code;  // set-1 scan code, +0x80 for the extended keys
    const char* name;
};

// The order here is the order in which Choices offers the keys. A code without a row, such as
// 0x54, is not offered, and Name leaves it to the fallback text. The extended codes keep twin keys
// apart: 0x1C is Enter, and 0x1C + 0x80 = 0x9C is Keypad Enter.
const KeyName kKeyNames[] = {
    {0x01, "Escape"},       {0x02, "1"},           {0x03, "2"},           {0x04, "3"},
    {0x05, "4"},            {0x06, "5"},           {0x07, "6"},           {0x08, "7"},
    {0x09, "8"},            {0x0A, "9"},           {0x0B, "0"},           {0x0C, "-"},
    {0x0D, "="},            {0x0E, "Backspace"},   {0x0F, "Tab"},         {0x10, "Q"},
    {0x11, "W"},            {0x12, "E"},           {0x13, "R"},           {0x14, "T"},
    {0x15, "Y"},            {0x16, "U"},           {0x17, "I"},           {0x18, "O"},
    {0x19, "P"},            {0x1A, "["},           {0x1B, "]"},           {0x1C, "Enter"},
    {0x1D, "Left Ctrl"},    {0x1E, "A"},           {0x1F, "S"},           {0x20, "D"},
    {0x21, "F"},            {0x22, "G"},           {0x23, "H"},           {0x24, "J"},
    {0x25, "K"},            {0x26, "L"},           {0x27, ";"},           {0x28, "'"},
    {0x29, "`"},            {0x2A, "Left Shift"},  {0x2B, "\\"},          {0x2C, "Z"},
    {0x2D, "X"},            {0x2E, "C"},           {0x2F, "V"},           {0x30, "B"},
    {0x31, "N"},            {0x32, "M"},           {0x33, ","},           {0x34, "."},
    {0x35, "/"},            {0x36, "Right Shift"}, {0x37, "Keypad *"},    {0x38, "Left Alt"},
    {0x39, "Space"},        {0x3A, "Caps Lock"},   {0x3B, "F1"},          {0x3C, "F2"},
    {0x3D, "F3"},           {0x3E, "F4"},          {0x3F, "F5"},          {0x40, "F6"},
    {0x41, "F7"},           {0x42, "F8"},          {0x43, "F9"},          {0x44, "F10"},
    {0x45, "Num Lock"},     {0x46, "Scroll Lock"}, {0x47, "Keypad 7"},    {0x48, "Keypad 8"},
    {0x49, "Keypad 9"},     {0x4A, "Keypad -"},    {0x4B, "Keypad 4"},    {0x4C, "Keypad 5"},
    {0x4D, "Keypad 6"},     {0x4E, "Keypad +"},    {0x4F, "Keypad 1"},    {0x50, "Keypad 2"},
    {0x51, "Keypad 3"},     {0x52, "Keypad 0"},    {0x53, "Keypad ."},    {0x56, "\\ (extra key)"},
    {0x57, "F11"},          {0x58, "F12"},         {0x9C, "Keypad Enter"}, {0x9D, "Right Ctrl"},
    {0xB5, "Keypad /"},     {0xB7, "Print Screen"}, {0xB8, "Right Alt"},  {0xC7, "Home"},
    {0xC8, "Up arrow"},     {0xC9, "Page Up"},     {0xCB, "Left arrow"},  {0xCD, "Right arrow"},
    {0xCF, "End"},          {0xD0, "Down arrow"},  {0xD1, "Page Down"},   {0xD2, "Insert"},
    {0xD3, "Delete"},       {0xDB, "Left Windows"}, {0xDC, "Right Windows"}, {0xDD, "Menu"},
};

// The place in a table is the control's index. The lengths of the two mouse tables, 2 and 4, are
// repeated as plain numbers in Choices and Name, so they must change together.
const char* const kMouseAxisNames[] = {"Mouse left/right", "Mouse up/down"};
const char* const kMouseButtonNames[] = {"Left button", "Right button", "Middle button", "Button 4"};
// The size of this table and the next comes from the constants, not from the lists: were a
// constant to grow without a new name here, the last entries would be null and Name would build a
// string from a null pointer.
const char* const kPadAxisNames[kAxisCount] = {"Left stick X", "Left stick Y", "Right stick X",
                                               "Right stick Y", "Left trigger", "Right trigger"};
const char* const kPadButtonNames[kButtonCount] = {
    "A",         "B",          "X",           "Y",          "Back",       "Guide",        "Start",
    "Left stick", "Right stick", "Left shoulder", "Right shoulder", "D-pad up", "D-pad down", "D-pad left",
    "D-pad right"};
// In the order of index % 4, clockwise from up.
const char* const kHatDirections[] = {"up", "right", "down", "left"};
constexpr u32 kJoystickAxes = 8;
constexpr u32 kJoystickButtons = 32;
constexpr u32 kJoystickHats = 4;

}  // namespace

std::vector<u32> Choices(DeviceKind kind) {
    // The first choice is 0, no control, which Name shows as "-".
    std::vector<u32> out = {0};
    switch (kind) {
    case DeviceKind::Keyboard:
        for (const KeyName& k : kKeyNames) out.push_back(MakeControl(kControlKey, k.code));
        break;
    case DeviceKind::Mouse:
        for (u32 i = 0; i < 2; ++i) out.push_back(MakeControl(kControlAxis, i));
        for (u32 i = 0; i < 4; ++i) out.push_back(MakeControl(kControlButton, i));
        break;
    case DeviceKind::Controller:
        for (u32 i = 0; i < kAxisCount; ++i) out.push_back(MakeControl(kControlAxis, i));
        for (u32 i = 0; i < kButtonCount; ++i) out.push_back(MakeControl(kControlButton, i));
        break;
    case DeviceKind::Joystick:
        for (u32 i = 0; i < kJoystickAxes; ++i) out.push_back(MakeControl(kControlAxis, i));
        for (u32 i = 0; i < kJoystickButtons; ++i) out.push_back(MakeControl(kControlButton, i));
        // Each hat takes four indexes in a row, one per direction, so four hats use 0 to 15.
        for (u32 i = 0; i < kJoystickHats * 4; ++i) out.push_back(MakeControl(kControlHat, i));
        break;
    }
    return out;
}

std::string Name(DeviceKind kind, u32 control) {
    if (control == 0) return "-";
    const u32 type = ControlTypeOf(control);
    const u32 index = ControlIndexOf(control);
    switch (kind) {
    case DeviceKind::Keyboard:
        // Without the type check a button with index 1 would be named "Escape" here.
        if (type == kControlKey) {
            for (const KeyName& k : kKeyNames) {
                if (k.code == index) return k.name;
            }
        }
        break;
    case DeviceKind::Mouse:
        if (type == kControlAxis && index < 2) return kMouseAxisNames[index];
        if (type == kControlButton && index < 4) return kMouseButtonNames[index];
        break;
    case DeviceKind::Controller:
        if (type == kControlAxis && index < kAxisCount) return kPadAxisNames[index];
        if (type == kControlButton && index < kButtonCount) return kPadButtonNames[index];
        break;
    case DeviceKind::Joystick:
        // Shown counting from 1, so index 0 reads "Axis 1"; buttons and hats do the same.
        if (type == kControlAxis && index < kJoystickAxes) return "Axis " + std::to_string(index + 1);
        if (type == kControlButton && index < kJoystickButtons) return "Button " + std::to_string(index + 1);
        if (type == kControlHat && index < kJoystickHats * 4) {
            // Index 6 gives hat 6 / 4 + 1 = 2 and direction 6 % 4 = 2, so "Hat 2 down".
            return "Hat " + std::to_string(index / 4 + 1) + " " + kHatDirections[index % 4];
        }
        break;
    }
    // Reached by a control whose type does not belong to the device, an index past the limits or a
    // key without a row, so that such a control is still given a text.
    return ControllerMapStore::ControlText(control);
}

}  // namespace Launcher::ControlNames
