// The chat entry: shown over the frontend when a player starts typing
// during a session. Each frame it takes the typed characters in order:
// Enter says the line (into the chat log and the lines sent to the other
// machines) and closes, Escape forgets it and closes, Backspace removes
// the last character, and any other character the font shows is appended
// up to 89 characters. It closes by itself when the session ends, when the
// no-bars mode goes off, or when no page is shown on the menu layer.
#pragma once

#include "core/types.h"
#include "ui/screen.h"

class ChatEntryScreen : public Screen {
public:
    explicit ChatEntryScreen(const char* name);

    void Enter(ScreenParams& params) override;
    void Tick(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;

    // Takes one typed code: 1 the line was said, -1 the entry is over
    // without a line, 0 the entry goes on.
    static i32 Type(u32 code);
    // Says the line being typed (when it is not empty) and empties it.
    static void Say();
};
