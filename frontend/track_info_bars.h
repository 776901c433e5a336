// What the frontend shows about a circuit or a championship round beside a
// menu: the circuit's outline with its name (a locked banner over a locked
// circuit, notes for its mirrored and reversed forms), and the column of
// translucent bars under the top bar: the circuit panel, the round panels,
// the round's status, the standings and the weather choice. Plain
// functions; each bar returns the y of the next.
#pragma once

#include "core/types.h"
#include "ui/colour.h"

struct CircuitRow;
struct Season;
struct StandingsEntry;

namespace TrackInfoBars {

constexpr f32 kBarWidth = 0.28f;

// A circuit outside 0..16 (the track selection's "none" when every
// circuit is locked) draws nothing.
void DrawTrack(i32 track, bool mirrored, bool reversed, bool locked);
// The angle a circuit's outline is turned by (0 outside 0..16).
f32 OutlineAngle(i32 track);
f32 DrawCircuitPanel(f32 x, f32 y, const CircuitRow& row);
f32 DrawRoundCircuitPanel(f32 x, f32 y, const CircuitRow& row, i32 round);
f32 DrawCaptionBar(f32 x, f32 y, const char* title, const char* body);
f32 DrawRoundName(f32 x, f32 y, const CircuitRow& row, i32 round);
// Round -1 is the training ground.
f32 DrawRoundStatus(f32 x, f32 y, i32 round, const Season& season);
f32 DrawStatusBar(f32 x, f32 y, const Colour& colour, const char* status, i32 points, i32 maximum, i32 done,
                  i32 total);
// The rider's place (an ordinal) and points in the standings after the
// last round raced; "--" and 0 before the first.
f32 DrawStandings(f32 x, f32 y, const Season& season, const StandingsEntry& rider);

// The weather row of the circuit track: sunny, cloudy (the sunset on the
// training ground) and rainy icons, the selected one grown.
f32 DrawWeatherPanel(f32 x, f32 y, i32 selection, f32 scroll, i32 track);
// Left and right move the weather selection (track: the circuit the icons
// are for). True when it moved.
bool HandleWeatherInput(i32& selection, f32 scroll, u32 event, i32 track);
// Glides the weather row's scroll toward its selection.
void ScrollWeather(i32& selection, f32& scroll);

// The challenges of a group (16 the training ground's): the challenge
// table's count (tests replace it).
extern i32 (*challengesInGroup)(i32 group);

// The season's counts the bars show.
i32 ChallengesDone(const Season& season, i32 group);

}  // namespace TrackInfoBars
