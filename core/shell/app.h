// Room core/shell: the program's start and the main loop, the mode switch, game
// initialisation, the window procedure, the start-up report, the log, render
// views, game flags, the shell and run variables, and attract mode.
// This header is the room's front door.
//
// The application shell: the entry point and everything around the main
// loop: the command line, the game window and its procedure, the
// single-instance guard, game initialisation, shut-down, and the two ways the
// program ends abnormally (a fatal error, a read error).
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

// Posted by the single-instance watcher: another copy asked for this window.
constexpr std::uint32_t kMsgBringToFront = 0x0400 + 0x42;

// The whole run: returns the quit code, or 0 when another copy already runs.
int WinMain(int argc, char** argv);

std::int64_t WindowProc(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam);
// Mouse buttons, typed characters, pads and mouse steering cleared; inactive;
// the focus countdown starts.
void LoseFocus();
// Hides the cursor, moves it to the centre of the client area, zeroes the mouse offsets.
void CentreCursor();
bool IsUs();

[[noreturn]] void FatalError(const char* message, u32 code);
[[noreturn]] void ReadErrorAbort();

// The file system calls this when a read fails on a stream opened without
// "noassert"; null until initialisation has finished.
using ReadErrorHook = void (*)();
extern ReadErrorHook readErrorHook;

}  // namespace App

namespace Window {
// Sizes the window's client area; the first call shows the window.
void SetClientSize(i32 width, i32 height);
// Restores the windowed placement (returning from full screen).
void RestorePlacement();
}  // namespace Window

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
