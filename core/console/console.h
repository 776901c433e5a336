// Room core/console: the telnet console, its commands, sessions, line assembly
// and file commands.
// This header is the room's front door.
//
// The telnet console: up to three development sessions over TCP that browse,
// list and set tweak variables and run the console commands while the game
// runs. It starts when the on/off variable "telnet" is on; the port is 23,
// or VELKOR_TELNET_PORT when that is set (23 needs root on Linux).
//
// Two threads share the work:
//   - the console thread does only socket work: it accepts sessions, sends
//     the banner, assembles received bytes into lines (core/console/console_line.h),
//     hands complete lines to the main thread through a locked queue, and
//     sends back the replies it is given;
//   - the main thread runs the lines (ExecutePending) every tick, every
//     loading-progress frame, and on kWakeMessage, which the console thread
//     posts with each batch of lines so that the console also answers while
//     the loop blocks without the focus. So variables, the main memory
//     context and the files are touched by the main thread alone.
// After each batch the main thread posts WM_PAINT to draw a frame at once;
// "kill" posts WM_CLOSE, so the game ends through its normal shut-down.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/types.h"

namespace Console {

constexpr u16 kDefaultPort = 23;
constexpr u32 kSessionCount = 3;
constexpr size_t kMessageSize = 80;
// Posted by the console thread when lines wait to be run.
constexpr std::uint32_t kWakeMessage = 0x0400 + 0x43;

// The on-screen message set by "msg"; empty when there is none.
extern char message[kMessageSize];

// Draws the message over everything: the frame renderer calls it every frame,
// after the mode's render function, with the scene still open. The message
// is meant for a 640 by 480 view under render flags 0x11002, in the UI text
// style in a box covering the view; that drawing belongs to the UI toolkit,
// which installs it as messageDrawer. Until one is installed the message is
// kept and nothing is drawn.
using MessageDrawer = void (*)(const char* text);
extern MessageDrawer messageDrawer;
void ShowMessage();

// What "vmode" and "screenshot" ask of the graphics device, which installs
// them when the program starts (graphics/console_requests.cpp). While none
// is installed the command is only acknowledged.
using DeviceRequest = void (*)();
extern DeviceRequest newVideoModeRequest;
extern DeviceRequest screenshotRequest;

// Opens the listening socket on the console's port and starts the thread.
// When the port cannot be opened it logs why and the game goes on without a
// console. Returns whether the console runs.
bool Start();
// The same on a given port (0: any free port; see Port()).
bool Start(u16 port);
bool Running();
// The port listened on; 0 when not running.
u16 Port();
// Stops the thread and closes every socket (tests, and the end of the run).
void Stop();

// Main thread: runs every line the sessions have sent and queues the
// replies. Returns how many lines ran.
u32 ExecutePending();

}  // namespace Console
