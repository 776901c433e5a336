// The screen stack's alert: a pop-up with a message and up to three answers
// that calls back with the chosen answer.
//
// Until the screen stack itself exists this is its least behaviour: the alert
// is logged and, unless a handler takes it (tests answer alerts from a
// script this way), answered at once with its highlighted answer, which is
// always the answer that loses nothing.
#pragma once

#include <string>

#include "core/types.h"

namespace ScreenStack {

// A format and up to four string arguments from which the alert's message
// is made with the game's formatter ("%(%s%s)s" with two names and a
// localised text, or "%s" with the text alone). The arguments up to the
// last one given count; a directive of the format beyond them prints as
// text.
struct AlertMessage {
    const char* format = nullptr;
    const char* args[4] = {nullptr, nullptr, nullptr, nullptr};

    // The message as the alert shows it.
    std::string Text() const;
};

// Up to three answer texts (null where there is none) and a word whose low
// two bits give the answer highlighted first.
struct AlertAnswers {
    const char* texts[3] = {nullptr, nullptr, nullptr};
    u32 highlight = 0;

    u32 Count() const;
};

// Called with the chosen answer's index (0 for the first); an alert without
// answers calls it with 0 when it is closed.
using AlertCallback = void (*)(void* context, i32 answer);

void ShowAlert(const AlertMessage& message, const AlertAnswers& answers, AlertCallback callback, void* context,
               i32 layer, i32 word1, i32 word2, i32 word3);

// An alert the handler was given and may answer later.
struct Alert {
    std::string message;
    std::string answers[3];
    u32 answerCount = 0;
    u32 highlight = 0;
    i32 layer = 0;
};

// Takes every alert instead of the default answer. It returns the answer to
// give at once, or -1 to keep the alert open until AnswerAlert.
using AlertHandler = i32 (*)(const Alert& alert);
void SetAlertHandler(AlertHandler handler);

// True when the class of any shown screen (and, with includeClosing, of any
// closing one) has all of the given class flags. No screen class exists yet,
// so none is shown.
bool AnyScreenWithFlags(u32 classFlags, bool includeClosing);

// True while an alert waits for its answer.
bool AlertOpen();
// Answers the open alert (its callback runs); false when none is open.
bool AnswerAlert(i32 answer);

}  // namespace ScreenStack
