// The lobby: the page a network session gathers its riders on before a
// race. It lists every rider with rank, name, score, voice icon and status,
// shows this machine's address while it hosts, the race set-up panel and
// the prompts. The host starts the race from here (after a question that
// warns of players still busy, joining or leaving); Back asks and leaves
// the session; the options button opens the network options menu.
#pragma once

#include <vector>

#include "core/text/text.h"
#include "core/types.h"
#include "ui/screen.h"

struct NetPlayer;
struct NetRider;
struct NetSession;

namespace Lobby {

constexpr i32 kVisibleRows = 16;
constexpr i32 kNoTime = 151200;

// One row of the rider list.
struct Row {
    u16 riderId = 0;
    const NetPlayer* player = nullptr;
    const NetRider* rider = nullptr;
    i32 key = 0;    // what the rank sorts by: the score, or the time
    i32 score = 0;  // the score column: the rider's score, whatever the order
    bool local = false;
};

// The riders of every machine that is neither new (state 0) nor gone,
// ranked: by score, highest first, or by time from the session's results
// (smallest first, none counting as 151200); ties by rider id.
std::vector<Row> Rows(const NetSession& session, bool byTime);
i32 RiderCount(const NetSession& session);
// The question the host's start asks, by the other players' states: a busy
// one first, then a joining one, then a leaving one, else the plain one.
TextId StartQuestion(const NetSession& session);
// The status text of a player state (kNoText for none).
TextId StatusText(i32 state);
// The scroll target after a pad event (bits 0x40 up, 0x80 down) for this
// many riders: it moves only above 16 riders, within 0..riders - 16.
i32 Scroll(i32 target, i32 riders, u32 event);

// What confirming the start does (the session's race start; tests replace it).
extern void (*startRace)();
// Where leaving ends (the flow installs it).
extern void (*left)();
// Opens the network options menu for a player.
extern void (*openOptions)(i32 player);

}  // namespace Lobby

class LobbyScreen : public FadingScreen {
public:
    explicit LobbyScreen(const char* name);

    void Enter(ScreenParams& params) override;
    void Tick(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;

    i32 scrollTarget = 0;
    f32 scrollPosition = 0.0f;
};
