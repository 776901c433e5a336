/*
 * Copies the built launcher into a test's folder, starts it as a child process with its output
 * sent to two files, and reads those files back by the prefix kept from the latest start.
 */
#include "tests/launcher/launcher_process.h"

#include <cstdlib>
#include <filesystem>

#include "tests/launcher/launcher_fakes.h"

namespace LauncherTest {

void LauncherProcess::Install(const std::string& programPath) {
    const std::filesystem::path target(programPath);
    // copy_file makes no folders itself, so they must exist first.
    std::filesystem::create_directories(target.parent_path());
    std::filesystem::copy_file(std::filesystem::path(VELKOR_BINARY_DIR) / "launcher", target,
                               std::filesystem::copy_options::overwrite_existing);
}

bool LauncherProcess::Start(const std::string& programPath, const std::vector<std::string>& args,
                            const std::vector<std::string>& env, const std::string& outputPrefix) {
    outputPrefix_ = outputPrefix;
    std::vector<std::string> argv = {programPath};
    argv.insert(argv.end(), args.begin(), args.end());
    // No accessibility bus on a test display; leaks of the desktop's own
    // libraries are not ours (sanitizer builds).
    std::vector<std::string> settings = {"NO_AT_BRIDGE=1"};
    // Options already set in the test's own environment take the place of this default.
    if (!std::getenv("LSAN_OPTIONS")) {
        settings.push_back("LSAN_OPTIONS=" VELKOR_LSAN_OPTIONS);
    }
    settings.insert(settings.end(), env.begin(), env.end());
    return child_.Start(argv, TestSupport::ChildEnvironment(settings), outputPrefix + ".out", outputPrefix + ".err");
}

// A file that cannot be opened reads as an empty string, here and in Errors.
std::string LauncherProcess::Output() const { return ReadAll(outputPrefix_ + ".out"); }
std::string LauncherProcess::Errors() const { return ReadAll(outputPrefix_ + ".err"); }

}  // namespace LauncherTest
