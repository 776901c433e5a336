// Screens: every menu page, pop-up window and in-race screen is a class
// object (one static object per kind of screen) whose operations the
// screen stack calls on the instances it shows. An instance is fourteen
// parameter words, whose meaning is the screen kind's, and a result
// callback.
//
// The operations, in the order an instance meets them:
//   Enter      when shown, before the fade-in
//   Start      when the fade-in ends (at once without a fade-in, or when a
//              close starts during it)
//   Tick       every update, shown or closing
//   Input      every update, for the one screen that takes the pad (below)
//   Leave      when the close begins
//   Exit       when the fade-out ends (at once without a fade-out)
//   DrawBack, Draw, DrawFront   every frame, in that order
//
// Input's result: -1 not handled; -2 back on a menu (to the callback, the
// screen stays); -3 close the screen and tell the callback; -4 close it
// silently; 0 or more a choice for the callback (the screen stays unless the
// callback closes it).
#pragma once

#include <cstdint>

#include "core/types.h"

namespace ScreenStack {
struct AlertText;
struct AlertMenu;
}  // namespace ScreenStack

// The fourteen parameter words of a shown screen. A word holds an integer,
// a pointer or (word 12 of menus, by its bits) a float.
struct ScreenParams {
    static constexpr u32 kWords = 14;
    std::uintptr_t words[kWords] = {};

    i32 Int(u32 i) const { return i32(u32(words[i])); }
    void SetInt(u32 i, i32 v) { words[i] = std::uintptr_t(u32(v)); }
    f32 Float(u32 i) const;
    void SetFloat(u32 i, f32 v);
    template <typename T>
    T* Pointer(u32 i) const {
        return reinterpret_cast<T*>(words[i]);
    }
    template <typename T>
    void SetPointer(u32 i, T* p) {
        words[i] = reinterpret_cast<std::uintptr_t>(p);
    }

    // The words of an alert-kind screen (ui/alert_screen.h gives their
    // meaning): the message and its arguments, the answers, the menu words,
    // the caller's two extra words and the flags.
    static ScreenParams BuildAlert(const ScreenStack::AlertText& text, const ScreenStack::AlertMenu& menu,
                                   std::uintptr_t extra1, std::uintptr_t extra2);
};

// The input results.
namespace ScreenResult {
constexpr i32 kNotHandled = -1;
constexpr i32 kBack = -2;
constexpr i32 kClose = -3;
constexpr i32 kCloseSilently = -4;
}  // namespace ScreenResult

// The pad events a screen's Input receives.
namespace ScreenEvent {
constexpr u32 kLeft = 0x10, kRight = 0x20, kUp = 0x40, kDown = 0x80;
constexpr u32 kConfirm = 0x100, kBack = 0x200, kThird = 0x400;
}  // namespace ScreenEvent

// Called with the instance's parameter words (a copy when the screen was
// closed before the call) and the result.
using ScreenCallback = void (*)(ScreenParams* params, i32 result);

class Screen {
public:
    // Class flags: what a race does while the screen shows.
    enum : u32 {
        kPausesRace = 1,
        kRaceBackground = 2,
        kHidesHud = 4,
        kHidesRiderMarkers = 8,
        kHoldsRaceSound = 16,
        kStopsRiderPads = 32,
    };

    // name: the class's name in the screen trace.
    Screen(const char* name, i32 layer, u32 flags, i32 fadeInFrames, i32 fadeOutFrames);
    virtual ~Screen() = default;
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    virtual void Enter(ScreenParams&) {}
    virtual void Start(ScreenParams&) {}
    virtual void Leave(ScreenParams&) {}
    virtual void Exit(ScreenParams&) {}
    virtual void Tick(ScreenParams&) {}
    virtual i32 Input(ScreenParams&, u32 /*event*/) { return ScreenResult::kNotHandled; }
    // transition: -1 shown, rising to 0 fully shown, then to 1 gone; isTop:
    // the top-most shown screen (button prompts are drawn only by it).
    virtual void Draw(ScreenParams&, f32 /*transition*/, bool /*isTop*/) {}
    virtual void DrawBack(ScreenParams&, f32 /*transition*/) {}
    virtual void DrawFront(ScreenParams&, f32 /*transition*/) {}

    // A fade of units x "ui/screen_transition_speed" frames, to the nearest
    // frame: 20 units for full screens, 8 for alerts and pop-ups.
    static i32 FadeFrames(f32 units);

    const char* name;
    i32 layer;  // the layer used when shown on layer 8
    u32 flags;
    i32 fadeInFrames;
    i32 fadeOutFrames;
};

// A window over the screens (an alert, a pop-up) with the windows' fades.
class PopupScreen : public Screen {
public:
    static constexpr f32 kFadeUnits = 8.0f;

    PopupScreen(const char* name, i32 layer, u32 flags);
    // The fades from the current transition speed.
    void InitFading();
};

// A full screen with the standard fades and the frontend's backdrop behind
// it and foreground in front of it (nothing in a race).
class FadingScreen : public Screen {
public:
    static constexpr f32 kFadeUnits = 20.0f;

    FadingScreen(const char* name, i32 layer, u32 flags);
    // The fades from the current transition speed (a game mode builds its
    // screens when it starts).
    void InitFading();

    void DrawBack(ScreenParams& params, f32 transition) override;
    void DrawFront(ScreenParams& params, f32 transition) override;
};
