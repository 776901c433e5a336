// The telnet console's "msg" text drawn over the running game with the UI
// text: wrapped in a box covering the screen, in the default style.
#pragma once

namespace UiConsoleMessage {

// Installs the drawing as the console's message drawer.
void Install();
// Draws text over the frame (the drawer itself).
void Draw(const char* text);

}  // namespace UiConsoleMessage
