// The alert: a window with a message and, when it has items, a list of
// answers; it calls back with the chosen answer and closes. One class
// object on layer 3 pauses a race while it shows.
//
// Its parameter words: 0 the message's format, 1 the answer items, 2 and 3
// the caller's menu words, 4 and 5 the caller's two extra words, 6 the
// alert flags, 7 the selection, 8 to 11 up to four format arguments, 12
// the scroll (a float). Alert flags: 4 a one-button alert whose confirm
// answers, 8 back is allowed (it answers the item count, one past the last
// answer), 16 the window has a title bar; the flags word's low two bits
// give the answer selected first.
//
// An alert asked for before any game mode has initialised a screen stack
// (a damaged save found at start-up) waits and is shown by the first stack
// initialised, as is each further one once the alert before it has gone.
#pragma once

#include <cstdint>
#include <string>

#include "core/types.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace ScreenStack {

// The message: a format and up to four string arguments (the arguments up
// to the last one given count; a directive beyond them prints as text).
struct AlertText {
    const char* format = nullptr;
    const char* args[4] = {nullptr, nullptr, nullptr, nullptr};

    std::string Text() const;
};

// The answers (an item array ended by a zero text word, or null), the two
// menu words, and the flags with the first selection in their low two bits.
struct AlertMenu {
    const UiMenuItem* items = nullptr;
    std::uintptr_t word2 = 0, word3 = 0;
    u32 flags = 0;
};

enum AlertFlags : u32 {
    kAlertOneButton = 4,
    kAlertBackAllowed = 8,
    kAlertTitleBar = 16,
};

// Shows the alert on a layer for a player with history pushed (or lets it
// wait for a stack). The callback receives the parameter words, extra1 and
// extra2 in words 4 and 5. The items and texts must outlive the alert.
void ShowAlert(const AlertText& text, const AlertMenu& menu, ScreenCallback callback, i32 layer, i32 player,
               std::uintptr_t extra1, std::uintptr_t extra2);

// Tests of rooms without a running stack take every alert through a
// handler instead: it returns the answer to give at once, or -1 to keep the
// alert open until AnswerAlert.
struct Alert {
    std::string message;
    std::string answers[3];
    u32 answerCount = 0;
    u32 highlight = 0;
    i32 layer = 0;
};
using AlertHandler = i32 (*)(const Alert& alert);
void SetAlertHandler(AlertHandler handler);
// True while an alert the handler kept waits for its answer.
bool AlertOpen();
// Answers it (its callback runs); false when none is open.
bool AnswerAlert(i32 answer);

}  // namespace ScreenStack

class AlertScreen : public PopupScreen {
public:
    AlertScreen();
    static AlertScreen& Get();

    void Enter(ScreenParams& params) override;
    void Tick(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;

    // The window, fitted to what it holds; the bottom of its message, the
    // top of its answers and of its prompt line.
    Vec2 windowMin, windowMax;
    f32 messageBottom = 0.0f, menuTop = 0.0f, promptTop = 0.0f;

private:
    void Fit(const ScreenParams& params);
    f32 MessageHeight(const std::string& message, f32 width) const;
    void DrawMessage(const std::string& message, f32 bottom) const;
};

namespace Alerts {
// Alerts that wait for a stack: how many, and showing the next one when a
// stack exists and no alert is up.
u32 Waiting();
void ShowWaiting();
// Forgets the waiting alerts (tests).
void ForgetWaiting();
}  // namespace Alerts
