#include "ui/screen_stack.h"

#include "core/text/format.h"
#include "core/shell/log.h"

namespace ScreenStack {

namespace {

AlertHandler g_handler = nullptr;

struct Pending {
    bool open = false;
    AlertCallback callback = nullptr;
    void* context = nullptr;
} g_pending;

}  // namespace

bool AnyScreenWithFlags(u32, bool) { return false; }

std::string AlertMessage::Text() const {
    if (!format) return "";
    // Only the arguments given: a directive beyond them prints as text.
    Format::Arg given[4];
    size_t count = 0;
    for (size_t i = 0; i < 4; ++i) {
        if (args[i]) count = i + 1;
    }
    for (size_t i = 0; i < count; ++i) given[i] = Format::Arg(args[i]);
    char text[1024];
    Format::VSprintf(text, sizeof text, format, given, count);
    return text;
}

u32 AlertAnswers::Count() const {
    u32 n = 0;
    for (const char* t : texts) n += t ? 1 : 0;
    return n;
}

void SetAlertHandler(AlertHandler handler) { g_handler = handler; }

bool AlertOpen() { return g_pending.open; }

bool AnswerAlert(i32 answer) {
    if (!g_pending.open) return false;
    const Pending p = g_pending;
    g_pending = Pending{};
    // The callback may show the next alert.
    if (p.callback) p.callback(p.context, answer);
    return true;
}

void ShowAlert(const AlertMessage& message, const AlertAnswers& answers, AlertCallback callback, void* context,
               i32 layer, i32, i32, i32) {
    Alert alert;
    alert.message = message.Text();
    for (const char* t : answers.texts) {
        if (t) alert.answers[alert.answerCount++] = t;
    }
    alert.highlight = answers.highlight & 3;
    alert.layer = layer;
    Log::Printf("Alert: %s\n", alert.message.c_str());

    // A newer alert replaces one still open, as the top screen would.
    g_pending.open = true;
    g_pending.callback = callback;
    g_pending.context = context;
    const i32 answer = g_handler ? g_handler(alert) : i32(alert.highlight);
    if (answer >= 0) AnswerAlert(answer);
}

}  // namespace ScreenStack
