// What the race and the frontend ask of network play: whether a session is
// active (and whether it is the direct-connection one), the per-player
// set-up the race init calls, the session's race start (the host's confirm
// in the lobby, or a script), each session frame's race work, and the
// network race set-up a new race goes through.
#pragma once

#include "core/types.h"

class NetGameSession;
class NetRaceBikes;
struct NetProgress;
struct NetSession;

namespace NetRace {

// True while a network session is active.
bool SessionActive();
// True when the active session is the direct-connection one.
bool DirectSession();
// The session's per-player set-up, called by the race init.
void SetupPlayers();
// The host starts the next race of the series: the rider records, the
// grid and a new race number, then this machine enters it. False when no
// session is hosted.
bool StartRace();
// Enters a race this machine rides in: by default the set-up at once; the
// frontend puts its race intro screen (whose completion runs Setup) here.
extern void (*enterRace)();
// The bikes a session's race frame reads and places: the race's (a test
// puts each machine's own here).
extern NetRaceBikes& (*bikesOf)(const NetSession& session);
// Each session frame (the session's frame step, before the flush): the
// senders of the riders (host), progress and points, the game state, and on
// a client a new race list.
void SessionFrame(NetGameSession& game);
// A client's Progress: its state byte and the values of the riders it sends.
void FillProgress(const NetSession& session, NetProgress& progress);
// A host's Progress from machine: the values it carries.
void TakeProgress(NetSession& session, u16 machine, const NetProgress& progress);
// The race settings of the session's race: its laps and scoring kind; a
// qualifying round (host and clients alike: the host's list carries the
// kind) ends by the time limit, the rules' length in minutes, a race by
// its laps.
void WriteRaceSettings(const NetSession& session);
// The same from a rules block's first bytes and a scoring kind.
void WriteRules(const u8* raceSettings, i32 scoringKind);
// The game's race settings from the session's rules alone (whatever the
// last race of this machine left): the defaults of a fresh set-up, then the
// circuit with its weather and variants, laps, scoring, end and time
// limit, the computer riders' difficulty, the three percentages, the cheats
// and the stunt scores, each held in its range; the result is logged.
void ApplyRaceRules(const NetSession& session);
// The same from a rules block's first bytes, for a race of the game mode
// (a network race, or the split screen's race on this machine alone).
void ApplyRules(const u8* raceSettings, i32 scoringKind, u32 mode, i32 raceNumber);
// Sets up the next network race from the session: the race settings, one
// entrant per rider record, the game-state frames, then the race mode.
void Setup();
// After a network race (the frontend resumes): the series moves on.
void AfterRace();
// The result of rider record index as the race screens show it: out when
// the rider's machine left or nobody sends the bike and no value came;
// value the host's confirmed value (-1: none); final once the host holds
// it final (on a client: once the host published it; a rider closed
// without a value is final at -1). False without a session or record.
bool RecordResult(i32 index, bool* out, i32* value, bool* final);

}  // namespace NetRace
