// The lost-controller alert that the frontend, the race and the mini-games
// share: the player's number is filled into the localised message.
#include <gtest/gtest.h>

#include <string>

#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "ui/alert_screen.h"
#include "ui/controller_alert.h"

namespace {

// The alert handler captures nothing and leaves what it receives in these globals. The layer
// starts at -1, so the 7 checked later must have come through the handler.
std::string g_shown;
i32 g_layer = -1;

// Only this one message has words here; any other id gets null. The %1 marks where the number
// goes.
const char* Words(TextId id) {
    return id == TextIds::kControllerDisconnected ? "The controller of player %1 is not connected.\nPlease connect it again."
                                                  : nullptr;
}

TEST(ControllerAlert, TheMessageNamesThePlayersNumber) {
    Text::SetLookupHook(Words);
    ScreenStack::SetAlertHandler([](const ScreenStack::Alert& alert) {
        g_shown = alert.message;
        g_layer = alert.layer;
        return 0;
    });
    struct Case {
        i32 number;
        const char* expected;
    };
    for (const Case& c : {Case{1, "The controller of player 1 is not connected."},
                          Case{2, "The controller of player 2 is not connected."},
                          Case{4, "The controller of player 4 is not connected."}}) {
        const std::string message = ControllerAlert::Message(c.number);
        // Position 0 means the message starts with the expected sentence; the second line, after
        // the line break, is not compared.
        EXPECT_EQ(message.find(c.expected), 0u) << message;
        // Two spaces after "player" would mean the number was padded when filled in.
        EXPECT_EQ(message.find("player  "), std::string::npos) << message;
        // Emptied so that a Show that raises no alert cannot pass on an earlier message.
        g_shown.clear();
        ControllerAlert::Show(c.number, 7, -1, nullptr);
        EXPECT_EQ(g_shown.find(c.expected), 0u) << g_shown;
        EXPECT_EQ(g_layer, 7);
    }
    // Both hooks outlive the test unless they are cleared, and would then answer for later tests
    // in the same process.
    ScreenStack::SetAlertHandler(nullptr);
    Text::SetLookupHook(nullptr);
}

}  // namespace
