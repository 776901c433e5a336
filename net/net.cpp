/*
 * Serves the shell through the one NetMachine that Program() returns: it forwards socket and
 * interface calls to it, and reads its current and pending sessions. Pump is the regular entry
 * point: it runs the sessions' tasks first, then turns a message or ended event into an alert. An
 * ended session is torn down only from that alert's callback, which calls End and then the
 * onSessionEnded hook.
 */
#include "net/net.h"

#include <cstdint>

#include "core/shell/game_flags.h"
#include "core/shell/log.h"
#include "core/text/text_ids.h"
#include "net/net_direct_session.h"
#include "net/net_game_session.h"
#include "net/net_machine.h"
#include "net/net_socket.h"
#include "net/online.h"
#include "ui/alert_screen.h"
#include "ui/screen_stack.h"

namespace NetSocket {
i32 Get(i32 which) { return Get(Net::Program(), which); }
}  // namespace NetSocket

namespace NetInterfaces {
bool Query(i32 socket) { return Query(Net::Program(), socket); }
i32 Count() { return Net::Program().interfaces.count; }
}  // namespace NetInterfaces

namespace Net {

void (*onSessionEnded)() = nullptr;

// Built on the first call, from the program's machine; later calls return the same object.
NetDirectSession& Direct() {
    static NetDirectSession session(Program());
    return session;
}

NetLocalSession& Local() {
    static NetLocalSession session(Program());
    return session;
}

bool SessionRunning() {
    const NetGameSession* s = Program().current;
    return s && s->session.active;
}

namespace {

const UiMenuItem kNetOk[] = {{UiMenuFlag::kTextId, TextIds::kOk, 0}, {}};

// Shows a session's event; true when it showed something.
bool ShowEvent(NetGameSession& s) {
    const NetEvent* event = s.CurrentEvent();
    if (!event) return false;
    if (event->kind != NetEventKind::kMessage && event->kind != NetEventKind::kEnded) return false;
    // The event is left in place, so a later pump can still show it once the screen stack exists.
    if (!ScreenStack::Initialised()) return false;
    ScreenStack::AlertText text;
    text.format = "%s";
    text.args[0] = Text::Lookup(event->text);
    ScreenStack::AlertMenu menu;
    menu.items = kNetOk;
    menu.flags = ScreenStack::kAlertOneButton;
    if (event->kind == NetEventKind::kMessage) {
        ScreenStack::ShowAlert(text, menu, nullptr, 3, -1, 0, 0);
        // Cleared as soon as the alert is up, or the next pump would show the same message again.
        const_cast<NetEvent*>(event)->Clear();
        return true;
    }
    // An ended event is not cleared here, so this flag keeps later pumps from stacking a second
    // alert. Returning true still holds back the pending session's event.
    if (s.endedShown) return true;
    s.endedShown = true;
    Log::Printf("Net: the session's end is shown: %s\n", Text::Lookup(event->text));
    ScreenStack::ShowAlert(
        text, menu,
        [](ScreenParams* params, i32) {
            // The session's address given to ShowAlert below comes back as word 4.
            NetGameSession* ended = reinterpret_cast<NetGameSession*>(params->words[4]);
            ended->End([]() {
                if (onSessionEnded) onSessionEnded();
            });
        },
        3, -1, reinterpret_cast<std::uintptr_t>(&s), 0);
    return true;
}

}  // namespace

void Pump() {
    Online::Update();
    NetMachine& m = Program();
    NetGameSession* current = m.current;
    NetGameSession* pending = m.pending;
    if (current) current->TickTasks();
    // One session can be both current and pending; its tasks must not run twice in a pump.
    if (pending && pending != current) pending->TickTasks();
    const u32 flags = Game::flags;
    // Alerts wait for a race or the frontend, and for loading and leaving to be over. The tasks
    // above have already run by then, whatever the flags say.
    if (!(flags & (Game::kFlagRaceRunning | Game::kFlagFrontend))) return;
    if (flags & (Game::kFlagLoading | Game::kFlagLeave)) return;
    // The tasks may have replaced or dropped either session, so both pointers are read again
    // before use.
    current = m.current;
    pending = m.pending;
    if (current && ShowEvent(*current)) return;
    if (pending && pending != current) ShowEvent(*pending);
}

void LeaveAtExit() {
    NetGameSession* s = Program().current;
    if (s && s->session.active) s->LeaveNow();
}

}  // namespace Net
