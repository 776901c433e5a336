// The scoreboard beside a race set-up: the best times (or best scores) the
// settings record keeps for the chosen circuit, always with the player's
// own line, and under them a ticker that holds each reward still to be won
// on the circuit for a while, then scrolls up to the next.
#pragma once

#include <string>
#include <vector>

#include "career/saved_settings.h"
#include "core/types.h"
#include "ui/colour.h"

class PlayerProfile;

namespace Scoreboard {

constexpr i32 kMaxRows = 20;

struct Row {
    char name[SettingsLayout::kEntryNameSize + 1] = {};
    i32 value = -1;
    bool player = false;
};

// The board's first n rows (n limited to 1..20) of a circuit's table, the
// player always among them: the first of them whose name is the player's
// is the player's line; otherwise the player's later entry, or a line with
// the player's name and no value (time -1, score 0), takes row n - 1.
// Names are compared over their 120 bytes at most. Returns the row count.
i32 BuildRows(const SavedSettings::Table& table, i32 n, const char* player, bool scores, Row out[kMaxRows]);

// A row's value as the board shows it: a time to two decimals ("--:--"
// below 1), a score ("----" when negative).
std::string ValueText(i32 value, bool scores);

// The reward ticker: it holds, then moves one line up at a speed, holds
// again on the next.
struct Ticker {
    f32 position = 0.0f;
    i32 next = 1;
    i32 hold = 0;

    void Reset(i32 holdFrames);
    void Step(i32 holdFrames, f32 speed);
    // The two rewards shown (a and b of count) and how far the scroll is
    // from a to b (0..1); a single reward stands still.
    void Shown(i32 count, i32* a, i32* b, f32* fraction) const;
};

}  // namespace Scoreboard

// The panel of a set-up screen.
class ScoreboardPanel {
public:
    // The board kind: 0 best times, 1 best scores.
    i32 kind = 0;
    bool trackChanged = false;
    i32 track = -1;
    i32 choice = 0;       // the board choice as the panel's menu edits it
    i32 savedChoice = 0;  // as the profile held it at Enter
    Scoreboard::Ticker ticker;
    // A reward still to be won on the track: what wins it and what it is,
    // and the reward alone for a ticker too narrow for the whole.
    struct Reward {
        std::string full;
        std::string brief;
    };
    std::vector<Reward> rewards;

    // Resets the panel and takes the profile's board choice.
    void Enter(const PlayerProfile& profile);
    // The circuit shown; the ticker steps; the rewards of a new circuit are
    // listed for the player (mode and difficulty as the set-up has them).
    void Tick(i32 newTrack, const PlayerProfile& profile, i32 mode, i32 difficulty);
    void Input(u32 event);
    // Writes the board choice back when it changed.
    void Exit(PlayerProfile& profile);
    // The board and the ticker in the rectangle; top: where the rows begin.
    void Draw(const Vec2& min, const Vec2& max, f32 top, const char* playerName, f32 alpha) const;

    // The rewards the panel lists (tests replace it).
    static std::vector<Reward> (*listRewards)(const PlayerProfile& profile, i32 track, i32 mode, i32 difficulty);
};
