#include "game/app.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/input/pads.h"
#include "core/tweak/command_line.h"
#include "game/game_init.h"
#include "core/shell/log.h"
#include "game/main_loop.h"
#include "core/shell/scripted_play.h"
#include "core/memory/mode_heap.h"
#include "core/shell/shell_vars.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_file.h"
#include "core/tweak/tweak_kinds.h"
#include "graphics/device_vars.h"
#include "graphics/render_frame.h"
#include "graphics/video_mode.h"
#include "net/net.h"
#include "platform/files.h"
#include "platform/gfx/result_name.h"
#include "platform/instance_watch.h"
#include "platform/window.h"
#include "sound/sound.h"
#include "sound/sound_output.h"

namespace App {

namespace {

// The single-instance guard and the thread that waits on it. The watcher only
// asks the main thread to bring the window to the front.
Plat::InstanceWatch& Watch() {
    static Plat::InstanceWatch w;
    return w;
}

void BringWindowForward(void*) { Plat::PostMessage(kMsgBringToFront); }

// Sound output and streaming off. The values are written directly: shut-down
// must not run the variables' own setting logic. The output is released
// here, while the log and the platform layer still stand.
void SwitchSoundOff() {
    Sound::streamEnable.index = 0;
    Sound::enable.index = 0;
    SoundOutput::Shutdown();
}

// Sound off, the device released, the window hidden: the common start of both
// abnormal ends.
void StopEverything() {
    Sound::StopSounds(7);
    SwitchSoundOff();
    Render::Shutdown();
    Render::deviceState.store(0);
    Plat::ShowWindow(false);
}

// What the abnormal ends leave to the shell after the window has gone.
void StopWatching() { Watch().Stop(); }

// Each setting word sets its variable and locks it against the settings file
// and the console.
void ApplyCommandLineSettings(const std::vector<std::string>& words) {
    for (const std::string& word : words) Tweak::ApplyLine(word.c_str(), false, true);
}

}  // namespace

bool IsUs() { return ShellVars::Us(); }

void InstallAbnormalEnds() {
    abortStop = StopEverything;
    abortEnd = StopWatching;
}

void ShutDownServices() {
    Sound::StopSounds(7);
    SwitchSoundOff();
    Render::Shutdown();
    // A running session is left: its machines are told, not left waiting.
    Net::LeaveAtExit();
    MasterServer::FinalReport();
    ModeHeap::PopLast();
}

int WinMain(int argc, char** argv) {
    // What the abnormal ends stop, from the first moment on.
    InstallAbnormalEnds();
    // The report's processor clock is measured while the start-up goes on.
    Log::StartCpuMeasurement();
    // A log or save written past the file-size limit fails like a full disk.
    Plat::KeepRunningPastFileSizeLimit();
    // The command line first, so its settings are locked before the settings
    // file is read.
    ApplyCommandLineSettings(CommandLine::Parse(argc, argv));
    MainLoop::ResetStepsRun();
    // The lockstep clock and the script, before anything reads a clock or a pad.
    ScriptedPlay::Prepare();

    Plat::CreateGameWindow("Velkor2", WindowProc);

    NetInterfaces::Query(NetSocket::Get(0));
    NetSocket::Get(1);

    switch (Watch().Start(Plat::InstanceName(), BringWindowForward, nullptr, 32 * 1024)) {
    case Plat::InstanceGuard::Result::OtherSignalled:
        // The copy that holds the name comes to the front; this one ends.
        return 0;
    case Plat::InstanceGuard::Result::Failed:
        std::fprintf(stderr, "velkor2: single-instance guard unavailable, continuing\n");
        break;
    case Plat::InstanceGuard::Result::Acquired:
        break;
    }

    MasterServer::Reset();
    Game::InstallShellHooks();
    // In the game the autopilot steers the players' own pads: a pad nobody
    // attached stays out of the sign-on.
    Pads::fillerConnects = false;
    Game::Init();
    readErrorHook = ReadErrorAbort;
    Plat::SetTimer(100);

    const int quitCode = MainLoop::MessageLoop();

    Log::Printf("Shutting down\n");
    ShutDownServices();
    Watch().Stop();
    Log::Printf("Quitting WinMain()\n");
    return quitCode;
}

}  // namespace App
