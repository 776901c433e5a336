// The stream thread and the requests that drive it.
#include "sound/sound_stream.h"

#include <atomic>
#include <new>

#include "core/files/loader_progress.h"
#include "core/memory/memory_context.h"
#include "core/shell/lockstep_clock.h"
#include "core/shell/main_loop.h"
#include "core/text/str.h"
#include "core/tweak/tweak_kinds.h"
#include "platform/thread.h"
#include "platform/time.h"
#include "sound/music_pick.h"
#include "sound/sound.h"
#include "sound/sound_output.h"
#include "sound/stream_inputs.h"
#include "sound/stream_log.h"
#include "sound/stream_player.h"

namespace SoundStream {

namespace {

enum Command : u32 { kNone = 0, kStopAll = 1, kPlay = 2, kStopKind = 3, kRound = 4, kQuit = 5 };

// The stream thread's own memory: one block outside every memory context.
constexpr size_t kContextBytes = 1 << 20;
constexpr int kRoundMs = 16;

// The request block: written by the main thread before it signals the
// request event, read by the stream thread after it (the event orders them).
struct Request {
    // kNone means the main thread may fill the block. An asynchronous play leaves its command here
    // until the next Send has waited for it.
    Shared<u32> command;
    char name[StreamPlayer::kNameSize] = {};
    bool hasName = false;
    u32 kind = 0;
    u32 delay = 0;
    i32 step = 0;
    // Set to 1 by Send for a play and back to 0 by the stream thread once the command is carried
    // out; IsBusy reads it.
    Shared<u32> pending;
};

// State shared by the main, stream and mixer threads. The plain fields are written before the
// thread starts, so the threads read them without a lock; what changes later goes through Shared
// fields, the events or the atomic hook.
struct StreamModule {
    StreamPlayer* players[2] = {nullptr, nullptr};
    u32 partFrames = 0;
    u32 rate = 0;
    Request request;
    Plat::Event requestEvent;
    Plat::Event doneEvent;
    Plat::Thread thread;
    Shared<u32> started;
    bool lockstep = false;
    // The stream context's block, kept for the whole run (the context lets
    // go of its arenas when it is destroyed at exit).
    void* contextBlock = nullptr;
    std::atomic<CommandHook> hook{nullptr};
};

// Made on first use and never deleted, so it outlives static destruction and a shutdown late at
// exit can still use it.
StreamModule& Module() {
    static StreamModule* module = new StreamModule;
    return *module;
}

StreamPlayer* PlayerOfKind(u32 kind) { return Module().players[kind == 6 ? 1 : 0]; }

// --- stream thread ---

void DoPlay(const Request& r) {
    StreamPlayer* p = PlayerOfKind(r.kind);
    if (p->kind.Get() != 0) p->Close();
    p->delay = i32(r.delay);
    // The step of the request, not of its execution, so time spent waiting for the thread counts
    // towards the delay.
    p->startStep = r.step;
    p->Open(r.hasName ? r.name : nullptr, r.kind);
}

void DoStop(u32 kind) {
    StreamPlayer* p = PlayerOfKind(kind);
    if (p->kind.Get() != 0) p->Close();
}

void DoStopAll() {
    for (StreamPlayer* p : Module().players) {
        if (p->kind.Get() != 0) p->Close();
    }
}

// Moves the fade one notch per round and clamps it to 0..1. From 1.0, going down takes 14 rounds
// (13 x 0.075 = 0.975, the 14th clamps to 0), about a quarter of a second at 16 ms a round; going
// up takes about 20.
void MoveMusicFade() {
    const u32 direction = StreamInputs::fade.Get();
    if (direction == StreamInputs::kFadeHold) return;
    const f32 old = Sound::musicFade.Get();
    f32 next = old;
    if (direction == StreamInputs::kFadeDown) {
        next = old - 0.075f < 0.0f ? 0.0f : old - 0.075f;
    } else {
        next = old + 0.05f > 1.0f ? 1.0f : old + 0.05f;
    }
    // The main thread may have set the fade meanwhile: its value stands.
    Sound::musicFade.Replace(old, next);
}

// One round: the music fade, then each playing player's delay, gain,
// refill and end.
void Tick() {
    MoveMusicFade();
    const i32 now = StreamInputs::step.Get();
    for (StreamPlayer* p : Module().players) {
        const u32 kind = p->kind.Get();
        if (kind == 0) continue;
        // The unsigned subtraction survives a wrap of the step counter: from 0x7FFFFFFE to
        // 0x80000001 gives 3, so a delay of 3 ends there. Zero means the delay is over.
        if (p->delay != 0 && i32(u32(now) - u32(p->startStep)) >= p->delay) p->delay = 0;
        const f32 g = GainForKind(kind, 1.0f);
        const f32 old = p->gain.Get();
        if (g - old > 1e-5f || old - g > 1e-5f) p->gain.Set(g);
        p->Refill();
        if (!p->finished.Get()) continue;
        MusicStream& s = p->Current();
        // Kinds 1 to 3 start again when their track ends. A stream that failed or decoded nothing
        // must not, or it would be reopened and end again round after round. This is worked out
        // before Close, while the stream still holds its result.
        const bool again = kind <= 3 && !s.failed && s.decodedBytes > 0;
        if (!s.failed && s.decodedBytes == 0) {
            StreamLog::Post("Music: \"%s\" holds no sound; the stream stops\n", s.path);
        }
        p->Close();
        if (again) p->Open(p->name, kind);
    }
}

void ThreadMain(void*) {
    StreamModule& m = Module();
    Mem::BindStreamThread();
    Loader::quietThread = true;
    for (;;) {
        bool requested;
        // In lockstep there is no timeout: the thread sleeps until a request comes, and rounds
        // happen only through kRound. Otherwise a timeout is what triggers a round.
        if (m.lockstep) {
            m.requestEvent.Wait();
            requested = true;
        } else {
            requested = m.requestEvent.WaitMs(kRoundMs);
        }
        if (!requested) {
            // With sound or streaming switched off the round is skipped: players stay open but are
            // neither faded nor refilled.
            if (StreamInputs::on.Get()) Tick();
            continue;
        }
        // Pairs with the Publish in Send, so the other request fields are complete once the
        // command is seen.
        const u32 command = m.request.command.Acquire();
        if (CommandHook hook = m.hook.load()) hook(command);
        switch (command) {
            case kStopAll:
                DoStopAll();
                break;
            case kPlay:
                DoPlay(m.request);
                break;
            case kStopKind:
                DoStop(m.request.kind);
                break;
            case kRound:
                if (StreamInputs::on.Get()) Tick();
                break;
            case kQuit:
                DoStopAll();
                break;
            default:
                break;
        }
        // Cleared after the command ran, so a play counts as busy from Send until here, and from
        // then on through its player's kind.
        m.request.pending.Set(0);
        m.doneEvent.Set();
        // The done event is set before leaving, since Shutdown waits for it in Send and only then
        // joins the thread.
        if (command == kQuit) break;
    }
    Mem::UnbindStreamThread();
}

// --- main thread ---

bool On() { return Module().started.Get() && Sound::enable.Get() && Sound::streamEnable.Get(); }

// Passes one command; waits for it unless it is an asynchronous play.
void Send(u32 command, const char* name, u32 kind, u32 delay, bool async) {
    StreamModule& m = Module();
    Request& r = m.request;
    // An earlier asynchronous play is still uncollected. Waiting here keeps its name and kind from
    // being overwritten while the thread reads them, and uses up its done signal, which would
    // otherwise end this request's own wait too early.
    if (r.command.Get() != kNone) m.doneEvent.Wait();
    r.hasName = name != nullptr;
    if (name) Str::CopyN(r.name, name, sizeof r.name);
    r.kind = kind;
    r.delay = delay;
    r.step = MainLoop::stepCount;
    if (command == kPlay) r.pending.Set(1);
    r.command.Publish(command);
    m.requestEvent.Set();
    // The command stays set on this path, which tells the next Send that a done signal is still
    // owed.
    if (command == kPlay && async) return;
    m.doneEvent.Wait();
    r.command.Set(kNone);
    StreamLog::Flush();
}

bool MakePlayers(StreamModule& m, u32 partFrames, u32 rate) {
    // A restart with the same part size and rate keeps the existing players; a null entry or a
    // changed format makes both anew.
    if (m.players[0] && m.players[1] && m.partFrames == partFrames && m.rate == rate) return true;
    for (u32 i = 0; i < 2; ++i) m.players[i] = StreamPlayer::Create(i, partFrames, rate);
    m.partFrames = partFrames;
    m.rate = rate;
    return m.players[0] && m.players[1];
}

void MakeContext(StreamModule& m) {
    // The block is added to the context once, however often Start runs.
    if (m.contextBlock) return;
    m.contextBlock = ::operator new(kContextBytes, std::align_val_t(16), std::nothrow);
    if (m.contextBlock) Mem::StreamContext().AddArena(m.contextBlock, kContextBytes, nullptr, nullptr);
}

}  // namespace

void Start() {
    StreamModule& m = Module();
    if (m.started.Get() || !Sound::enable.Get() || !Sound::streamEnable.Get()) return;
    if (!MakePlayers(m, SoundOutput::PartFrames(), u32(SoundOutput::freq.value))) {
        m.players[0] = m.players[1] = nullptr;
        StreamLog::Post("Music: not enough memory for the music streams; music is off\n");
        StreamLog::Flush();
        return;
    }
    MakeContext(m);
    for (StreamPlayer* p : m.players) p->heard = SoundOutput::Heard();
    // The rounds follow the game's steps when the output or the game runs in lockstep.
    m.lockstep = SoundOutput::Lockstep() || LockstepClock::On();
    SeedPicks(u64(Plat::PerfCounter()));
    // Published before the thread exists, so its first round already sees the game's real values
    // and not the initial ones.
    StreamInputs::Publish();
    m.request.command.Set(kNone);
    m.request.pending.Set(0);
    if (!m.thread.Start(ThreadMain, nullptr, 64 * 1024)) {
        StreamLog::Post("Music: the stream thread did not start; music is off\n");
        StreamLog::Flush();
        return;
    }
    // Set last: the mixer's Acquire in MixPlayers then sees finished players, and requests are
    // refused until the thread runs.
    m.started.Publish(1);
}

void Shutdown() {
    StreamModule& m = Module();
    if (!m.started.Get()) return;
    // Tests only started, not On, so the thread is ended even when sound was switched off in the
    // meantime.
    Send(kQuit, nullptr, 0, 0, false);
    m.thread.Join();
    m.started.Set(0);
    StreamLog::Flush();
}

bool Started() { return Module().started.Get() != 0; }

void Play(const char* name, u32 kind, u8 async, u32 delay) {
    if (!On()) return;
    Send(kPlay, name, kind, delay, async != 0);
}

void Stop(u32 kind) {
    if (!On()) return;
    Send(kStopKind, nullptr, kind, 0, false);
}

void StopAll() {
    if (!On()) return;
    Send(kStopAll, nullptr, 0, 0, false);
}

bool IsBusy(u32 kind) {
    StreamModule& m = Module();
    if (!m.started.Get()) return false;
    return m.request.pending.Get() != 0 || PlayerOfKind(kind)->kind.Get() != 0;
}

void Nop() {}

void Update() {
    StreamModule& m = Module();
    if (!m.started.Get()) return;
    // Comes before the lockstep round, so that round works with this step's values.
    StreamInputs::Publish();
    if (m.lockstep && On()) {
        Send(kRound, nullptr, 0, 0, false);
    } else {
        // Send flushes the log itself, so this covers the steps that make no round.
        StreamLog::Flush();
    }
}

void MixPlayers(i32* out, u32 frames) {
    StreamModule& m = Module();
    if (!m.started.Acquire()) return;
    for (StreamPlayer* p : m.players) p->MixInto(out, frames);
}

StreamPlayer* Player(u32 index) { return index < 2 ? Module().players[index] : nullptr; }

void SetCommandHook(CommandHook hook) { Module().hook.store(hook); }

}  // namespace SoundStream
