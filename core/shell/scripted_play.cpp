#include "core/shell/scripted_play.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/shell/lockstep_clock.h"
#include "core/shell/log.h"
#include "core/tweak/tweak_var.h"
#include "platform/input/script_pads.h"
#include "platform/input/script_player.h"
#include "platform/window.h"

namespace ScriptedPlay {

namespace {

using Plat::Input::ScriptCommand;
using Plat::Input::ScriptError;

// Says why the run cannot go on, on stderr and in the log.
void Tell(const std::string& text) {
    std::fprintf(stderr, "velkor2: %s\n", text.c_str());
    Log::Printf("%s\n", text.c_str());
}

class GameHost final : public Plat::Input::ScriptHost {
public:
    void Log(const char* line) override { ::Log::Printf("%s", line); }
    std::string Set(const char* line) override;
    void Grab(const char* path) override { grabs.emplace_back(path); }
    void End(int status) override;

    std::deque<std::string> grabs;  // asked for and not yet handed over, in order
};

struct State {
    std::string problem;   // why the switches do not read; told by Begin
    i32 exitStatus = 0;    // the script's, once it closed the game
    bool closing = false;
    i64 pass = 0;
    std::vector<ScriptCommand> commands;
    GameHost host;
    std::unique_ptr<Plat::Input::ScriptPlayer> player;
    std::string grab;      // the last handed to the main loop
};

State& S() {
    static State s;
    return s;
}

// Closes the game window as a user would; the run ends with this status.
void CloseWith(i32 status) {
    State& s = S();
    if (s.closing) return;
    s.closing = true;
    s.exitStatus = status;
    Plat::PostMessage(Plat::WM_CLOSE);
}

void GameHost::End(int status) { CloseWith(status); }

// A settings line, as the console sets it: the variable by its path, the
// value text after the equals sign; a locked variable keeps its value.
std::string GameHost::Set(const char* line) {
    const std::string text = line;
    const size_t equals = text.find('=');
    size_t end = equals;
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    size_t value = equals + 1;
    while (value < text.size() && (text[value] == ' ' || text[value] == '\t')) ++value;
    const std::string name = text.substr(0, end);
    TweakVar* var = TweakRegistry::Find(name.c_str());
    if (!var) return "no such variable " + name;
    if (var->IsLocked()) return name + " is locked";
    var->SetFromText(text.c_str() + value, true);
    return "";
}

void WatchLog(const char* line) {
    if (S().player) S().player->OnLogLine(line);
}

void PrepareFrom(const char* lockstep, const char* scriptFile) {
    State& s = S();
    const i32 steps = LockstepClock::Parse(lockstep);
    if (steps < 0) {
        s.problem = std::string("Lockstep: VELKOR_LOCKSTEP=") + lockstep + " is not a number of steps from 0 to 6";
        return;
    }
    LockstepClock::Install(steps);
    if (!scriptFile || !scriptFile[0]) return;
    ScriptError error;
    if (!Plat::Input::ReadScriptFile(scriptFile, &s.commands, &error)) {
        s.problem = error.line == 0 ? std::string("Script: ") + scriptFile + ": " + error.reason
                                    : "Script: line " + std::to_string(error.line) + ": " + error.reason;
        return;
    }
    // Before the pads start: they take their script pads from the input layer.
    Plat::Input::ScriptPads::Enable(true);
}

}  // namespace

void Prepare() { PrepareFrom(std::getenv("VELKOR_LOCKSTEP"), std::getenv("VELKOR_SCRIPT")); }

void PrepareWith(const char* lockstep, const char* scriptFile) { PrepareFrom(lockstep, scriptFile); }

void Begin() {
    State& s = S();
    if (!s.problem.empty()) {
        Tell(s.problem);
        CloseWith(2);
        return;
    }
    if (!Plat::Input::ScriptPads::Enabled()) return;
    s.player = std::make_unique<Plat::Input::ScriptPlayer>(std::move(s.commands), &s.host);
    Log::SetLineWatcher(WatchLog);
}

void BeforePads() {
    State& s = S();
    LockstepClock::SetPass(s.pass);
    if (s.player) s.player->Step(s.pass);
    ++s.pass;
}

const char* GrabAskedFor() {
    State& s = S();
    if (s.host.grabs.empty()) return nullptr;
    s.grab = std::move(s.host.grabs.front());
    s.host.grabs.pop_front();
    return s.grab.c_str();
}

void GrabDone(const char* path, bool written) {
    if (written) return;
    Log::Printf("Script: the grab %s could not be written\n", path);
    CloseWith(1);
}

int ExitStatus(int quitCode) { return S().closing ? S().exitStatus : quitCode; }

void Reset() {
    State& s = S();
    Log::SetLineWatcher(nullptr);
    s.player.reset();
    s.commands.clear();
    s.problem.clear();
    s.exitStatus = 0;
    s.closing = false;
    s.pass = 0;
    s.grab.clear();
    s.host.grabs.clear();
    Plat::Input::ScriptPads::Enable(false);
    LockstepClock::Install(0);
}

}  // namespace ScriptedPlay
