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

// The panel's lines for the rules and the riders against the places.
std::vector<std::string> Lines(const ModeSettings& rules, i32 riders, i32 places);

// Draws the lines in a framed column from top-left `min` to `max`.
void Draw(const std::vector<std::string>& lines, const Vec2& min, const Vec2& max, f32 alpha);
// The panel's rectangle on the screens that show it.
Vec2 Min();
Vec2 Max();

}  // namespace RaceSetupPanel
