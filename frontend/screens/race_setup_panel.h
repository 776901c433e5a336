// The race set-up panel of the network session screen and the lobby: a
// column of "label: value" lines built from the session's race settings
// (the first bytes of the host's rules block) in this order: mode, track,
// weather, laps or time limit, difficulty, computer riders, grid,
// qualifying, and the riders against the places.
#pragma once

#include <string>
#include <vector>

#include "core/types.h"
#include "ui/colour.h"

struct ModeSettings;
struct NetFoundSession;
struct NetSession;

namespace RaceSetupPanel {

// The rules a session races by: the host's current rules on the host (and
// without a session), the settings the host published on a client.
ModeSettings SessionRules(const NetSession* session);
// The rules of a session a search found: this machine's, with the options
// its reply carried over them.
ModeSettings FoundRules(const NetFoundSession& found);
// The host publishes its current rules into the session's race settings.
void Publish(NetSession& session);

// The race the rules run next: its circuit (0..16), weather (0 sunny,
// 1 cloudy, 2 rainy) and variants (bit 0 mirrored, bit 1 reversed).
struct Race {
    i32 circuit = 0, weather = 0, variants = 0;
};
Race CurrentRace(const ModeSettings& rules);
// The host's choice of a circuit (with its weather and variants): the rules
// race that one circuit from now on, the race list holding it alone.
void ChooseCircuit(ModeSettings& rules, i32 circuit, i32 weather, i32 variants);

// The panel's lines for the rules and the riders against the places.
std::vector<std::string> Lines(const ModeSettings& rules, i32 riders, i32 places);

// Draws the lines in a framed column from top-left `min` to `max`.
void Draw(const std::vector<std::string>& lines, const Vec2& min, const Vec2& max, f32 alpha);
// The panel's rectangle on the screens that show it.
Vec2 Min();
Vec2 Max();

}  // namespace RaceSetupPanel
