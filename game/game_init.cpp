#include "game/game_init.h"

#include <string>

#include "career/start_up.h"
#include "game/app.h"
#include "core/files/archive.h"
#include "game/attract.h"
#include "core/tweak/command_line.h"
#include "core/console/console.h"
#include "core/files/file_find.h"
#include "core/files/file_system.h"
#include "core/files/file_task.h"
#include "core/shell/log.h"
#include "game/main_loop.h"
#include "core/memory/mode_heap.h"
#include "game/mode_switch.h"
#include "game/ui_wiring.h"
#include "core/input/pads.h"
#include "core/shell/render_view.h"
#include "core/shell/shell_vars.h"
#include "core/text/text.h"
#include "core/tweak/tweak_file.h"
#include "core/text/utf8.h"
#include "frontend/frontend_mode.h"
#include "graphics/device.h"
#include "graphics/dynamic_vertices.h"
#include "graphics/game_targets.h"
#include "graphics/screen_copy.h"
#include "graphics/occlusion_query.h"
#include "graphics/shader_tables.h"
#include "graphics/texture_settings.h"
#include "graphics/video_mode.h"
#include "hud/logo_wipe.h"
#include "minigames/minigame_modes.h"
#include "race/state/entrants.h"
#include "race/race_mode.h"
#include "race/race_setup.h"
#include "race/replay.h"
#include "sound/sound.h"
#include "track/cheats.h"
#include "track/effects/haze_grid.h"
#include "track/effects/pop_video.h"
#include "track/effects/view_fx.h"
#include "ui/console_message.h"
#include "ui/font.h"
#include "ui/start_up.h"
#include "platform/window.h"
#include "net/net_machine.h"

namespace Game {

namespace {

// Each step's body is the owning module's start-up; steps without one yet
// leave their place in the order.
void FileSystemStartup() { FileSystem::Start(); }
void StartTelnet() {
    if (ShellVars::Telnet()) Console::Start();
}
void CreateDirect3D() { Render::CreateDirect3D(); }
void ClearRenderViews() { RenderView::Reset(); }
// The settings, then what the network switches set (read before the log
// could be written).
void LogSettingsDump() {
    Log::WriteSettings();
    Net::LogSwitches();
}
void SetVideoMode() { VideoMode::SetInitial(); }
// Every text the player reads comes from this table, the read-error box's
// too, so a missing or damaged file can only end the program with a fixed
// text.
void LoadMessageTexts() {
    std::string error;
    if (!Text::LoadTable("", 0, &error)) {
        const std::string message = "The game's message texts could not be loaded (" + error +
                                    "). Please check that the game is installed completely.";
        App::FatalError(message.c_str(), 0);
    }
}
void BuildNationalitiesAndRoster() {
    Nationalities::Init();
    Roster::ResolveTexts();
}
void AllocateSavedSettings() { SavedSettings::CreateAndLoad(); }
void LoadShadersAndBuffers() {
    Shaders::LoadAllAndMakeRings();
}
void CreatePads() { Pads::Init(); }
void LoadCheatsChallengesQueries() {
    Cheats::LoadFiles();
    Challenges::BuildTable();
    OcclusionQuery::CreateAll();
}
// The large font where the textures allow it, and always for Japanese.
void LoadFont() {
    const bool large = Utf8::CompareNoCase(Language::FromUser(), "japanese") == 0 || TextureSettings::MaxSize() >= 1024;
    Font::Load(large ? "fonts/eurostile_bold_26pt" : "fonts/small_eurostile_bold_26pt", 1);
    UiConsoleMessage::Install();
}
void LoadIconsBarsLogo() {
    FrontendIcons::Alloc();
    UiBars::Init();
    FrontendIcons::Load();
    LogoWipe::LoadMesh();
}
void CreateRenderTargets() {
    GameTargets::Create();
    ScreenCopy::Create();
    ViewFx::Register();
    HazeGrid::Register();
    Pop::Register();
}
void StartSoundReplaysArchivesUnlockables() {
    Sound::Init();
    Replay::CreateBuffers();
    Archive::SetKeepIndex(1);
    Unlockables::BuildTable();
}
void PushModeHeap() { ModeHeap::PushFirst(); }
void ResetStepTime() { MainLoop::ResetStepTime(); }

const InitStep kSteps[] = {
    {"file system", FileSystemStartup},
    {"settings file", LoadSettingsFile},
    {"telnet console", StartTelnet},
    {"Direct3D object", CreateDirect3D},
    {"render views", ClearRenderViews},
    {"settings dump", LogSettingsDump},
    {"video mode", SetVideoMode},
    {"message texts", LoadMessageTexts},
    {"nationalities and roster", BuildNationalitiesAndRoster},
    {"saved settings", AllocateSavedSettings},
    {"shaders and dynamic buffers", LoadShadersAndBuffers},
    {"pads", CreatePads},
    {"cheats, challenges, render queries", LoadCheatsChallengesQueries},
    {"font", LoadFont},
    {"icons, bars, logo mesh", LoadIconsBarsLogo},
    {"render targets", CreateRenderTargets},
    {"sound, replays, archives, unlockables", StartSoundReplaysArchivesUnlockables},
    {"mode heap", PushModeHeap},
    {"step time", ResetStepTime},
    {"first mode", EnterFirstMode},
};

}  // namespace

// Loaded only when a search finds it: a missing settings file is no error,
// the defaults stand.
void LoadSettingsFile() {
    bool found;
    {
        FindTask find("exe|velkor.cfg", FindObject::kFiles, 1);
        found = find.Next(nullptr);
    }
    if (found) Tweak::LoadFile("exe|velkor.cfg", true);
}

const InitStep* InitSteps(i32* count) {
    *count = i32(sizeof(kSteps) / sizeof(kSteps[0]));
    return kSteps;
}

void Init() {
    // The screens' services are in place before any step may ask a question.
    WireScreens();
    for (const InitStep& step : kSteps) {
        step.run();
        // A step that ended the game (a save that cannot be written closes
        // the window) ends the start-up too: the steps after it would work
        // on a device that is gone, and the quit it posted ends the loop.
        if (!Plat::HasWindow()) return;
    }
}

void EnterFirstMode() {
    // A network session on the command line always starts in the frontend.
    if (CommandLine::host || CommandLine::connectAddress[0]) ShellVars::SetStartMode(ShellVars::kFrontend);
    switch (ShellVars::StartMode()) {
    case ShellVars::kFrontend: MainLoop::EnterMode(FrontendMode::Init, FrontendMode::Update, FrontendMode::Render); break;
    case ShellVars::kGame:
        // Straight into a race: a quick race for player 1 unless its
        // entrants were set up already.
        if (Entrants::count == 0) RaceSetup::SetupQuickRace();
        MainLoop::EnterMode(RaceMode::Init, RaceMode::Update, RaceMode::Render);
        break;
    case ShellVars::kFish: MainLoop::EnterMode(FishGame::Init, FishGame::Update, FishGame::Render); break;
    case ShellVars::kBeast: MainLoop::EnterMode(BeastGame::Init, BeastGame::Update, BeastGame::Render); break;
    case ShellVars::kPinball: MainLoop::EnterMode(PinballGame::Init, PinballGame::Update, PinballGame::Render); break;
    case ShellVars::kCupid: MainLoop::EnterMode(CupidGame::Init, CupidGame::Update, CupidGame::Render); break;
    default: Attract::Start(true); break;
    }
}

}  // namespace Game
