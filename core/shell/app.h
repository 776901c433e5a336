// Room core/shell: what the program's shell (game/) is made of and every
// floor may use: the application state the window procedure keeps, the two
// abnormal ends, the main loop's step state and run controls, game flags,
// render views, the log with its start-up report, the processor clock and
// the performance timer, and the shell's variables. The program's start,
// its main loop, the mode switch and game initialisation, which wire the
// subsystems together, live above them all in game/.
// This header is the room's front door.
//
// The application state and the two ways the program ends abnormally (a
// fatal error, a read error).
#pragma once

#include <atomic>
#include <cstdint>

#include "core/types.h"

namespace App {

// 1 while the game window has the keyboard focus: the message loop polls and
// ticks; 0: it blocks for the next message. The mixer and the music
// stream thread read it too, hence atomic.
extern std::atomic<u32> active;
// Set to 15 when the window loses the focus; counted down once a step; the
// race pauses while it is not 0.
extern i32 focusCountdown;
// 1 until the window has been shown once.
extern u8 firstShow;
// The program's exit status once its window is gone: 0, or 1 after a failure
// that made the game end (a save that could not be written).
extern int exitStatus;

// Posted by the single-instance watcher: another copy asked for this window.
constexpr std::uint32_t kMsgBringToFront = 0x0400 + 0x42;

// Both log, stop what the shell has running (abortStop: sound off, the
// device released, the window hidden), show a message box, and end the
// program (abortEnd: what the shell still holds, such as the single-instance
// guard) with status 1.
[[noreturn]] void FatalError(const char* message, u32 code);
[[noreturn]] void ReadErrorAbort();

// Installed by the program's shell when it starts; null until then.
using AbortStep = void (*)();
extern AbortStep abortStop;
extern AbortStep abortEnd;

// The file system calls this when a read fails on a stream opened without
// "noassert"; null until initialisation has finished.
using ReadErrorHook = void (*)();
extern ReadErrorHook readErrorHook;

}  // namespace App

namespace Language {
// The language word of the text tables: "German", "Spanish", "French",
// "Italian", "Japanese" or "English".
const char* FromUser();
// The primary language number the system reports for the user (the locale).
i32 SystemPrimaryLanguage();
}  // namespace Language

namespace Registry {
// There is no system registry here: both always answer false.
bool ReadString(const char* key, const char* value, char* buffer, u32 size);
bool ReadDword(const char* key, const char* value, u32* result);
}  // namespace Registry
