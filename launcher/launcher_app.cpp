/*
 * Sets up what the main dialog needs and keeps it alive until the dialog ends. The watch, the
 * settings store and the texts are locals declared before the session, because the session refers
 * to them and its release callback stops the watch. Two early returns skip the dialog, one for a
 * launcher already running and one for a desktop with too few colours.
 */
#include "launcher/launcher_app.h"

#include <cstdio>

#include "core/input/controller_record.h"
#include "launcher/config_store.h"
#include "launcher/game_folder.h"
#include "launcher/launcher_session.h"
#include "launcher/main_dialog.h"
#include "launcher/texts.h"
#include "platform/files.h"
#include "platform/instance_watch.h"

namespace Launcher {

namespace {

// The watcher's stack: it only asks the front end to raise the window.
constexpr std::size_t kWatcherStack = 0x8000;

// Start hands this function back the pointer it was given, which must have been converted from a
// FrontEnd*: the class has several bases, so a pointer to one of them could cast to a wrong
// address.
void BringLauncherForward(void* frontEnd) { static_cast<FrontEnd*>(frontEnd)->BringToFront(); }

bool PathExists(const std::string& path) {
    Plat::FileFacts facts;
    return Plat::Describe(path.c_str(), &facts) == Plat::kFileOk;
}

}  // namespace

LaunchOutcome LauncherApp::InitInstance(const LaunchSettings& settings, FrontEnd& frontEnd, ProcessStarter& processes,
                                        const MachineProbes& machine) {
    LaunchOutcome outcome;
    Plat::InstanceWatch watch;
    switch (watch.Start(settings.instanceName, BringLauncherForward, &frontEnd, kWatcherStack)) {
    case Plat::InstanceGuard::Result::OtherSignalled:
        // The launcher that holds the name comes to the front; this one
        // shows, reads and writes nothing.
        return outcome;
    case Plat::InstanceGuard::Result::Failed:
        std::fprintf(stderr, "launcher: single-instance guard unavailable, continuing\n");
        break;
    case Plat::InstanceGuard::Result::Acquired:
        break;
    }

    Config config;
    Texts texts;
    // The session comes before Load because it works out the settings path from the game folder;
    // the store is still empty here.
    LauncherSession session{config,
                            texts,
                            frontEnd,
                            processes,
                            machine.display,
                            machine.controllers,
                            FindGameFolder(settings.programPath, PathExists),
                            settings.userLanguage,
                            [&watch] { watch.Stop(); }};
    outcome.configPath = session.ConfigPath();
    config.Load(outcome.configPath);

    // Seven bits give 128 colours, eight the 256 needed. The main dialog normally chooses the
    // language when it opens, so it is chosen here for the message.
    if (frontEnd.ColourBits() <= 7) {
        texts.ChooseLanguage(config, settings.userLanguage);
        session.ShowText(TextId::kNeeds256Colours);
        outcome.exitCode = 1;
        return outcome;
    }

    Controls::InitActionFormat();
    MainDialog dialog(session);
    outcome.dialogShown = true;
    frontEnd.RunDialog(dialog);
    return outcome;
}

}  // namespace Launcher
