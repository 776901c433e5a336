#include "net/net_race.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "career/mode_settings.h"
#include "career/roster.h"
#include "career/saved_settings.h"
#include "core/maths/random.h"
#include "core/shell/game_flags.h"
#include "core/shell/log.h"
#include "core/shell/main_loop.h"
#include "core/text/text_ids.h"
#include "net/net.h"
#include "net/net_direct_session.h"
#include "net/net_game_state.h"
#include "net/net_local_view.h"
#include "net/net_machine.h"
#include "net/net_messages.h"
#include "net/net_race_bikes.h"
#include "net/net_race_rules.h"
#include "net/net_session.h"
#include "net/net_race_seats.h"
#include "net/net_rider_looks.h"
#include "net/net_text.h"
#include "race/state/entrant.h"
#include "race/state/game_settings.h"
#include "race/state/race_clock.h"
#include "race/race_mode.h"
#include "race/race_setup.h"
#include "track/cheats.h"

namespace net_race {

NetGameSession* Current() {
    NetGameSession* game = Net::Program().current;
    return game && game->session.active && game->session.local ? game : nullptr;
}

u32 Draw() { return Random::global.Next(); }

bool Racing() { return (Game::flags & Game::kFlagRaceRunning) != 0; }

// The series logged after each change of a sender, confirmed value, final
// flag or points (host and clients alike); a human rider's line ends with
// the session's points total of the rider.
u32 loggedResults = 0;

u32 ResultsSignature(const NetSession& s) {
    u32 h = 2166136261u ^ s.raceNumber;
    auto mix = [&h](u32 v) { h = (h ^ v) * 16777619u; };
    mix(u32(s.riderRecordCount));
    for (i32 r = 0; r < s.riderRecordCount; ++r) {
        const NetRiderRecord& record = s.records[r];
        mix(record.sender);
        mix(u32(record.confirmed));
        mix(record.final);
        mix(u32(record.points));
        const NetRider* rider = record.owner ? s.FindRider(record.owner) : nullptr;
        mix(rider ? u32(rider->points) : 0u);
    }
    return h;
}

constexpr i32 kPositionLogFrames = 60;

// Once every human rider's result is final (or the rider's machine has
// left), a line every second of the race that is left (a script waits for
// it before the host moves on).
i32 finishedFrames = 0;

void LogFinished(const NetSession& s) {
    bool humansFinal = s.riderRecordCount > 0;
    for (i32 r = 0; r < s.riderRecordCount; ++r) {
        const NetRiderRecord& record = s.records[r];
        if (!record.computer && !record.final && s.FindRider(record.owner)) humansFinal = false;
    }
    if (!humansFinal) {
        finishedFrames = 0;
        return;
    }
    if (finishedFrames++ % kPositionLogFrames == 0)
        Log::Printf("NetRace: race %d: every human rider's result is final\n", i32(s.raceNumber));
}

void LogResults(const NetSession& s) {
    const u32 signature = ResultsSignature(s);
    if (signature == loggedResults) return;
    loggedResults = signature;
    for (i32 r = 0; r < s.riderRecordCount; ++r) {
        const NetRiderRecord& record = s.records[r];
        const NetRider* rider = record.owner ? s.FindRider(record.owner) : nullptr;
        char total[32] = "";
        if (rider && !record.computer) std::snprintf(total, sizeof total, " total %d", rider->points);
        Log::Printf("NetRace: race %d record %d owner %d sender %d%s confirmed %d final %d points %d%s\n",
                    i32(s.raceNumber), r, i32(record.owner), i32(record.sender), record.computer ? " (computer)" : "",
                    record.confirmed, i32(record.final), record.points, total);
    }
}

void EnterAtOnce() { NetRace::Setup(); }

NetRaceBikes& RaceBikes(const NetSession&) { return NetRaceBikesOfRace::Get(); }

// Each rider this machine sends, once it has finished a race of
// championship scoring: its time by the race clock beside the steps its
// bike rode (they differ by the frames the clock jumped after a stall).
u32 loggedFinishRace = 0;
u32 loggedFinishes = 0;

void LogFinish(const NetSession& s, i32 r, i32 value, i32 steps) {
    if (s.raceNumber != loggedFinishRace) {
        loggedFinishRace = s.raceNumber;
        loggedFinishes = 0;
    }
    if (value < 0 || steps < 0 || s.scoringKind != NetScoring::kChampionship || (loggedFinishes >> r & 1u)) return;
    loggedFinishes |= 1u << r;
    Log::Printf("NetRace: race %d record %d finished: %d frames by the race clock, %d steps ridden\n",
                i32(s.raceNumber), r, value, steps);
}

// Host: what its copy of each bike shows, which a value a machine reports
// is held against.
void WatchCopies(NetSession& s, const NetRaceBikes& bikes) {
    for (i32 r = 0; r < s.riderRecordCount && r < NetMsg::kMaxRiderRecords; ++r) {
        // A bike this machine sends has no copy: its value is its own.
        if (NetGameStates::SentLocally(s, r)) continue;
        NetRaceRules::WatchCopy(s.records[r], bikes.Done(r, s.scoringKind), bikes.MetresToFinish(r));
    }
}

// The rider each record races as: its number and bike set-up word, and for
// a player's own rider its initials, the colours of its number key and the
// kinds of its eight livery slots.
void LogRider(const NetSession& s, i32 r, const RosterRider& rider) {
    const RiderLook& look = s.records[r].look;
    if (!rider.IsCreatedRider()) {
        Log::Printf("NetRace: race %d record %d rides roster rider %d, number %d, set-up %04x\n", i32(s.raceNumber), r,
                    rider.Identifier(), rider.RaceNumber(), unsigned(look.setupWord));
        return;
    }
    const Season* season = static_cast<const PlayerRider&>(rider).Bound();
    if (!season) return;
    const RiderKey& number = season->rider.number;
    char kinds[SeasonLayout::kLiverySlots + 1] = {};
    for (u32 k = 0; k < SeasonLayout::kLiverySlots; ++k)
        kinds[k] = char('0' + std::min(season->rider.livery[k].kind, 9u));
    Log::Printf("NetRace: race %d record %d rides a created rider, number %d, initials \"%s\", "
                "number key style %u colours %06x %06x %06x, livery kinds %s, set-up %04x\n",
                i32(s.raceNumber), r, rider.RaceNumber(), NetText::Escaped(season->rider.initials.code).text,
                number.style,
                number.colours[0], number.colours[1], number.colours[2], kinds, unsigned(look.setupWord));
}

// Every second of a race each bike's place, with the machine that sends
// it (and near its finish the metres to go), so runs on several machines
// can be laid side by side.
i32 loggedPositionFrame = -1;

// Each race's grid once, at the first session frame of the race: where
// every bike stands before any game state has moved a remote one.
u32 loggedGridRace = 0;

void LogGrid(const NetSession& s, const NetRaceBikes& bikes) {
    if (s.raceNumber == loggedGridRace) return;
    loggedGridRace = s.raceNumber;
    for (i32 r = 0; r < s.riderRecordCount; ++r) {
        Vec3 p;
        if (bikes.Position(r, &p))
            Log::Printf("NetRace: race %d grid bike %d at %.2f %.2f %.2f\n", i32(s.raceNumber), r, p.x, p.y, p.z);
    }
}

void LogPositions(const NetSession& s, const NetRaceBikes& bikes) {
    const i32 frame = bikes.RaceFrame();
    if (frame < 0 || frame % kPositionLogFrames != 0 || frame == loggedPositionFrame) return;
    loggedPositionFrame = frame;
    for (i32 r = 0; r < s.riderRecordCount; ++r) {
        Vec3 p;
        if (!bikes.Position(r, &p)) continue;
        // In the last quarter of its final lap, the metres it has to go.
        char toGo[32] = "";
        const f32 metres = bikes.MetresToFinish(r);
        if (metres >= 0.0f) std::snprintf(toGo, sizeof toGo, ", %.0f m to go", f64(metres));
        Log::Printf("NetRace: race frame %d bike %d at %.2f %.2f %.2f sender %d%s%s\n", frame, r, p.x, p.y, p.z,
                    i32(s.records[r].sender), NetGameStates::SentLocally(s, r) ? " (here)" : "", toGo);
    }
}

}  // namespace net_race

namespace NetRace {

void (*enterRace)() = &net_race::EnterAtOnce;
NetRaceBikes& (*bikesOf)(const NetSession&) = &net_race::RaceBikes;

bool SessionActive() { return Net::SessionRunning(); }

bool DirectSession() { return Net::Program().current == &Net::Direct(); }

void SetupPlayers() {}

bool StartRace() {
    NetGameSession* game = net_race::Current();
    if (!game || !game->session.isHost) {
        Log::Printf("NetRace: no hosted session to start a race in\n");
        return false;
    }
    NetSession& s = game->session;
    NetRaceRules::StartOnHost(s, GameSettings::maxBikes.Get(), &net_race::Draw);
    Log::Printf("NetRace: race %d started with %d riders\n", i32(s.raceNumber), s.riderRecordCount);
    s.enteringRace = s.raceNumber;
    if (enterRace) enterRace();
    return true;
}

void FillProgress(const NetSession& s, NetProgress& progress) {
    progress.count = 0;
    if (s.raceNumber == 0) return;
    for (i32 r = 0; r < s.riderRecordCount && progress.count < NetMsg::kMaxRiderRecords; ++r) {
        if (!NetGameStates::SentLocally(s, r) || s.records[r].progress < 0) continue;
        progress.keys[progress.count] = NetRaceRules::ProgressKey(s, r);
        progress.values[progress.count] = u32(s.records[r].progress);
        ++progress.count;
    }
}

void TakeProgress(NetSession& s, u16 machine, const NetProgress& progress) {
    if (s.raceNumber == 0) return;
    for (u8 i = 0; i < progress.count; ++i) NetRaceRules::ApplyProgressEntry(s, machine, progress.keys[i], progress.values[i]);
}

namespace {

// A client's new race list: the records rebuilt while no race runs, and a
// race this machine rides in entered once (else it is told it is not in it).
void TakeNewList(NetGameSession& game) {
    NetSession& s = game.session;
    if (!(Game::flags & (Game::kFlagRaceRunning | Game::kFlagFrontend))) return;
    u32 number = 0;
    if (!NetRaceRules::ListComplete(s, &number) || number == 0) return;
    if (!net_race::Racing() && number != s.raceNumber) NetRaceRules::RebuildFromList(s);
    if (net_race::Racing() && number > s.raceNumber && number != s.enteringRace) {
        // A race that is over is left for the next one, which the set-up
        // rebuilds from the list; one still ridden is left first.
        if (!(Game::flags & Game::kFlagLocalsFinished) || (Game::flags & Game::kFlagLeave)) return;
        s.enteringRace = number;
        Log::Printf("NetRace: leaving race %d for race %d\n", i32(s.raceNumber), i32(number));
        Game::flags |= Game::kFlagLeave | Game::kFlagLeaveToNewRace;
        return;
    }
    if (number <= s.acknowledgedRace || number == s.enteringRace || s.raceNumber != number) return;
    if (!NetRaceRules::LocalMachineRides(s)) {
        s.acknowledgedRace = number;
        Log::Printf("NetRace: race %d runs without this machine; it enters the next\n", i32(number));
        game.network.event.Set(NetEventKind::kMessage, TextIds::Net::kNotInRace);
        return;
    }
    s.enteringRace = number;
    Log::Printf("NetRace: entering race %d\n", i32(number));
    if (enterRace) enterRace();
}

}  // namespace

void SessionFrame(NetGameSession& game) {
    NetSession& s = game.session;
    if (!s.active || !s.local) return;
    if (!s.isHost) TakeNewList(game);
    if (s.raceNumber == 0) return;
    if (s.isHost && net_race::Racing()) NetRaceRules::AssignSenders(s, false);
    if (net_race::Racing() && s.local->state >= 4 && s.local->state <= 8) {
        NetRaceBikes& bikes = bikesOf(s);
        NetGameStates::MarkRaceStart(s, bikes.RaceFrame());
        bikes.NoteFinishes(s.raceNumber);
        for (i32 r = 0; r < s.riderRecordCount; ++r) {
            if (!NetGameStates::SentLocally(s, r)) continue;
            const i32 value = bikes.Progress(r, s.scoringKind);
            s.records[r].progress = value;
            net_race::LogFinish(s, r, value, bikes.StepsRidden(r));
            if (s.isHost && value >= 0) NetRaceRules::ApplyProgress(s, r, value, true);
        }
        if (s.isHost) {
            net_race::WatchCopies(s, bikes);
            NetRaceRules::RecheckTaken(s);
            NetRaceRules::SettleRefused(s);
        }
        net_race::LogGrid(s, bikes);
        NetGameStates::Send(s, bikes);
        net_race::LogPositions(s, bikes);
        if (s.isHost) net_race::LogFinished(s);
        if (s.isHost && s.scoringKind == NetScoring::kQualify) {
            // A qualifying round shows the waiting machines its clock.
            const i32 limit = GameSettings::timeLimit.Get();
            s.leaderProgress = -1;
            s.secondsLeft = std::clamp(limit - RaceClock::frame / 60, 0, std::max(limit, 0));
        } else if (s.isHost) {
            i32 leader = -1;
            const i32 laps = GameSettings::numLaps.Get();
            for (i32 r = 0; r < s.riderRecordCount; ++r)
                if (!s.records[r].computer) leader = std::max(leader, bikes.LapProgress(r, laps));
            s.leaderProgress = std::min(leader, laps * 100);
            s.laps = laps;
        }
    } else if (s.isHost) {
        s.leaderProgress = -1;
        s.secondsLeft = -1;
    }
    net_race::LogResults(s);
}

void WriteRaceSettings(const NetSession& s) { WriteRules(s.raceSettings, s.scoringKind); }

void WriteRules(const u8* raceSettings, i32 scoringKind) {
    const NetRaceSettings settings(raceSettings);
    GameSettings::numLaps.Set(std::clamp(settings.Laps(), 1, 99));
    const i32 scoring = std::clamp(scoringKind, 0, 3);
    GameSettings::scoringMode.Set(scoring);
    if (scoring == NetScoring::kQualify) {
        GameSettings::raceEnd.Set(GameSettings::kEndTimeLimit);
        GameSettings::timeLimit.Set(settings.TimeLimitMinutes() * 60);
    } else {
        GameSettings::raceEnd.Set(GameSettings::kEndLapCount);
    }
}

void ApplyRaceRules(const NetSession& s) {
    ApplyRules(s.raceSettings, s.scoringKind, GameSettings::kModeLan, i32(s.raceNumber));
}

void ApplyRules(const u8* raceSettings, i32 scoringKind, u32 mode, i32 raceNumber) {
    const NetRaceSettings settings(raceSettings);
    // Nothing of the race this machine ran last stays: every machine races
    // the host's rules alike.
    GameSettings::ResetDefaults();
    GameSettings::mode.Set(mode);
    GameSettings::phaseSpinCamera.Set(true);
    GameSettings::phaseStartingLights.Set(true);
    const bool mirror = (settings.Variants() & 1) != 0, reverse = (settings.Variants() & 2) != 0;
    if (!RaceSetup::SetTrack(settings.Circuit(), settings.Weather(), mirror, reverse))
        RaceSetup::SetTrack(0, settings.Weather(), mirror, reverse);
    WriteRules(raceSettings, scoringKind);
    GameSettings::aiDifficulty.Set(u32(settings.Difficulty()));
    // The three percentages lift the session's values from the difficulty's
    // base towards 1, as a single race's simulation share does.
    const u32 level = GameSettings::aiDifficulty.Get();
    const f32 base = level == GameSettings::kAiOff ? 0.0f : GameSettings::simBase[level - 1].Get();
    f32 shares[3];
    for (i32 i = 0; i < 3; ++i) shares[i] = base + (1.0f - base) * f32(settings.Percent(i)) * 0.01f;
    RaceSetup::SetSessionFlags(shares[0], shares[1], shares[2]);
    Cheats::ApplyPacked(settings.Cheats());
    // SetTrack's variants stand, whatever the packed word says of them.
    Cheats::active[Cheats::kMirrorTrack].Set(mirror);
    Cheats::active[Cheats::kReverseTrack].Set(reverse);
    for (i32 i = 0; i < GameSettings::kStuntScoreCount; ++i) GameSettings::stuntScores[i].Set(settings.StuntScore(i));
    char stunts[GameSettings::kStuntScoreCount * 12] = "";
    for (i32 i = 0, used = 0; i < GameSettings::kStuntScoreCount && used < i32(sizeof stunts); ++i)
        used += std::snprintf(stunts + used, sizeof stunts - size_t(used), "%s%d", i ? "," : "",
                              i32(GameSettings::stuntScores[i].Get()));
    Log::Printf("NetRace: race %d settings: circuit %d weather %d mirror %d reverse %d laps %d scoring %d end %d "
                "time %d difficulty %d session %.3f %.3f %.3f cheats %04x stunts %s\n",
                raceNumber, i32(GameSettings::track.Get()), i32(GameSettings::weather.Get()),
                i32(Cheats::active[Cheats::kMirrorTrack].Get()), i32(Cheats::active[Cheats::kReverseTrack].Get()),
                i32(GameSettings::numLaps.Get()), i32(GameSettings::scoringMode.Get()),
                i32(GameSettings::raceEnd.Get()), i32(GameSettings::timeLimit.Get()),
                i32(GameSettings::aiDifficulty.Get()), RaceSetup::sessionWords[0], RaceSetup::sessionWords[1],
                RaceSetup::sessionWords[2], unsigned(settings.Cheats()), stunts);
}

void Setup() {
    NetGameSession* game = net_race::Current();
    if (!game) {
        Log::Printf("NetRace: no network session to set a race up from\n");
        return;
    }
    NetSession& s = game->session;
    if (!s.isHost) NetRaceRules::RebuildFromList(s);
    s.acknowledgedRace = s.raceNumber;
    s.enteringRace = 0;

    const NetRaceSettings settings(s.raceSettings);
    // The local session's race is the split screen's: every rider is at
    // this machine, each with a view of his own.
    ApplyRules(s.raceSettings, s.scoringKind,
               game->RefusesJoins() ? GameSettings::kModeSplitScreen : GameSettings::kModeLan, i32(s.raceNumber));
    const u16 localId = s.local ? s.local->id : 0;
    const NetLocalView& view = game->view ? *game->view : NetLocalViews::Get();
    NetRiderLooks::ResetPool();
    for (i32 r = 0; r < s.riderRecordCount; ++r) {
        const NetRiderRecord& record = s.records[r];
        const bool local = record.owner != 0 && u16(record.owner & 0xFFFC) == localId;
        const i32 kind = local ? kEntrantLocalPlayer : record.computer ? kEntrantComputer : kEntrantRemoteHuman;
        // A player's own rider races as the look made it, on every machine.
        RosterRider* rider = record.look.rider == RiderLook::kOwnRider ? NetRiderLooks::PoolRider(record.look)
                                                                        : Roster::GetRider(record.look.rider);
        if (!rider) rider = Roster::GetRider(r % NetRaceRules::kRosterRiders);
        net_race::LogRider(s, r, *rider);
        // A rider of this machine rides on his player's pad with the
        // player's options.
        PlayerProfile* profile = local ? view.Profile(record.owner & 3) : nullptr;
        Entrant* e = RaceSetup::AddEntrant(kind, rider, r, profile);
        if (!e) break;
        // A player's bike is set up as its profile has it, on every machine.
        if (!record.computer) e->SetSetup(record.look.setupWord);
        if (local && !profile) {
            e->controllerIndex = record.owner & 3;
            e->playerIndex = record.owner & 3;
        }
        // A human races under the name his machine gave him (made safe to
        // show and to log: it came from that machine).
        if (!record.computer) {
            if (const NetRider* named = s.FindRider(record.owner); named && named->name[0])
                e->SetName(NetText::Escaped(named->name).text, true);
        }
    }
    game->ResetRaceFrames();
    NetRaceSeats& seats = NetRaceSeats::Get();
    seats.session = &s;
    seats.builtInLocal = game->RefusesJoins();
    NetBikeSessions::current = &seats;
    Log::Printf("NetRace: race %d set up with %d riders on circuit %d\n", i32(s.raceNumber), s.riderRecordCount,
                settings.Circuit());
    if (MainLoop::requestMode) MainLoop::requestMode(RaceMode::Init, RaceMode::Update, RaceMode::Render);
}

void AfterRace() {
    NetGameSession* game = net_race::Current();
    if (!game || !game->session.isHost) return;
    NetSession& s = game->session;
    // The series' place is kept in the host's rules, which the lobby
    // publishes: a used-up list is built again from the rules' choices (a
    // shuffled series in a new order).
    ModeSettings& rules = SavedSettings::currentRules;
    if (NetRaceRules::NextRace(s)) {
        rules.Apply();
        Log::Printf("NetRace: the series' list is built again: %d races\n", i32(rules.bytes[ModeSettings::kRaceCount]));
    } else {
        rules.bytes[ModeSettings::kCurrentRace] = s.raceSettings[NetRaceSettings::kCurrentRace];
    }
    static_assert(ModeSettings::kEventByteCount <= sizeof s.raceSettings);
    std::memcpy(s.raceSettings, rules.bytes, ModeSettings::kEventByteCount);
}

bool RecordResult(i32 index, bool* out, i32* value, bool* final) {
    const NetGameSession* game = net_race::Current();
    if (!game) return false;
    const NetSession& s = game->session;
    if (index < 0 || index >= s.riderRecordCount || index >= NetMsg::kMaxRiderRecords) return false;
    const NetRiderRecord& record = s.records[index];
    *value = record.confirmed;
    *final = record.final != 0;
    const bool machineGone = !record.computer && !s.FindRider(record.owner);
    *out = !*final && (record.sender == 0 || machineGone);
    return true;
}

}  // namespace NetRace
