#include "core/shell/app.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/tweak/command_line.h"
#include "core/shell/game_init.h"
#include "core/shell/log.h"
#include "core/shell/main_loop.h"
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

std::atomic<u32> active{0};
i32 focusCountdown = 0;
u8 firstShow = 1;
ReadErrorHook readErrorHook = nullptr;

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

[[noreturn]] void EndProgram() {
    ModeHeap::PopLast();
    Plat::DestroyWindow();
    Watch().Stop();
    std::exit(1);
}

// Each setting word sets its variable and locks it against the settings file
// and the console.
void ApplyCommandLineSettings(const std::vector<std::string>& words) {
    for (const std::string& word : words) Tweak::ApplyLine(word.c_str(), false, true);
}

}  // namespace

bool IsUs() { return ShellVars::Us(); }

int WinMain(int argc, char** argv) {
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
    Game::Init();
    readErrorHook = ReadErrorAbort;
    Plat::SetTimer(100);

    const int quitCode = MainLoop::MessageLoop();

    Log::Printf("Shutting down\n");
    Sound::StopSounds(7);
    SwitchSoundOff();
    Render::Shutdown();
    MasterServer::FinalReport();
    ModeHeap::PopLast();
    Watch().Stop();
    Log::Printf("Quitting WinMain()\n");
    return quitCode;
}

void FatalError(const char* message, u32 code) {
    char text[1024 + 64];
    if (code == 0) {
        std::snprintf(text, 1024, "%s", message);
    } else {
        // The code's name where the graphics layer knows it, else its number.
        char number[16];
        const char* name = Gfx::ResultName(HRESULT(code));
        if (!name) {
            std::snprintf(number, sizeof number, "0x%08X", code);
            name = number;
        }
        std::snprintf(text, 1024, "%s\n\n%s", message, name);
    }
    Log::Printf("Fatal error:\n%s\n", text);
    Log::SetKeepOpen(false);
    std::strcat(text, "\n ");
    StopEverything();
    Plat::MessageBox(text, "Velkor2 - fatal error");
    EndProgram();
}

void ReadErrorAbort() {
    Log::Printf("Aborting due to read error\n");
    StopEverything();
    // The texts come from the loaded table; before it is there, English.
    const char* text = Text::Lookup(TextIds::kReadError);
    const char* title = Text::Lookup(TextIds::kReadErrorTitle);
    if (!text || !text[0]) text = "The game could not read one of its files and has to close.";
    if (!title || !title[0]) title = "Read error";
    Plat::MessageBox(text, title);
    EndProgram();
}

}  // namespace App

namespace Window {

namespace {
// The windowed placement: the client rectangle the window had when it was
// last shown or sized in a window. The window's frame is the platform's.
struct Placement {
    i32 left = 0, top = 0, right = 0, bottom = 0;
};
Placement g_savedPlacement;
}  // namespace

void SetClientSize(i32 width, i32 height) {
    Plat::SetClientSize(width, height);
    const bool first = App::firstShow != 0;
    if (first) Plat::ShowWindow(true);
    if (first || VideoMode::Windowed()) {
        i32 w = 0, h = 0;
        Plat::GetClientSize(&w, &h);
        g_savedPlacement.right = g_savedPlacement.left + w;
        g_savedPlacement.bottom = g_savedPlacement.top + h;
    }
    App::firstShow = 0;
}

void RestorePlacement() {
    if (!VideoMode::Windowed()) return;
    // The saved top-left corner with the current mode's size.
    const i32 width = Vmode::current.width.value;
    const i32 height = Vmode::current.height.value;
    g_savedPlacement.right = g_savedPlacement.left + width;
    g_savedPlacement.bottom = g_savedPlacement.top + height;
    Plat::SetClientSize(width, height);
}

}  // namespace Window

namespace Registry {
bool ReadString(const char*, const char*, char*, u32) { return false; }
bool ReadDword(const char*, const char*, u32*) { return false; }
}  // namespace Registry
