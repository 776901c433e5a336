// The script player of scripted play: applies a read script
// (platform/input/script_reader.h) step by step at the bottom of the input
// layer, so that the whole pad pipeline runs as for a player. Script pads
// are game controllers of the controller backend
// (platform/input/script_pads.h); keys, typed text and the mouse are input
// messages in the game window's queue, as the window layer makes them
// from real events.
//
// The clock counts passes of the main loop's step loop from 0, paused ones
// included; Step(n) runs just before the pads are read in pass n. Only
// wait, await and type move the script on: type sends one character a
// step, and a press that lasts N steps lets go N steps later while the
// next lines go on. Every line applied is logged as "Script: STEP LINE".
// When the script ends, what it still holds is let go and the game runs on.
#pragma once

#include <string>
#include <vector>

#include "platform/input/controller_backend.h"
#include "platform/input/script_reader.h"

namespace Plat::Input {

// What the script asks of the game above the input layer.
class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    // A line for the game's log, with its line end.
    virtual void Log(const char* line) = 0;
    // Applies a settings line; empty, or what went wrong.
    virtual std::string Set(const char* line) = 0;
    // The frame drawn after this step is to be written as a PNG at path.
    virtual void Grab(const char* path) = 0;
    // Closes the game; the run ends with this exit status.
    virtual void End(int status) = 0;
};

class ScriptPlayer {
public:
    // Script pads must be on (ScriptPads::Enable) before the pads start.
    ScriptPlayer(std::vector<ScriptCommand> commands, ScriptHost* host);

    // Applies what falls due in this pass: the ends of timed presses, then
    // the lines up to the next wait, await or type. Passes come in order.
    void Step(i64 step);
    // A line the game logged: an await looks for its text in the lines
    // written since the previous await.
    void OnLogLine(const char* line);
    // Every line applied (or the script stopped by an await that timed
    // out) and nothing held any more.
    bool Finished() const;

    // The snapshot a script pad reads now (tests).
    const ControllerSnapshot& PadState(int pad) const { return m_snapshots[pad]; }

private:
    static constexpr i64 kNotHeld = -1;
    static constexpr i64 kUntilReleased = INT64_MAX;

    struct Timed {
        i64 until = kNotHeld;  // the pass that lets go; kUntilReleased; kNotHeld
        i32 x = 0, y = 0;      // stick position or trigger value while held
    };
    struct ScriptPad {
        Timed controls[kScriptControlCount];
        Timed sticks[2];
        Timed triggers[2];
    };

    void Apply(const ScriptCommand& c, i64 step);
    void LogApplied(const ScriptCommand& c, i64 step);
    void LogLine(const std::string& line);
    void Hold(Timed* t, i64 until);
    void LetGo(i64 step, bool timedToo);
    void Key(int key, bool down);
    void HoldKey(int key, i64 until);
    void MouseButton(int button, bool down);
    void KnowPointer();
    void MouseTo(i32 x, i32 y);
    void TypeNext(i64 step);
    void AwaitDone();
    void WritePads();
    bool AltHeld() const;
    bool ControlHeld() const;

    std::vector<ScriptCommand> m_commands;
    ScriptHost* m_host;
    size_t m_next = 0;        // the next line to apply
    i64 m_resumeAt = 0;       // the pass after a wait
    i64 m_endAt = -1;         // the pass that ends the script, once known
    bool m_ended = false;
    bool m_stopped = false;   // an await timed out
    // Typing: the code points of the text and the next one to send.
    std::vector<u32> m_typing;
    size_t m_typed = 0;
    // The await being waited for, and the one whose text the log lines are
    // matched against (the next await of the script).
    bool m_awaiting = false;
    i64 m_awaitUntil = 0;
    size_t m_watched = 0;
    bool m_seen = false;
    // The game's lines written after the watched await's line, for the
    // awaits after it (a bounded number: a script waits on a few).
    static constexpr size_t kLinesKeptAfterSeen = 4096;
    std::vector<std::string> m_linesAfterSeen;
    bool m_selfLogging = false;

    ScriptPad m_pads[kScriptPads];
    std::vector<Timed> m_keys;
    Timed m_buttons[3];
    bool m_pointerKnown = false;
    i32 m_pointerX = 0, m_pointerY = 0;
    i64 m_nextRelease = INT64_MAX;  // no timed control lets go before this pass
    ControllerSnapshot m_snapshots[kScriptPads];
};

}  // namespace Plat::Input
