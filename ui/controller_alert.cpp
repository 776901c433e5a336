#include "ui/controller_alert.h"

#include <cstdio>

#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "ui/alert_screen.h"

namespace controller_alert {

// The number outlives the alert that shows it.
char g_number[16];

// The localised text is the format of the number ("%1").
ScreenStack::AlertText TextFor(i32 number) {
    std::snprintf(g_number, sizeof g_number, "%d", int(number));
    ScreenStack::AlertText text;
    text.format = "%(%s)s";
    text.args[0] = g_number;
    text.args[1] = Text::Lookup(TextIds::kControllerDisconnected);
    return text;
}

}  // namespace controller_alert

namespace ControllerAlert {

std::string Message(i32 number) { return controller_alert::TextFor(number).Text(); }

void Show(i32 number, i32 layer, i32 player, ScreenCallback callback) {
    ScreenStack::ShowAlert(controller_alert::TextFor(number), ScreenStack::AlertMenu{}, callback, layer, player, 0, 0);
}

}  // namespace ControllerAlert
