/*
 * Turns typed character codes into a chat line and sends it when it is finished. Input drains the
 * typed codes into Type, which edits the shared buffer ChatLine::input, and Say hands a finished
 * line to the log and to the chat before emptying it. Tick watches the surroundings and closes the
 * screen when they no longer suit typing. Since the buffer outlives the screen, each way of ending
 * the entry clears it.
 */
#include "frontend/chat_entry_screen.h"

#include <cstring>

#include "career/player_profiles.h"
#include "core/input/input_history.h"
#include "core/shell/log.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/text/utf8.h"
#include "frontend/chat_line.h"
#include "frontend/frontend_screens.h"
#include "net/chat.h"
#include "net/chat_log.h"
#include "net/net.h"
#include "net/net_game_session.h"
#include "net/net_machine.h"
#include "net/net_race.h"
#include "ui/bars.h"
#include "ui/button_prompts.h"
#include "ui/draw_2d.h"
#include "ui/screen_stack.h"

namespace {

constexpr u32 kEnter = 10, kReturn = 13, kEscape = 27, kBackspace = 8;

// No session, the bars back, no page under it, or the race intro (the
// race transition) on the page layer: the line goes.
bool ShouldClose() {
    if (!NetRace::SessionActive() || !UiBars::noBarsMode.Get()) return true;
    const Screen* page = ScreenStack::GetScreen(FrontendScreens::kPageLayer);
    return page == nullptr || page == FrontendScreens::Get(FrontendScreens::kRaceTransition);
}

// Removes a whole character, not a byte: for a line ending in the bytes C3 A9 the loop passes A9,
// stops at C3 and cuts there. An empty line stays empty.
void RemoveLast(char* line) {
    size_t n = std::strlen(line);
    while (n > 0) {
        --n;
        // Back over the continuation bytes of a UTF-8 sequence.
        if ((u8(line[n]) & 0xC0) != 0x80) break;
    }
    line[n] = 0;
}

}  // namespace

ChatEntryScreen::ChatEntryScreen(const char* name) : Screen(name, 5, 0, 0, 0) {}

void ChatEntryScreen::Enter(ScreenParams&) { Log::Printf("Chat: typing\n"); }

void ChatEntryScreen::Tick(ScreenParams&) {
    if (ShouldClose()) {
        ChatLine::input[0] = 0;
        ScreenStack::CloseClass(this);
    }
}

void ChatEntryScreen::Say() {
    char* line = ChatLine::input;
    if (line[0]) {
        const char* name = "";
        // The defaults hold when there is no current session, no local rider or no active profile:
        // colour 0 and an empty name.
        u32 colour = Chat::ColourOf(0);
        if (const NetGameSession* s = Net::Program().current) {
            if (s->session.local && s->session.local->riderCount > 0) colour = Chat::ColourOf(s->session.local->riders[0].colour);
        }
        if (PlayerProfiles::activeCount > 0) name = PlayerProfiles::Get(PlayerProfiles::active[0]).record.name;
        ChatLog::Add(name, colour, line);
        Chat::AddLine(line);
        Log::Printf("Chat: said %d <%s> %s\n", Chat::Counter(), name, line);
    }
    // Cleared last, because the calls above still read the text through the same pointer.
    line[0] = 0;
}

i32 ChatEntryScreen::Type(u32 code) {
    char* line = ChatLine::input;
    if (code == kEnter || code == kReturn) {
        Say();
        return 1;
    }
    if (code == kEscape) {
        line[0] = 0;
        return -1;
    }
    if (code == kBackspace) {
        RemoveLast(line);
        return 0;
    }
    // The space is handled here because AppendTyped refuses codes up to 0x20. The 2 counts the
    // space and the terminator, so 254 used bytes still fit in 256.
    if (code == ' ') {
        const size_t n = std::strlen(line);
        if (Utf8::Length(line) < ChatLine::kMaxChars && n + 2 <= ChatLine::kBytes) {
            line[n] = ' ';
            line[n + 1] = 0;
        }
        return 0;
    }
    ChatLine::AppendTyped(line, ChatLine::kBytes, code);
    return 0;
}

i32 ChatEntryScreen::Input(ScreenParams&, u32) {
    // A code of 0 means nothing is left to read. Codes behind the one that ends the entry are left
    // in the history.
    for (u32 code = InputHistory::Pop(); code != 0; code = InputHistory::Pop()) {
        if (Type(code) != 0) return ScreenResult::kCloseSilently;
    }
    return ScreenResult::kNotHandled;
}

void ChatEntryScreen::Draw(ScreenParams&, f32, bool isTop) {
    // The line itself is drawn by the chat box; the help bar is the entry's.
    if (!isTop) return;
    ButtonPrompts::AddAt(0.0f);
    ButtonPrompts::Add(Text::Lookup(TextIds::Lobby::kChatCancel), 'B', 0.0f);
    ButtonPrompts::Add(Text::Lookup(TextIds::Lobby::kChatSend), 'A', 0.0f);
    ButtonPrompts::Draw();
}
