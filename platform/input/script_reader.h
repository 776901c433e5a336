// The language of scripted play: a timed input script, one command a line,
// "#" starting a comment outside quotes. PAD is pad0..pad3, N a count of
// steps (1..1,000,000).
//
//   wait N                          the next line N steps later
//   press PAD CONTROL [N]           held N steps (default 1)
//   hold PAD CONTROL                held until released
//   release PAD CONTROL
//   stick PAD left|right X Y [N]    -127..127 each, Y up; held N steps or on
//   trigger PAD left|right V [N]    0..255; held N steps or on
//   key KEY [N]                     pressed N steps (default 1)
//   keydown KEY / keyup KEY
//   type "TEXT"                     one character a step
//   mouse X Y                       the pointer to window pixel X,Y (0..32767)
//   mousedown|mouseup|click left|right|middle
//   wheel N                         notches, -100..100, positive away
//   connect PAD / disconnect PAD
//   grab NAME                       the frame after this step as NAME.png
//   set PATH=VALUE                  a settings line
//   log "TEXT"                      a line of the game's log
//   await "TEXT" [N]                until a log line holds TEXT, at most N
//                                   steps (default 600)
//   quit                            closes the game window
//
// CONTROL is a b x y back start guide leftshoulder rightshoulder leftstick
// rightstick dpup dpdown dpleft dpright, confirm (a), cancel (b), up down
// left right (the left stick pushed fully), accelerate (the right trigger)
// or brake (the left trigger). KEY is one of platform/input/script_keys.h.
// Quoted texts are UTF-8 with the escapes \" \\ and \n (return); NAME is a
// word or a quoted text. Words are matched without case.
//
// The reader trusts nothing: a line over 1,000 bytes, a control character,
// bytes that are not UTF-8, an open quote, an unknown command, pad, control
// or key, a number out of its range or a word too many make the script
// unreadable, and the error names the line and the reason.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace Plat::Input {

enum class ScriptOp : u8 {
    Wait, Press, Hold, Release, Stick, Trigger, Key, KeyDown, KeyUp, Type, Mouse, MouseDown, MouseUp, Click,
    Wheel, Connect, Disconnect, Grab, Set, Log, Await, Quit,
};

// The controls of a script pad: the game controller's buttons in its own
// numbering (ControllerButton), then the left stick's four directions and
// the two triggers pulled fully.
enum ScriptControl : u8 {
    kScriptA, kScriptB, kScriptX, kScriptY, kScriptBack, kScriptGuide, kScriptStart, kScriptLeftStick,
    kScriptRightStick, kScriptLeftShoulder, kScriptRightShoulder, kScriptDpadUp, kScriptDpadDown, kScriptDpadLeft,
    kScriptDpadRight, kScriptUp, kScriptDown, kScriptLeft, kScriptRight, kScriptAccelerate, kScriptBrake,
    kScriptControlCount
};

constexpr size_t kScriptLineMax = 1000;
constexpr u32 kScriptStepsMax = 1000000;
constexpr u32 kScriptAwaitDefault = 600;
constexpr u8 kScriptPads = 4;

struct ScriptCommand {
    ScriptOp op = ScriptOp::Wait;
    u32 line = 0;      // 1-based line of the file
    u8 pad = 0;        // 0..3
    // A ScriptControl; a key (script_keys.h); a stick or trigger side or a
    // mouse button (0 left, 1 right, 2 middle).
    u16 what = 0;
    i32 x = 0;         // stick X, trigger V, mouse X, wheel notches
    i32 y = 0;         // stick Y, mouse Y
    u32 steps = 0;     // wait; how long a press lasts (0: until changed); await's limit
    std::string text;  // type, log and await text (UTF-8), grab name, set line
    std::string source;  // the line as written, without its comment and outer blanks
};

struct ScriptError {
    u32 line = 0;
    std::string reason;
};

// Reads a whole script. On an error *out is left as it was.
bool ReadScript(std::string_view text, std::vector<ScriptCommand>* out, ScriptError* error);
// Reads a script file (at most 16 MB); a file that cannot be read gives
// line 0 and the system's reason.
bool ReadScriptFile(const char* path, std::vector<ScriptCommand>* out, ScriptError* error);
// A command in the canonical form: lower-case words, defaults left out,
// texts quoted with escapes. It reads back to the same command.
std::string WriteScriptCommand(const ScriptCommand& command);
// Every command a line.
std::string WriteScript(const std::vector<ScriptCommand>& commands);
// Whether two commands play the same (their lines and sources aside).
bool SameScriptEvents(const ScriptCommand& a, const ScriptCommand& b);

// The name of a control, a stick or trigger side, a mouse button.
const char* ScriptControlName(u16 control);
const char* ScriptSideName(u16 side);
const char* ScriptButtonName(u16 button);

}  // namespace Plat::Input
