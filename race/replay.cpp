/*
 * Records races and plays them back, either as a whole-race replay or as a ghost riding the best
 * lap so far. Reset chooses one of the two for a race by setting g_current or the pair of ghost
 * buffers, which share the same memory. While the race runs, RecordStep writes frames and
 * PlaybackStep feeds recorded ones back, steering the race through the frozen, fast and playback
 * bits of Game::flags. Replay control goes through a small command queue, one command a step,
 * which moves Replay::playbackState. The ghost works by swapping two buffers: a better lap's
 * recorder becomes the player, and the beaten lap's buffer is recorded over.
 */
#include "race/replay.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/files/fnv_hash.h"
#include "core/shell/game_flags.h"
#include "core/shell/log.h"
#include "core/shell/main_loop.h"
#include "race/state/camera.h"
#include "race/state/logo_wipe.h"
#include "race/cameras.h"
#include "race/cameras/camera_vars.h"
#include "bike/bike_body.h"
#include "race/state/entrant.h"
#include "race/state/entrants.h"
#include "race/state/game_settings.h"
#include "race/state/lap_timer.h"
#include "race/state/race_clock.h"
#include "race/state/race_end_settings.h"
#include "race/replay_keyframe.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "racers/race_order.h"
#include "sound/sound.h"
#include "track/cheats.h"
#include "track/circuit_table.h"
#include "track/instances.h"
#include "track/track.h"

namespace replay {

// One block holds everything: the replay uses all of it, the two ghost buffers lie one after the
// other at its start. Writing a ghost therefore destroys a replay and the reverse. The buffers
// point into the vector, so it must not be resized once they are attached.
std::vector<u8> g_memory;
ByteBuffer g_replay;
ByteBuffer g_ghostA;
ByteBuffer g_ghostB;

// Non-null means this race has a replay buffer; the two ghost pointers below are set for a ghost
// race instead. With all three null the race records nothing.
ByteBuffer* g_current = nullptr;
ByteBuffer* g_ghostPlayer = nullptr;
ByteBuffer* g_ghostRecorder = nullptr;
Bike* g_ghostBike = nullptr;
bool g_recordingActive = false;
bool g_ghostPlaying = false;
bool g_ghostRecording = false;
// Asks GhostPlaybackStep to start the held lap at its next chance.
bool g_ghostPending = false;
i32 g_interval = 3600;
// Filled from the front; 0 marks a free place, so 0 can never be a command.
i32 g_queue[Replay::kQueueSize] = {};
Replay::Completion g_callback = nullptr;
u32 g_descriptor[14] = {};
bool g_restore = false;
// The first camera's kind and target before playback, put back by kEnd when the race is resumed;
// -1 means no kind was saved.
i32 g_savedKind = -1;
Bike* g_savedTarget = nullptr;
// Steps left of the logo wipe between two rounds of a looped replay; 0 when no wipe is running.
i32 g_wipeCountdown = 0;
bool g_verify = false;
bool g_ended = false;
// StartPlayback ran in this race.
bool g_started = false;

GhostKeyframe g_ghostWriter;
GhostKeyframe g_ghostReader;

bool VerifyFromEnvironment() {
    const char* v = std::getenv("VELKOR_REPLAY_VERIFY");
    return v && v[0] == '1';
}

i32 Humans() {
    i32 n = 0;
    for (i32 i = 0; i < Entrants::count && i < Entrants::kMax; ++i) {
        const i32 kind = Entrants::table[i].kind;
        if (kind == kEntrantLocalPlayer || kind == kEntrantRemoteHuman) ++n;
    }
    return n;
}

i32 BikeCount() {
    i32 n = 0;
    for (i32 i = 0; i < Bikes::count; ++i) n += Bikes::table[i] ? 1 : 0;
    return n;
}

// Null both for an index out of range and for an empty place in the table.
Bike* BikeAt(i32 i) { return i >= 0 && i < Bikes::count ? Bikes::table[i] : nullptr; }

// Three cheats make a lap worth nothing as a ghost.
bool GhostCheatOn() {
    return Cheats::render[Cheats::kMirrorTrack].Get() || Cheats::render[Cheats::kReverseTrack].Get() ||
           Cheats::render[Cheats::kTurbo].Get();
}

void PlayCue(u32 id) { Sound::PlaySample(id, nullptr, 1.0f, 1.0f, 0.0f, nullptr, nullptr, nullptr, 1); }

Camera* FirstCamera() { return Cameras::activeCount > 0 ? Cameras::active[0] : nullptr; }

// The director's and the on-bike views' switching, off: a playback starts
// and ends on the views it sets itself.
void ResetCameraSwitches() {
    CameraVars::autoswitchCamera.Set(false);
    CameraVars::autoswitchBike.Set(false);
    CameraVars::bikecamRandomSwitch.Set(false);
}

// The read is closed while g_ghostPlayer still points at the buffer being read, so this must run
// before the buffers are swapped.
void StopGhost() {
    if (g_ghostPlaying && g_ghostPlayer) ByteBuffer::EndRead(g_ghostPlayer, &g_ghostReader, false);
    g_ghostPlaying = false;
}

// The ghost bike takes the first bike's set-up: it rides the first bike's
// lap again from its pad, so its body must be built as the first bike's
// (model, ratings, set-up values, realism) and its gearbox run the same way.
void SetUpGhostBike(Bike* ghost, const Bike* first) {
    if (!ghost || !first) return;
    if (ghost->entrant && first->entrant) {
        Entrant& g = *ghost->entrant;
        const Entrant& f = *first->entrant;
        g.playerFlag = f.playerFlag;
        std::memcpy(g.ratings, f.ratings, sizeof g.ratings);
        std::memcpy(g.setup, f.setup, sizeof g.setup);
        std::memcpy(g.realism, f.realism, sizeof g.realism);
        g.offRoad = f.offRoad;
        g.doubleTapSteps = f.doubleTapSteps;
        std::memcpy(g.model, f.model, sizeof g.model);
    }
    // The order counts: the path is copied first because the parameters are loaded from it, and
    // the body is set up after they have been loaded.
    std::memcpy(ghost->paramPath, first->paramPath, sizeof ghost->paramPath);
    Bike::LoadParams(ghost, "");
    if (ghost->body) ghost->body->Setup();
    Bike::SetPlayerControlled(ghost, first->playerFlag != 0);
}

void GhostRecordStep() {
    Bike* first = BikeAt(0);
    if (!g_ghostRecorder || !first) return;
    // On the step that completes a lap the running ghost stops, the recorded lap is judged, and a
    // new recording begins whatever the verdict.
    if (first->lapCompleted) {
        u32 cue = 0;
        if (g_ghostPlaying) {
            StopGhost();
            cue = 42;
        }
        Ghost::LapVerdict verdict;
        verdict.lap = first->lapTimer ? first->lapTimer->lapsDone : 0;
        verdict.time = first->lapTimer ? first->lapTimer->previousLap : 0;
        verdict.flagged = first->lapTimer && first->lapTimer->flagged;
        if (g_ghostRecording) {
            // A lap time of 0 means the player buffer holds no lap, and then whatever lap comes in
            // is taken.
            const bool holds = g_ghostPlayer && g_ghostPlayer->lapTime > 0;
            const bool replaces =
                Ghost::Replaces(holds, holds && g_ghostPlayer->flag != 0, holds ? g_ghostPlayer->lapTime : 0,
                                verdict.flagged, verdict.time);
            // noRecord bars the lap just ended from becoming the ghost. It is cleared further
            // down, so it costs one lap and no more.
            if (replaces && !first->noRecord) {
                cue = 43;
                verdict.replaced = true;
                // The time and flag stay with the buffer through the swap; LapTime, IsLapFlagged
                // and the next comparison read them from there. The lap is closed with a forced
                // keyframe.
                g_ghostRecorder->lapTime = verdict.time;
                g_ghostRecorder->flag = verdict.flagged ? 1 : 0;
                ByteBuffer::RecordFrame(g_ghostRecorder, true, &g_ghostWriter);
                // No frames are copied: the two buffers trade roles, and the beaten lap is
                // overwritten by the recording started below.
                ByteBuffer* swap = g_ghostPlayer;
                g_ghostPlayer = g_ghostRecorder;
                g_ghostRecorder = swap;
                // Bike 2 is preferred as the ghost, with bike 1 as the fallback. It is rebuilt on
                // the first bike's set-up before the reader is pointed at it.
                g_ghostBike = BikeAt(2) ? BikeAt(2) : BikeAt(1);
                SetUpGhostBike(g_ghostBike, first);
                g_ghostReader.bike = g_ghostBike;
                if (!GhostCheatOn()) Ghost::newBest = true;
                Log::Printf("Ghost: lap %d of %d frames is the best lap now\n", int(verdict.lap), int(verdict.time));
            }
        }
        verdict.cue = i32(cue);
        if (Ghost::lapListener) Ghost::lapListener(verdict);
        first->noRecord = 0;
        if (cue != 0) PlayCue(cue);
        // Reached whether or not the lap was kept: a lap that lost stays in the recorder and is
        // overwritten here. The pending flag then lets GhostPlaybackStep start the held lap along
        // with the new one.
        g_ghostWriter.bike = first;
        ByteBuffer::BeginRecording(g_ghostRecorder, &g_ghostWriter);
        g_ghostRecording = true;
        g_ghostPending = true;
        return;
    }
    if (g_ghostRecording) {
        // Keyframes follow the race clock, not the lap: a lap begun at race frame 250 gets its
        // next ones at 300 and 600.
        ByteBuffer::RecordFrame(g_ghostRecorder, RaceClock::frame % 300 == 0, &g_ghostWriter);
        // With no ghost riding, the request is renewed on each recorded step, since
        // GhostPlaybackStep drops it after one try.
        if (!g_ghostPlaying) g_ghostPending = true;
    }
}

// The verifier's trace: the race's state after a step, as a hash of what
// a keyframe would hold, one log line a step while recording and while
// playing, so that two runs of a race (or a race and its playback in
// another process) can be compared step by step.
void TraceStep() {
    if (!g_verify) return;
    const bool playing = (Game::flags & Game::kFlagReplayPlayback) != 0;
    // A playback is traced in states 1 to 4, where frames are being read; a paused or ended one
    // would repeat or mix in states that belong to no recorded step.
    if (playing ? !(g_current && ByteBuffer::Reading(g_current) && Replay::playbackState >= 1 &&
                    Replay::playbackState <= 4)
                : !(g_current && g_recordingActive)) {
        return;
    }
    // Static so that its storage is reused from step to step.
    static std::vector<u8> state;
    ReplayKeyframe::Snapshot(&state);
    const u64 hash = FnvHash::Of(state.data(), state.size());
    Log::Printf("Replay: %s race frame %d state %08x%08x\n", playing ? "played" : "recorded", int(RaceClock::frame),
                unsigned(hash >> 32), unsigned(hash & 0xFFFFFFFFu));
}

void ReplayRecordStep() {
    if (!g_current || !g_recordingActive) return;
    RaceKeyframe& body = ReplayKeyframe::Race();
    bool keyframe = g_interval > 0 && RaceClock::frame % g_interval == 0;
    const bool arcadeEnd =
        GameSettings::mode.Get() == GameSettings::kModeArcade && RaceClock::phase >= RaceClock::kLocalsFinished;
    // In arcade mode the recording ends once the local players have finished: a last keyframe is
    // forced and recording is switched off right after it, so later steps add nothing.
    if (arcadeEnd) keyframe = true;
    ByteBuffer::RecordFrame(g_current, keyframe, &body);
    if (arcadeEnd) g_recordingActive = false;
}

// The playback is frozen on this step.
void Freeze() { Game::flags |= Game::kFlagFrozen; }

bool ReadOneFrame() {
    if (!ByteBuffer::ReadFrame(g_current, &ReplayKeyframe::Race(), false)) return false;
    return true;
}

// A looping replay starts the logo wipe and is rewound when that has run; in the other states
// playback drops to paused. Both freeze the race on the last frame.
void EndOfRecording() {
    if (!g_ended) Log::Printf("Replay: the recording ends at race frame %d\n", int(RaceClock::frame));
    g_ended = true;
    if (Replay::playbackState == 3) {
        if (g_wipeCountdown == 0) {
            // At least 1, because the rewind happens on the step that counts down to 0; a
            // countdown starting at 0 would never trigger it.
            g_wipeCountdown = LogoWipe::Length() > 0 ? LogoWipe::Length() : 1;
            LogoWipe::Start(&LogoWipe::global);
        }
        Freeze();
        return;
    }
    Replay::playbackState = 0;
    Freeze();
    // The replay screen reads Replay::PlaybackEnded().
}

// A keyframe that does not read whole leaves the race part old, part new.
void Seeked(bool read) {
    if (!read && g_current && !ByteBuffer::IsEmpty(g_current)) {
        Log::Printf("Replay: the keyframe at race frame %d did not read\n",
                    int(ByteBuffer::KeyframeFrame(g_current, g_current->current)));
    }
}

// Seeks and the single step read from the buffer at once. The other commands mostly set the state,
// which ReplayPlaybackStep acts on later in the same step.
void CarryOut(i32 command) {
    RaceKeyframe& body = ReplayKeyframe::Race();
    switch (command) {
    case Replay::kPause: Replay::playbackState = 0; break;
    case Replay::kFirst: Seeked(ByteBuffer::SeekFirst(g_current, &body)); break;
    case Replay::kPrevious: Seeked(ByteBuffer::SeekPrevious(g_current, &body)); break;
    case Replay::kSingleStep:
        // On success the state is paused but the race is left unfrozen, so exactly this step runs;
        // the next one finds state 0 and freezes. With no frame left the state becomes slow play,
        // and the read that fails there leads to EndOfRecording.
        if (!ReadOneFrame()) {
            Replay::playbackState = 1;
        } else {
            Replay::playbackState = 0;
            Game::flags &= ~u32(Game::kFlagFrozen);
            return;
        }
        break;
    case Replay::kSlow: Replay::playbackState = 1; break;
    case Replay::kPlay: Replay::playbackState = 2; break;
    case Replay::kLoop: Replay::playbackState = 3; break;
    case Replay::kFast: Replay::playbackState = 4; break;
    case Replay::kNext: Seeked(ByteBuffer::SeekNext(g_current, &body)); break;
    case Replay::kLast: Seeked(ByteBuffer::SeekLast(g_current, &body)); break;
    case Replay::kEnd:
        // With resume the camera gets its old target and kind back, and EndRead is asked to
        // restore the race that was kept. Otherwise the camera stays as playback left it.
        if (g_restore) {
            if (Camera* c = FirstCamera()) {
                if (g_savedTarget) c->target = g_savedTarget;
                if (g_savedKind >= 0) c->SetKind(g_savedKind);
            }
            ResetCameraSwitches();
        }
        ByteBuffer::EndRead(g_current, &body, g_restore);
        // ReplayPlaybackStep meets state 5 in this same step, runs the callback and moves on to 6.
        Replay::playbackState = 5;
        break;
    default: break;
    }
}

bool MovesPlayback(i32 command) {
    return command == Replay::kFirst || command == Replay::kPrevious || command == Replay::kNext ||
           command == Replay::kLast;
}

void ReplayPlaybackStep() {
    // These five bits add up to the mask 0x2F00 used at the exits: whatever a keyframe read or the
    // callback does to them, they leave this function as they came in.
    const u32 kept = Game::flags & (0x100 | 0x200 | 0x400 | 0x800 | 0x2000);
    Game::flags &= ~u32(Game::kFlagFrozen | Game::kFlagFastMode);
    const i32 command = g_queue[0];
    if (command != 0) {
        // One command is taken a step and the rest move forward. With kFirst and kPlay queued,
        // this step shows the first keyframe and the next one starts to play.
        for (i32 i = 0; i + 1 < Replay::kQueueSize; ++i) g_queue[i] = g_queue[i + 1];
        g_queue[Replay::kQueueSize - 1] = 0;
        CarryOut(command);
        // Must leave before the switch below, where state 0 would freeze the step that was just
        // read.
        if (command == Replay::kSingleStep && Replay::playbackState == 0) {
            Game::flags = (Game::flags & ~u32(0x2F00)) | kept;
            return;
        }
        if (MovesPlayback(command)) {
            // A seek shows the keyframe it read: this step runs no race.
            g_ended = false;
            Game::flags |= Game::kFlagReplayPlayback;
            Freeze();
            Game::flags = (Game::flags & ~u32(0x2F00)) | kept;
            return;
        }
    }
    bool read = true;
    switch (Replay::playbackState) {
    case 0: Freeze(); break;
    case 1:
        // Slow play reads on one step in four: at step count 8 a frame is read, at 9, 10 and 11
        // the race stands frozen.
        if ((MainLoop::stepCount & 3) != 0) {
            Freeze();
        } else {
            read = ReadOneFrame();
        }
        break;
    case 2:
    case 3:
    case 4:
        // While the wipe runs no frames are read. The step that brings the countdown to 0 rewinds
        // to the first keyframe, still frozen, and reading goes on with the following step.
        if (g_wipeCountdown > 0) {
            Freeze();
            if (--g_wipeCountdown == 0) {
                ByteBuffer::SeekFirst(g_current, &ReplayKeyframe::Race());
                g_ended = false;
            }
            break;
        }
        read = ReadOneFrame();
        if (Replay::playbackState == 4) Game::flags |= Game::kFlagFastMode;
        break;
    case 5:
        // Playback is switched off before the callback runs. State 6 then matches no case, so the
        // callback is called once.
        Game::flags &= ~u32(Game::kFlagReplayPlayback);
        Freeze();
        if (g_callback) g_callback(g_descriptor, 0);
        Replay::playbackState = 6;
        break;
    default: break;
    }
    // False comes just from a failed ReadOneFrame above; frozen steps leave it true, so a pause is
    // never taken for the end.
    if (!read) EndOfRecording();
    Game::flags = (Game::flags & ~u32(0x2F00)) | kept;
}

void GhostPlaybackStep() {
    // The mark is taken off both possible ghost bikes first and set again below when a frame is
    // read or a playback starts, so it cannot outlive the ghost.
    for (i32 i = 1; i <= 2; ++i) {
        if (Bike* b = BikeAt(i)) b->ghostData = 0;
    }
    if (g_ghostPlaying && g_ghostPlayer && g_ghostBike) {
        if (!ByteBuffer::ReadFrame(g_ghostPlayer, &g_ghostReader, true)) {
            // Past the lap's last frame the pad is released, or the ghost would go on riding with
            // its last input held.
            PadState::Clear(&g_ghostBike->controls);
        } else {
            g_ghostBike->ghostData = 1;
        }
    } else if (g_ghostPending && g_ghostPlayer && g_ghostBike && !ByteBuffer::IsEmpty(g_ghostPlayer)) {
        g_ghostReader.bike = g_ghostBike;
        if (ByteBuffer::BeginRead(g_ghostPlayer, &g_ghostReader, false)) {
            g_ghostPlaying = true;
            g_ghostBike->ghostData = 1;
            Log::Printf("Ghost: bike %d rides the lap of %d frames from race frame %d\n", int(g_ghostBike->index),
                        int(g_ghostPlayer->lapTime), int(RaceClock::frame));
            // This step rides the lap's first recorded frame: the lap's
            // first keyframe holds the state its bike had before it, and the
            // pad of this step follows it. Left for the next step, every
            // frame up to the lap's next keyframe would be ridden a step
            // late, and the ghost would stray from its lap and then lag it.
            if (!ByteBuffer::ReadFrame(g_ghostPlayer, &g_ghostReader, true)) PadState::Clear(&g_ghostBike->controls);
        }
        // Dropped even when the buffer could not be read; GhostRecordStep raises it again while no
        // ghost is riding.
        g_ghostPending = false;
    }
    // Begins the first recording once the race is under way, and a new one after BikeRebuilt has
    // dropped the old. At the end of a lap GhostRecordStep restarts it itself.
    if (GameSettings::ghostBike.Get() && !g_ghostRecording && g_ghostRecorder && BikeAt(0) &&
        RaceClock::phase >= RaceClock::kRacing) {
        g_ghostWriter.bike = BikeAt(0);
        ByteBuffer::BeginRecording(g_ghostRecorder, &g_ghostWriter);
        g_ghostRecording = true;
    }
}

}  // namespace replay

namespace Replay {

int playbackState = 0;
bool watchReplay = false;
bool recording = false;

// Null until CreateBuffers has attached the memory, which is how callers tell that replays are
// available.
ByteBuffer* Buffer() { return replay::g_replay.data ? &replay::g_replay : nullptr; }
ByteBuffer* Current() { return replay::g_current; }
i32 KeyframeInterval() { return replay::g_interval; }

// Takes 620 bytes for each bike; Reset adds up the bikes' own sizes and calls IntervalForBytes
// directly.
i32 IntervalFor(i32 laps, i32 rate, i32 instances, i32 bikes, i32 humans) {
    return IntervalForBytes(laps, rate, instances, i64(bikes) * 620, humans);
}

i32 IntervalForBytes(i32 laps, i32 rate, i32 instances, i64 bikeBytes, i32 humans) {
    if (rate <= 0) return 3600;
    // In 64 bits: fifty laps of a slow circuit overflow 32.
    const i64 d = i64(laps) * 4800 / rate;
    // What is left for keyframes after the human riders' pads. With 10 laps, rate 20 and one
    // human, d is 2400 and r is 1017856 - 288000 = 729856. If the pads alone use it up, the answer
    // falls back to 3600.
    const i64 r = 1017856 - i64(humans) * d * 120;
    if (r <= 0) return 3600;
    // Continuing with 100 instances and 12400 bike bytes: 20912 * 2400 / 729856 gives 68, plus 1
    // is 69, times 60 is 4140 frames. Adding 1 makes up for the division rounding down, so the
    // keyframes fit, and the gap is never 0. More laps or bikes widen it, up to the longest gap a
    // buffer allows.
    const i64 frames = ((i64(instances) * 80 + bikeBytes + 512) * d / r + 1) * 60;
    return frames > ByteBuffer::kLongestKeyframeGap ? ByteBuffer::kLongestKeyframeGap : i32(frames);
}

void CreateBuffers() {
    namespace r = replay;
    // Later calls do nothing, so recordings survive from race to race.
    if (!r::g_memory.empty()) return;
    r::g_memory.assign(kReplaySize, 0);
    ByteBuffer::Attach(&r::g_replay, r::g_memory.data(), kReplaySize);
    ByteBuffer::Attach(&r::g_ghostA, r::g_memory.data(), kGhostSize);
    ByteBuffer::Attach(&r::g_ghostB, r::g_memory.data() + kGhostSize, kGhostSize);
    // ORed, so that a SetVerify(true) made earlier is kept.
    r::g_verify = r::g_verify || r::VerifyFromEnvironment();
}

// Without restart it drops the last race's state and picks the buffers for the new one; the track,
// bikes, instances and entrants must be in place, as the keyframe interval is worked out from
// them. With restart it stops what is running but keeps the buffers chosen and the best lap.
void Reset(bool restart) {
    namespace r = replay;
    recording = false;
    if (!restart) {
        r::g_current = nullptr;
        r::g_ghostPlayer = r::g_ghostRecorder = nullptr;
        r::g_ghostBike = nullptr;
        r::g_recordingActive = r::g_ghostPlaying = r::g_ghostRecording = r::g_ghostPending = false;
        r::g_wipeCountdown = 0;
        r::g_ended = false;
        r::g_started = false;
        // Storing or watching a replay takes precedence over the ghost, since both use the same
        // memory.
        if (!GameSettings::storeReplay.Get() && !watchReplay) {
            if (GameSettings::ghostBike.Get() && Buffer()) {
                r::g_ghostPlayer = &r::g_ghostA;
                r::g_ghostRecorder = &r::g_ghostB;
                r::g_ghostBike = r::BikeAt(1);
                r::g_ghostReader.bike = r::g_ghostBike;
            }
        } else if (Buffer()) {
            r::g_current = &r::g_replay;
            const CircuitRow* row = Track::current ? Track::current->row : nullptr;
            // With no circuit row the rate is 0, for which IntervalForBytes answers 3600.
            const i32 rate = row ? row->fullLaps : 0;
            i64 bikeBytes = 0;
            for (i32 i = 0; i < Bikes::count; ++i) {
                if (Bikes::table[i]) bikeBytes += Bike::LargestState(Bikes::table[i]);
            }
            const i32 placed = Instances::Count();
            r::g_interval = IntervalForBytes(GameSettings::numLaps.Get(), rate, placed, bikeBytes, r::Humans());
            // What the recording's room was shared out for.
            Log::Printf("Replay: a keyframe every %d frames: %d laps, %d placed objects, %d bikes of %lld bytes, "
                        "%d riders' pads\n",
                        int(r::g_interval), int(GameSettings::numLaps.Get()), int(placed), int(r::BikeCount()),
                        static_cast<long long>(bikeBytes), int(r::Humans()));
        }
        return;
    }
    if (r::g_current) {
        r::g_recordingActive = false;
    } else {
        r::StopGhost();
        r::g_ghostRecording = r::g_ghostPending = false;
    }
}

void StartRecording() {
    namespace r = replay;
    // Raised even in a ghost race or while a replay is watched; g_recordingActive tells whether
    // replay frames are really written.
    recording = true;
    if (!r::g_current || watchReplay) return;
    // The pads are reset before the recording begins, so that no input of an earlier race is
    // carried into it.
    ReplayKeyframe::ResetPads();
    r::g_recordingActive = ByteBuffer::BeginRecording(r::g_current, &ReplayKeyframe::Race());
}

void TraceStep() { replay::TraceStep(); }

void RecordStep() {
    replay::GhostRecordStep();
    replay::ReplayRecordStep();
}

// Does nothing when no recording is active, so calling it twice, or after an arcade race has ended
// its own recording, is harmless.
void CloseRecording() {
    namespace r = replay;
    if (!r::g_current || !r::g_recordingActive) return;
    ByteBuffer::CloseRecording(r::g_current, &ReplayKeyframe::Race());
    r::g_recordingActive = false;
}

void PlaybackStep() {
    if (Game::flags & Game::kFlagReplayPlayback) {
        if (replay::g_current) replay::ReplayPlaybackStep();
        return;
    }
    // A race frozen by a screen (the pause menu) stands still, and so does
    // its ghost: read on, it would lead the player by every step of the
    // pause, and jump there at its next keyframe. It stays shown where it
    // stopped.
    if (Game::flags & Game::kFlagFrozen) return;
    replay::GhostPlaybackStep();
}

// Opens the stored replay and queues its start; the first frame is shown by the next PlaybackStep.
// Returns false for a missing, empty or unreadable recording. With resume the present race is kept
// to be returned to at kEnd.
bool StartPlayback(Completion callback, const u32* descriptor, bool resume) {
    namespace r = replay;
    ByteBuffer* buffer = Buffer();
    if (!buffer || ByteBuffer::IsEmpty(buffer)) return false;
    r::g_current = buffer;
    r::g_recordingActive = false;
    r::g_callback = callback;
    // The callback always gets 14 words, zeros when no descriptor is given. One that is given must
    // hold all 14, because the full size is copied.
    std::memset(r::g_descriptor, 0, sizeof r::g_descriptor);
    if (descriptor) std::memcpy(r::g_descriptor, descriptor, sizeof r::g_descriptor);
    RaceKeyframe& body = ReplayKeyframe::Race();
    body.verify = r::g_verify;
    body.verdict = RaceKeyframe::Verdict();
    r::g_restore = resume;
    r::g_ended = false;
    if (!ByteBuffer::BeginRead(buffer, &body, resume)) {
        // The present race could not be kept: it ends with the playback.
        if (resume) Log::Printf("Replay: no room to keep the race; it ends with the playback\n");
        r::g_restore = false;
        if (!ByteBuffer::BeginRead(buffer, &body, false)) return false;
    }
    Game::flags |= Game::kFlagReplayPlayback;
    r::g_started = true;
    // Begins paused with an empty queue, so commands left from an earlier playback cannot run
    // ahead of these two.
    playbackState = 0;
    std::memset(r::g_queue, 0, sizeof r::g_queue);
    QueueCommand(kFirst);
    QueueCommand(kPlay);
    if (Camera* c = r::FirstCamera()) {
        // Saved before the camera is changed; kEnd reads these back.
        r::g_savedKind = c->kind;
        r::g_savedTarget = c->target;
        if (Bike* target = PlaybackTarget()) c->target = target;
        c->SetKind(9);
    }
    r::ResetCameraSwitches();
    return true;
}

void QueueCommand(i32 command) {
    for (i32& place : replay::g_queue) {
        if (place == 0) {
            place = command;
            return;
        }
    }
    // A full queue drops the command.
}

f32 Progress() {
    const ByteBuffer* b = Buffer();
    return b ? ByteBuffer::PlaybackProgress(b, RaceClock::frame) : 0.0f;
}

void SetVerify(bool on) { replay::g_verify = on; }
bool Verifying() { return replay::g_verify; }
bool PlaybackEnded() { return replay::g_ended; }
bool PlaybackStarted() { return replay::g_started; }

// Looks for the first local player's bike, then the race leader, then the first bike in the table;
// null when there are no bikes at all.
Bike* PlaybackTarget() {
    for (i32 i = 0; i < Bikes::count; ++i) {
        Bike* b = Bikes::table[i];
        if (b && b->entrant && b->entrant->kind == kEntrantLocalPlayer) return b;
    }
    // An attract or computer-only recording: the leader.
    if (RaceOrder::count > 0 && RaceOrder::order[0]) return RaceOrder::order[0];
    for (i32 i = 0; i < Bikes::count; ++i) {
        if (Bikes::table[i]) return Bikes::table[i];
    }
    return nullptr;
}

}  // namespace Replay

namespace Ghost {

bool newBest = false;

// Gives up the lap being recorded. The next GhostPlaybackStep finds no recording and starts one
// afresh if the race is running, and the pending flag lets a held lap be ridden again.
void BikeRebuilt() {
    replay::g_ghostRecording = false;
    replay::g_ghostPending = true;
}

bool Recording() { return replay::g_ghostRecording; }
bool PlaybackPending() { return replay::g_ghostPending; }

LapListener lapListener = nullptr;

ByteBuffer* Player() { return replay::g_ghostPlayer; }
ByteBuffer* Recorder() { return replay::g_ghostRecorder; }
ByteBuffer* BufferA() { return replay::g_ghostA.data ? &replay::g_ghostA : nullptr; }

// Outside a ghost race no player buffer is chosen, so buffer A is asked instead. Returns -1 when
// there is no lap.
i32 LapTime() {
    const ByteBuffer* b = replay::g_ghostPlayer ? replay::g_ghostPlayer : BufferA();
    if (!b || b->lapTime == 0) return -1;
    return b->lapTime;
}

bool IsLapFlagged() {
    const ByteBuffer* b = replay::g_ghostPlayer ? replay::g_ghostPlayer : BufferA();
    return b && b->flag != 0;
}

// An unflagged lap beats a flagged one whatever the times: 3200 unflagged replaces 3000 flagged,
// while 2900 flagged does not replace 3000 unflagged. Between two of the same sort the shorter
// wins, and a tie keeps the held lap.
bool Replaces(bool holds, bool heldFlagged, i32 heldTime, bool newFlagged, i32 newTime) {
    if (!holds) return true;
    if (!newFlagged) return heldFlagged || newTime < heldTime;
    return heldFlagged && newTime < heldTime;
}

}  // namespace Ghost
