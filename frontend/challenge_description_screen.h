// A challenge's description before it starts: its name as the title and
// its text, scrolled a few lines a press when it is taller than the safe
// area. Confirm starts the challenge (result 1), back gives -2, the third
// button 100. Parameter words: 6 the circuit (challenge group), 7 the
// challenge within it.
#pragma once

#include "core/types.h"
#include "ui/screen.h"
#include "ui/text_layout.h"

// The scroll of a laid-out text, in screen units from the top (0).
struct DescriptionScroll {
    f32 shown = 0;       // the scroll drawn
    f32 target = 0;      // where it glides to
    f32 lineHeight = 0;
    f32 total = 0;       // line height x lines
    f32 visible = 0;     // the height of the text's window
    i32 stepLines = 3;   // "scroll_lines"
    i32 stepTime = 25;   // "scroll_time": steps a scroll takes; 0 is taken as 1

    // Toward the target by (lines x line height) / time a step, stopping on it.
    void Tick();
    bool Moving() const { return shown != target; }
    bool MoreBelow() const { return visible + target < total; }
    // A step up while there is scroll above, or down while text lies below;
    // neither while a step is still moving. True when the target moved.
    bool Up();
    bool Down();
};

class ChallengeDescriptionScreen : public FadingScreen {
public:
    static constexpr u32 kTrackWord = 6;
    static constexpr u32 kChallengeWord = 7;
    static constexpr i32 kStart = 1;
    static constexpr i32 kMoreOptions = 100;

    ChallengeDescriptionScreen();
    static ScreenParams Params(i32 track, i32 challenge);

    void Enter(ScreenParams& params) override;
    void Leave(ScreenParams& params) override;
    void Tick(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;

    i32 frames = 0;
    DescriptionScroll scroll;
    UiTextLayout layout;
    bool scrolling = false;
};
