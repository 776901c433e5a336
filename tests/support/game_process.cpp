/*
 * Gives one game run a throwaway folder under /tmp. The constructor fills it, both public start
 * calls end in the four-argument StartInFolder, which builds the command line and environment for
 * child_, and the destructor removes the folder. ReadFile and KeepFiles look into that folder, so
 * they only work while the object lives.
 */
#include "tests/support/game_process.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace TestSupport {

namespace fs = std::filesystem;

GameProcess::GameProcess() {
    // A writable array, since mkdtemp puts the chosen name over the X's in place.
    char tmpl[] = "/tmp/velkor-game-XXXXXX";
    folder_ = mkdtemp(tmpl);
    folder_ += "/";
    const fs::path bin = fs::path(VELKOR_BINARY_DIR);
    fs::copy_file(bin / "velkor2", folder_ + "velkor2");
    if (fs::exists(bin / "pcdata")) fs::create_directory_symlink(bin / "pcdata", folder_ + "pcdata");
}

GameProcess::~GameProcess() {
    // Ended first, so that the game cannot write into the folder while it is being removed.
    child_.Kill();
    std::error_code ec;
    // Removes the pcdata link itself, not the data it points to; with ec a failure does not throw
    // out of the destructor.
    fs::remove_all(folder_, ec);
}

bool GameProcess::Start(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    return StartInFolder(args, env, "", false);
}

bool GameProcess::StartInFolder(const std::vector<std::string>& args, const std::vector<std::string>& env,
                                const std::string& errorName) {
    return StartInFolder(args, env, errorName, true);
}

bool GameProcess::StartInFolder(const std::vector<std::string>& args, const std::vector<std::string>& env,
                                const std::string& errorName, bool inFolder) {
    // With wrapper {"w", "-q"} and args {"-x"} this gives: w -q FOLDER/velkor2 -x.
    std::vector<std::string> argv = wrapper;
    argv.push_back(folder_ + "velkor2");
    argv.insert(argv.end(), args.begin(), args.end());
    // Headless by default, then the caller's settings.
    std::vector<std::string> settings = {"VELKOR_HEADLESS=1"};
    // The game's graphics load system libraries whose own leaks are not ours
    // (the list the test programs use); a sanitizer build would fail on them.
    if (!std::getenv("LSAN_OPTIONS")) {
        settings.push_back("LSAN_OPTIONS=" VELKOR_LSAN_OPTIONS);
    }
    settings.insert(settings.end(), env.begin(), env.end());
    return child_.Start(argv, ChildEnvironment(settings), "", errorName.empty() ? "" : folder_ + errorName,
                        inFolder ? folder_ : "");
}

std::string GameProcess::ReadFile(const std::string& name) const {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(folder_ + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void GameProcess::KeepFiles(const std::string& into, const std::vector<std::string>& extensions) const {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(into, ec);
    for (const auto& entry : fs::directory_iterator(folder_, ec)) {
        const std::string ext = entry.path().extension().string();
        // The extension includes its dot and must match exactly, case too.
        if (std::find(extensions.begin(), extensions.end(), ext) == extensions.end()) continue;
        fs::copy_file(entry.path(), fs::path(into) / entry.path().filename(), fs::copy_options::overwrite_existing, ec);
    }
}

}  // namespace TestSupport
