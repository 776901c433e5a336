/*
 * Records races, plays them back to check that they repeat exactly, and plays or lists saved
 * replays. For a race run elsewhere, AddReplaySettings and PrepareReplayRace come before it,
 * BeforeRaceStep and AfterRaceStep go round each step, and FinishRecordedRace closes the
 * recording, saves it and verifies it. PlaySavedReplay and ListSavedReplays stand apart from that
 * path and start and stop the game themselves. The output stream, the ghost lap flag and the
 * snapshot of the race's end are shared through replay_run.
 */
#include "tools/racesim/replay_run.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "career/player_settings.h"
#include "career/save_file.h"
#include "core/files/file_driver.h"
#include "core/files/file_error.h"
#include "core/files/file_system.h"
#include "core/shell/game_flags.h"
#include "core/shell/main_loop.h"
#include "core/shell/scripted_play.h"
#include "race/state/camera.h"
#include "race/cameras.h"
#include "race/cameras/camera_vars.h"
#include "race/state/entrant.h"
#include "race/state/entrants.h"
#include "race/state/race_clock.h"
#include "race/race_mode.h"
#include "race/replay.h"
#include "race/replay_files.h"
#include "race/replay_keyframe.h"
#include "racers/bike.h"
#include "racers/bike_entrant.h"
#include "racers/bikes.h"
#include "physics/rigid_body.h"
#include "bike/bike_body.h"
#include "track/instances.h"
#include "track/track.h"
#include "tools/racesim/bike_probe.h"
#include "tools/racesim/game_driver.h"
#include "tools/racesim/ghost_follow.h"
#include "tools/racesim/race_digest.h"

namespace RaceSim {

namespace replay_run {

// Kept here because PrintLap is called back by the ghost code with nothing but the verdict. While
// null, laps are not printed.
std::FILE* g_out = nullptr;
// This step's ghost lap replaced the ghost.
bool g_lapReplaced = false;
// The race as it stood when recording stopped.
std::vector<u8> g_final;
// The longest playback: the recording's frames and some.
constexpr i32 kMostPlaybackSteps = 1200 * 60;

// Called through Ghost::lapListener. The flag is raised before the stream is tested, so
// AfterRaceStep learns of a new ghost even when nothing is printed.
void PrintLap(const Ghost::LapVerdict& v) {
    if (v.replaced) g_lapReplaced = true;
    if (!g_out) return;
    std::fprintf(g_out, "ghost lap %d at main-loop step %d: %d frames%s, %s, cue %d\n", int(v.lap),
                 int(MainLoop::stepCount), int(v.time),
                 v.flagged ? " (flagged)" : "", v.replaced ? "replaces the ghost" : "keeps the ghost", int(v.cue));
}

bool UseSaveDir(const Options& o, std::FILE* out) {
    // Without a folder in the options the mount keeps its root, and that is a success.
    if (o.saveDir.empty()) return true;
    FileDriver* mount = FileSystem::FindMount("replay|");
    if (!mount) {
        std::fprintf(out, "velkor_racesim: no replay mount\n");
        return false;
    }
    std::string root = o.saveDir;
    // The root must end in a slash, so "saves" becomes "saves/". back() is allowed here because an
    // empty folder has already returned.
    if (root.back() != '/') root += '/';
    // A replay to be saved makes its folder, as the game's save folder is
    // made; playing or listing leaves a missing folder missing.
    if (!o.saveReplay.empty()) {
        std::error_code error;
        std::filesystem::create_directories(root, error);
        if (error) {
            std::fprintf(out, "velkor_racesim: the folder %s could not be made: %s\n", root.c_str(),
                         error.message().c_str());
            return false;
        }
    }
    mount->SetRoot(root.c_str());
    return true;
}

void HoldCamera(const Options& o) {
    // A negative kind leaves the cameras to themselves.
    if (o.camera < 0) return;
    for (i32 i = 0; i < Cameras::activeCount; ++i) {
        Camera* c = Cameras::active[i];
        // Asks only when the kind differs. It is called before each playback step, so a camera
        // that switches away is asked back at the next one.
        if (c && c->kind != o.camera) c->requestedKind = o.camera;
    }
}

// Nudges bike 0's body: a float the next keyframe must show changed.
void Perturb() {
    Bike* b = Bikes::count > 0 ? Bikes::table[0] : nullptr;
    // A thousandth of a metre, enough to change the position's bytes, which is what the keyframe
    // comparison looks at.
    if (b && b->body) b->body->position.x += 0.001f;
}

// Stores the load's result in the i32 that the caller passed as arg, which has to outlive the
// load.
void OnLoaded(void* arg, i32 result) { *static_cast<i32*>(arg) = result; }

// Where a bike stands: the ground found straight down (or up) from it,
// within 100 m.
void PrintStanding(std::FILE* out, const char* what, i32 i) {
    const Bike* b = Bikes::table[i];
    if (!b || !b->body) return;
    const Vec3 at = b->body->position;
    f32 fraction = 0.0f;
    const bool ground =
        Track::RaycastCollision(at + Vec3(0.0f, 100.0f, 0.0f), at - Vec3(0.0f, 100.0f, 0.0f), &fraction);
    if (ground) {
        // The ray runs from 100 m above to 100 m below, so a fraction of 0.5 is the bike's own
        // height. A hit at 0.505 lies 101 m down the ray, which puts the bike 1.00 m above the
        // ground; a negative figure means it is below.
        std::fprintf(out, "%s %d stands %.2f m above the ground\n", what, int(i),
                     double(at.y - (at.y + 100.0f - 200.0f * fraction)));
    } else {
        std::fprintf(out, "%s %d has no ground within 100 m (height %.1f m)\n", what, int(i), double(at.y));
    }
}

// The director's and the views' switches, as "camera A bike B bike camera C".
void PrintCameraSwitches(std::FILE* out, const char* when) {
    std::fprintf(out, "camera switches %s: camera %d bike %d bike camera %d\n", when,
                 CameraVars::autoswitchCamera.Get() ? 1 : 0, CameraVars::autoswitchBike.Get() ? 1 : 0,
                 CameraVars::bikecamRandomSwitch.Get() ? 1 : 0);
}

// The first local player's best lap setting, watched through a playback:
// the race's laps played again are not the player's to keep.
struct BestLapWatch {
    i32 player = -1;
    i32 before = 0;
    i32 changedAt = -1;  // the first playback step that found it changed
    i32 changedTo = 0;

    // Stops at the first bike with a local player. Without one, player stays -1 and the other two
    // methods do nothing.
    void Begin() {
        for (i32 i = 0; i < Bikes::count && player < 0; ++i) {
            if (Bikes::table[i]) player = BikeEntrant::LocalPlayer(Bikes::table[i]);
        }
        if (player >= 0) before = PlayerSettings::For(player).bestLap.Get();
    }
    void Step(i32 step) {
        // Only the first change is kept; once it is noted, later ones are not looked at.
        if (player < 0 || changedAt >= 0) return;
        const i32 now = PlayerSettings::For(player).bestLap.Get();
        if (now == before) return;
        changedAt = step;
        changedTo = now;
    }
    void Print(std::FILE* out) const {
        if (player < 0) return;
        if (changedAt < 0) {
            std::fprintf(out, "player %d's best lap setting %d, kept through the playback\n", int(player),
                         int(before));
        } else {
            std::fprintf(out, "player %d's best lap setting %d, written %d at playback step %d\n", int(player),
                         int(before), int(changedTo), int(changedAt));
        }
    }
};

// The picture asked for at this playback step, and the bike it frames.
bool GrabAt(const Options& o, i32 step, std::FILE* out) {
    bool ok = true;
    for (const Grab& g : o.grabs) {
        // Several pictures may share a step. One that fails is reported and the rest are still
        // tried, but the result is false.
        if (g.step != step) continue;
        std::string why;
        if (!GrabWithProbe(g.path, out, &why)) {
            std::fprintf(stderr, "velkor_racesim: %s\n", why.c_str());
            ok = false;
        }
    }
    return ok;
}

}  // namespace replay_run

// To be called before the settings are applied, as it only adds lines to the options. The ghost's
// lines are added last, so where lines are applied in order its store_replay=0 overrides the 1 of
// a recording.
void AddReplaySettings(Options* o) {
    if (o->record || o->verifyPlayback || !o->saveReplay.empty()) o->settings.push_back("game/store_replay=1");
    if (o->ghost) {
        o->settings.push_back("game/store_replay=0");
        o->settings.push_back("game/ghost_bike=1");
    }
}

bool PrepareReplayRace(const Options& o, std::FILE* out) {
    replay_run::g_out = out;
    if (!replay_run::UseSaveDir(o, out)) return false;
    if (o.verifyPlayback) Replay::SetVerify(true);
    // A race without a ghost is ready here; the entrants and the lap listener are touched for a
    // ghost race only.
    if (!o.ghost) return true;
    // The ghost rides the second and third slots.
    for (i32 i = 1; i <= 2 && i < Entrants::count; ++i) Entrants::table[i].kind = kEntrantGhost;
    Ghost::lapListener = replay_run::PrintLap;
    return true;
}

void BeforeRaceStep(const Options& o) {
    if (o.ghost) BeforeGhostStep();
}

void AfterRaceStep(const Options& o) {
    if (!o.ghost) return;
    // The flag is handed over first and then cleared, so it speaks of this step alone. Left set,
    // it would report a replaced ghost at every later step.
    FollowGhostStep(replay_run::g_lapReplaced);
    replay_run::g_lapReplaced = false;
}

// Returns true when nothing was to be recorded, or when the recording was saved and verified as
// far as the options ask. An empty recording is a failure.
bool FinishRecordedRace(const Options& o, std::FILE* out) {
    namespace rr = replay_run;
    if (o.ghost) {
        std::fprintf(out, "ghost race ended at main-loop step %d\n", int(MainLoop::stepCount));
        PrintGhostFollow(out);
        for (i32 i = 1; i <= 2 && i < Bikes::count; ++i) rr::PrintStanding(out, "ghost bike", i);
    }
    // The bikes the race left out at its end (a practice's, a silent
    // machine's) stand where they were held.
    for (i32 i = 0; i < Bikes::count; ++i) {
        // In a ghost race bikes 1 and 2 were printed just above and are passed over here.
        if (Bikes::table[i] && Bikes::table[i]->inactive && !(o.ghost && (i == 1 || i == 2))) {
            rr::PrintStanding(out, "left-out bike", i);
        }
    }
    if (!o.record && !o.verifyPlayback && o.saveReplay.empty()) return true;
    Replay::CloseRecording();
    ByteBuffer* buffer = Replay::Buffer();
    if (!buffer || ByteBuffer::IsEmpty(buffer)) {
        std::fprintf(out, "velkor_racesim: nothing was recorded\n");
        return false;
    }
    std::fprintf(out, "recorded %u keyframes, %u bytes, a keyframe every %d frames (%d placed objects)\n",
                 unsigned(buffer->keyframes), unsigned(buffer->writePos), int(Replay::KeyframeInterval()),
                 int(Instances::Count()));
    // Taken before the playback runs the race again, as both the playback's end and the resumed
    // race are compared with it.
    ReplayKeyframe::Snapshot(&rr::g_final);
    bool ok = true;
    if (!o.saveReplay.empty()) {
        u32 error = FileError::OK;
        const bool saved = Replay::Save(o.saveReplay.c_str(), &error);
        if (saved) {
            std::fprintf(out, "saved replay \"%s\"\n", o.saveReplay.c_str());
        } else {
            // A failed save that leaves the error at OK is put down to the "load/do_load" switch;
            // any other error is given in words.
            std::fprintf(out, "could not save replay \"%s\": %s (%s)\n", o.saveReplay.c_str(),
                         error != FileError::OK ? SaveFile::CauseWords(error) : "\"load/do_load\" is off",
                         FileError::Name(error));
        }
        ok = saved;
    }
    if (!o.verifyPlayback) return ok;
    Replay::SetVerify(true);
    rr::PrintCameraSwitches(out, "before the playback");
    rr::BestLapWatch bestLap;
    // Reads the setting before the playback starts, so that a write in its first step is noticed.
    bestLap.Begin();
    // As the pause menu's replay: the race is kept, to go on after it.
    if (!Replay::StartPlayback(nullptr, nullptr, true)) {
        std::fprintf(out, "velkor_racesim: the playback did not start\n");
        return false;
    }
    rr::PrintCameraSwitches(out, "as the playback starts");
    // Held by reference, because the loop has to see the verdict change as keyframes are compared.
    const RaceKeyframe& body = ReplayKeyframe::Race();
    i32 step = 0, differsAt = -1;
    while (step < rr::kMostPlaybackSteps && !Replay::PlaybackEnded() && InRace()) {
        // step is raised after the game step, so a nudge asked for at step 10 shows in differsAt
        // as 11 at the earliest.
        if (o.perturbStep >= 0 && step == o.perturbStep) rr::Perturb();
        if (!GameStep()) break;
        ++step;
        bestLap.Step(step);
        // Keeps the first step that found a difference; the verdict itself carries no playback
        // step.
        if (body.verdict.differs && differsAt < 0) differsAt = step;
    }
    bestLap.Print(out);
    std::vector<u8> now;
    // Has to come before kEnd is queued, since ending the playback puts the kept race back and
    // this state would be gone.
    ReplayKeyframe::Snapshot(&now);
    // Stopped as the panel's stop does: the race comes back as it stood.
    if (Replay::PlaybackEnded()) {
        Replay::QueueCommand(Replay::kEnd);
        // The command is carried out by the main loop, so the game is stepped until playbackState
        // reaches 6, for four steps at most.
        for (i32 i = 0; i < 4 && Replay::playbackState != 6 && GameStep(); ++i) {
        }
        rr::PrintCameraSwitches(out, "after the playback");
        std::vector<u8> resumed;
        ReplayKeyframe::Snapshot(&resumed);
        std::fprintf(out, "the race %s after the playback\n",
                     resumed == rr::g_final ? "stands as it stood" : "does not stand as it stood");
    }
    const RaceKeyframe::Verdict& v = body.verdict;
    // When the buffer ran full, the recording ends before the race did, so the final states cannot
    // be expected to agree. Matching keyframes are enough in this case.
    if (!v.differs && buffer->overflow && Replay::PlaybackEnded()) {
        // A full buffer ends the recording at its last keyframe.
        std::fprintf(out, "keyframes matched %d/%d; the buffer was full at race frame %d\n", int(v.matched),
                     int(v.compared), int(ByteBuffer::KeyframeFrame(buffer, buffer->last)));
        return ok;
    }
    // Matching keyframes do not cover what happened after the last of them, so the end state is
    // compared byte for byte as well.
    const bool final = now == rr::g_final;
    if (!v.differs && final && Replay::PlaybackEnded()) {
        std::fprintf(out, "keyframes matched %d/%d, final state matched\n", int(v.matched), int(v.compared));
        return ok;
    }
    if (v.differs) {
        // Gives the difference as an offset into the whole keyframe and into the one bike's
        // record, to lead to the field that drifted.
        std::fprintf(out,
                     "playback differs at step %d (race frame %d): bike %d, byte offset %u of the keyframe "
                     "(%u of the bike's record)\n",
                     int(differsAt), int(v.frame), int(v.bike), unsigned(v.offset), unsigned(v.bikeOffset));
    } else if (!Replay::PlaybackEnded()) {
        std::fprintf(out, "the playback did not reach the end of the recording\n");
    } else {
        // Finds the first byte that differs. If one snapshot is merely longer, this is the length
        // of the shorter.
        u32 at = 0;
        while (at < now.size() && at < rr::g_final.size() && now[at] == rr::g_final[at]) ++at;
        std::fprintf(out, "keyframes matched %d/%d, final state differs at byte %u\n", int(v.matched),
                     int(v.compared), unsigned(at));
    }
    return false;
}

// Returns the program's exit code. Once StartGame has been tried, each way out goes through
// StopGame, even when the start failed.
int PlaySavedReplay(const Options& o, DigestFile* digest, std::FILE* out) {
    namespace rr = replay_run;
    std::string why;
    if (!StartGame(&why)) {
        std::fprintf(stderr, "velkor_racesim: %s\n", why.c_str());
        StopGame();
        return 1;
    }
    rr::g_out = out;
    // Starts as a failure, so that a load which does not report back is not taken for a success. 0
    // is the only good result, and 1 marks the folder failing and skips the load.
    i32 result = -9;
    if (!rr::UseSaveDir(o, out)) result = 1;
    if (result != 1) Replay::Load(o.playReplay.c_str(), rr::OnLoaded, &result);
    if (result != 0) {
        std::fprintf(stderr, "velkor_racesim: the replay \"%s\" did not load\n", o.playReplay.c_str());
        StopGame();
        return 1;
    }
    // Set before the mode is entered, because the race looks at it to start the playback itself.
    Replay::watchReplay = true;
    ScriptedPlay::Begin();
    MainLoop::EnterMode(RaceMode::Init, RaceMode::Update, RaceMode::Render);
    // Into the race, then the playback.
    i32 step = 0;
    while (!InRace() && step < 600 && GameStep()) ++step;
    bool started = false;
    bool ran = InRace();
    step = 0;
    while (ran && step < rr::kMostPlaybackSteps) {
        // Passed at most once: either the playback is running afterwards or ran ends the loop.
        // This step is not counted, so step numbers start with the playback.
        if (!started) {
            if (!GameStep()) break;
            // The race starts a watched replay's playback itself.
            started = Replay::PlaybackStarted() || Replay::StartPlayback(nullptr, nullptr, false);
            if (!started) {
                std::fprintf(stderr, "velkor_racesim: the replay holds nothing to play\n");
                ran = false;
            }
            continue;
        }
        rr::HoldCamera(o);
        // A step that leaves the race is not counted and gets no digest line.
        if (!GameStep() || !InRace()) break;
        ++step;
        if (digest) digest->Line(step);
        // A picture that could not be taken ends the playback after this step and makes the exit
        // code 1.
        if (!rr::GrabAt(o, step, out)) ran = false;
        if (Replay::PlaybackEnded()) break;
    }
    std::fprintf(out, "played replay \"%s\": %d steps to race frame %d\n", o.playReplay.c_str(), int(step),
                 int(RaceClock::frame));
    StopGame();
    // Success needs the playback to have reached its end; stopping at the step limit or leaving
    // the race early gives 1.
    return ran && Replay::PlaybackEnded() ? 0 : 1;
}

// The game is started for the listing too, as the replays are found through its file system.
int ListSavedReplays(const Options& o, std::FILE* out) {
    std::string why;
    if (!StartGame(&why)) {
        std::fprintf(stderr, "velkor_racesim: %s\n", why.c_str());
        StopGame();
        return 1;
    }
    replay_run::UseSaveDir(o, out);
    Replay::SlotList list;
    Replay::ListSlots(nullptr, false, &list);
    // The total and the number listed may differ, since ListSlots fills one window of the slots
    // and marks whether more lie before or after it.
    std::fprintf(out, "%d replays (%d listed)%s%s\n", int(Replay::CountSlots()), int(list.count),
                 list.moreBefore ? ", more before" : "", list.moreAfter ? ", more after" : "");
    for (i32 i = 0; i < list.count; ++i) std::fprintf(out, "  %2d %s\n", int(i), list.slots[i].name);
    StopGame();
    return 0;
}

}  // namespace RaceSim
