// The launcher program: "launcher" shows its dialogs on the desktop;
// "launcher --headless SCRIPT" runs a script of dialog commands instead (see
// launcher/headless_script.h) and prints the settings file it leaves;
// "launcher --help" says so.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "launcher/controller/controller_probe.h"
#include "launcher/gtk/gtk_front_end.h"
#include "launcher/headless_front_end.h"
#include "launcher/launcher_app.h"
#include "launcher/video/display_probe.h"
#include "platform/instance_guard.h"
#include "platform/user_language.h"

namespace {

constexpr const char* kUsage = "usage: launcher [--headless SCRIPT]\n";

// Binary mode keeps line ends as they are in the file. An empty file counts as read and gives an
// empty text.
bool ReadTextFile(const std::string& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Returns 2 for trouble with the script, otherwise the launcher's own exit code, such as 1 for too
// few colours. The whole script is parsed before the launcher starts, so a fault in its last line
// stops the run before its first command.
int RunHeadless(const Launcher::LaunchSettings& settings, const char* scriptPath) {
    std::string text;
    if (!ReadTextFile(scriptPath, &text)) {
        std::fprintf(stderr, "launcher: cannot read the script %s\n", scriptPath);
        return 2;
    }
    std::vector<Launcher::ScriptCommand> script;
    std::string error;
    if (!Launcher::ParseScript(text, &script, &error)) {
        std::fprintf(stderr, "launcher: %s: %s\n", scriptPath, error.c_str());
        return 2;
    }
    Launcher::HeadlessFrontEnd frontEnd(std::move(script), stdout, stderr);
    Launcher::SystemProcessStarter processes;
    Launcher::SystemDisplayProbe display;
    Launcher::SystemControllerProbe controllers;
    const Launcher::LaunchOutcome outcome = Launcher::LauncherApp::InitInstance(
        settings, frontEnd, processes, Launcher::MachineProbes{display, controllers});
    // A script that failed while running outranks the launcher's exit code, and the settings are
    // not printed.
    if (!frontEnd.ScriptOk()) return 2;
    // Without a dialog no command could change the settings, so nothing is printed. A settings
    // file that cannot be read is passed over and leaves the exit code alone.
    if (outcome.dialogShown) {
        std::string settingsText;
        if (ReadTextFile(outcome.configPath, &settingsText)) {
            std::fwrite(settingsText.data(), 1, settingsText.size(), stdout);
        }
    }
    return outcome.exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    Launcher::LaunchSettings settings;
    // argc may be 0 and argv[0] null, and a std::string must not be built from a null pointer.
    settings.programPath = argc > 0 && argv[0] ? argv[0] : "";
    settings.instanceName = Plat::InstanceName();
    settings.userLanguage = Plat::UserPrimaryLanguage();

    // Answered before a front end exists, so help works without a display. The option counts only
    // as the first argument.
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        std::fputs("Sets up the game's settings file velkor.cfg in its dialogs and starts the game;\n"
                   "with --headless, a script of dialog commands drives the dialogs instead and the\n"
                   "settings file left is printed.\n",
                   stdout);
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "--headless") == 0) {
        // Exactly one script: "launcher --headless" gives argc 2 and a second script gives 4, and
        // both end with the usage on stderr.
        if (argc != 3) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        return RunHeadless(settings, argv[2]);
    }

    Launcher::GtkFrontEnd frontEnd;
    // Init can change argc and argv through these pointers, so the launcher's own options and the
    // program path are read before it.
    if (!frontEnd.Init(&argc, &argv)) {
        std::fprintf(stderr, "launcher: no display to show the launcher on (try --headless SCRIPT)\n");
        return 1;
    }
    Launcher::SystemProcessStarter processes;
    Launcher::SystemDisplayProbe display;
    Launcher::SystemControllerProbe controllers;
    const Launcher::MachineProbes machine{display, controllers};
    return Launcher::LauncherApp::InitInstance(settings, frontEnd, processes, machine).exitCode;
}
