// Room game: the program's shell. Its start (WinMain), the window procedure,
// the main loop and the mode switch, game initialisation and the attract
// sequence: the code that wires every subsystem together. Nothing below
// includes it.
// This header is the room's front door.
//
// The entry point and everything around the main loop: the command line,
// the game window and its procedure, the single-instance guard, game
// initialisation and shut-down.
#pragma once

#include <cstdint>

#include "core/shell/app.h"

namespace App {

// The whole run: returns the quit code, or 0 when another copy already runs.
int WinMain(int argc, char** argv);
// What the abnormal ends stop (sound, the device, the window) and end (the
// single-instance guard), installed first thing.
void InstallAbnormalEnds();
// The normal end's stops: every sound, sound output and streaming, the
// device, the master server's last report, the mode's memory level.
void ShutDownServices();

std::int64_t WindowProc(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam);
// Mouse buttons, typed characters, pads and mouse steering cleared; inactive;
// the focus countdown starts.
void LoseFocus();
// Hides the cursor, moves it to the centre of the client area, zeroes the mouse offsets.
void CentreCursor();
bool IsUs();

}  // namespace App
