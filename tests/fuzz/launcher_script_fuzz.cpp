// Fuzz target of the launcher's headless scripts ("launcher --headless
// SCRIPT"), run as the launcher runs one: the script's text read
// (Launcher::ParseScript), then, when it reads, the launcher's start
// (LauncherApp::InitInstance) with the headless front end driving every
// dialog from its lines, on a game folder of its own (the game program,
// its settings file written afresh for every input), a display and the
// keyboard and mouse posing as the machine's, and a program starter that
// records what it is asked to start instead of starting it. Besides "no crash": a script
// that does not read says on which of its lines; the dialogs show; the only
// program started is the game of that folder; the settings file left
// reads back to the same settings.
//
// Input: the script. Build as a libFuzzer target with
// -DVELKOR_FUZZ_LAUNCHER_SCRIPT; the tests below replay the corpus
// tests/fuzz/corpus/launcher_script/.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/config_store.h"
#include "launcher/headless_front_end.h"
#include "launcher/headless_script.h"
#include "launcher/launcher_app.h"
#include "tests/launcher/launcher_fakes.h"
#include "tests/support/fuzz_corpus.h"

namespace LauncherScriptFuzz {

// The settings file every input starts from: the game's own lines and a
// few of the launcher's.
constexpr const char* kSettings = "# the game's own settings\nLanguage = 9\nnet/bandwidth=64\ndx/adapter=0\n";

// The game folder, once a process: the game program and the launcher
// beside it.
const LauncherTest::TempFolder& GameFolder() {
    static LauncherTest::TempFolder* folder = [] {
        auto* f = new LauncherTest::TempFolder();
        LauncherTest::WriteAll(f->Path() / "velkor2", "");
        return f;
    }();
    return *folder;
}

// Where the "show" lines and the messages go.
std::FILE* Sink() {
    static std::FILE* sink = std::fopen("/dev/null", "w");
    return sink;
}

struct Outcome {
    bool read = false;    // the script read
    bool ranOk = false;   // every line fitted its dialog
    std::string problem;
};

Outcome Run(const u8* data, size_t size) {
    Outcome out;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const size_t lines = size_t(std::count(text.begin(), text.end(), '\n')) + 1;
    std::vector<Launcher::ScriptCommand> script;
    std::string error;
    out.read = Launcher::ParseScript(text, &script, &error);
    if (!out.read) {
        int line = 0;
        if (std::sscanf(error.c_str(), "line %d: ", &line) != 1 || line < 1 || size_t(line) > lines)
            out.problem = "a script refused without its line: " + error;
        return out;
    }
    for (const Launcher::ScriptCommand& c : script) {
        if (c.line < 1 || size_t(c.line) > lines) {
            out.problem = "a command of no line of the script";
            return out;
        }
    }
    const LauncherTest::TempFolder& folder = GameFolder();
    LauncherTest::WriteAll(folder.Path() / "velkor.cfg", kSettings);
    Launcher::LaunchSettings settings;
    settings.programPath = folder.Prefix() + "launcher";
    settings.instanceName = "velkor-fuzz-launcher-script-" + std::to_string(getpid());
    settings.userLanguage = 9;
    Launcher::HeadlessFrontEnd frontEnd(std::move(script), Sink(), Sink());
    LauncherTest::FakeStarter starter;
    LauncherTest::FakeDisplay display;
    LauncherTest::FakeControllers controllers;
    const Launcher::LaunchOutcome launched = Launcher::LauncherApp::InitInstance(
        settings, frontEnd, starter, Launcher::MachineProbes{display, controllers});
    out.ranOk = frontEnd.ScriptOk();
    if (!launched.dialogShown) {
        out.problem = "the dialogs did not show";
        return out;
    }
    const std::filesystem::path game = (folder.Path() / "velkor2").lexically_normal();
    for (const std::string& started : starter.started) {
        if (std::filesystem::path(started).lexically_normal() != game) {
            out.problem = "a program other than the game was started: " + started;
            return out;
        }
    }
    // The settings file left reads back to the same settings.
    Launcher::Config left;
    left.LoadText(LauncherTest::ReadAll(launched.configPath));
    Launcher::Config again;
    again.LoadText(left.Text());
    if (again.Entries().size() != left.Entries().size()) {
        out.problem = "the settings file left reads back to other settings";
        return out;
    }
    for (size_t i = 0; i < left.Entries().size(); ++i) {
        if (left.Entries()[i].key != again.Entries()[i].key || left.Entries()[i].value != again.Entries()[i].value) {
            out.problem = "the settings file left reads back to other settings";
            return out;
        }
    }
    return out;
}

std::vector<u8> Bytes(const std::string& s) { return std::vector<u8>(s.begin(), s.end()); }

// Scripts as the tests and a player write them, and a few that do not fit
// their dialogs or do not read.
std::map<std::string, std::vector<u8>> Seeds() {
    return {
        {"ok_play_in_english", Bytes("show\nselect 1050 1   # English\nshow\nclick 1000\n")},
        {"ok_video_and_controls", Bytes("click 1001\nclick 1072\nchoose 1010 800x600\nselect 1014 0\nok\nok\n"
                                        "click 1002\nchoose 1101 Keyboard\nchoose 1103 Shift Up\nchoose 1104 E\n"
                                        "ok\nclick 1004\n")},
        {"ok_cancel_answered", Bytes("select 1050 3\nanswer cancel\ncancel\n")},
        {"ok_slider_past_its_end", Bytes("click 1001\nslide 1053 100000\nshow\nok\ncancel\n")},
        {"ok_unknown_control", Bytes("click 4242\nchoose 1050 Klingon\n")},
        {"ok_empty", {}},
        {"bad_verb", Bytes("show\njump 3\n")},
        {"bad_answer", Bytes("answer maybe\n")},
        {"bad_number", Bytes("select 1050 one\n")},
    };
}

}  // namespace LauncherScriptFuzz

#ifdef VELKOR_FUZZ_LAUNCHER_SCRIPT
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    TestSupport::FuzzAbortOn(LauncherScriptFuzz::Run(data, size).problem);
    return 0;
}
#endif

namespace {

TEST(LauncherScriptFuzz, ReplaysTheCorpus) {
    int replayed = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("launcher_script")) {
        const LauncherScriptFuzz::Outcome out = LauncherScriptFuzz::Run(bytes.data(), bytes.size());
        EXPECT_EQ(out.problem, "") << name;
        if (name.rfind("ok_", 0) == 0) {
            EXPECT_TRUE(out.read) << name;
        }
        if (name.rfind("bad_", 0) == 0) {
            EXPECT_FALSE(out.read) << name;
        }
        if (name == "ok_play_in_english" || name == "ok_video_and_controls") {
            EXPECT_TRUE(out.ranOk) << name;
        }
        if (name == "ok_unknown_control") {
            EXPECT_FALSE(out.ranOk) << name;
        }
        ++replayed;
    }
    EXPECT_GE(replayed, 9);
}

TEST(LauncherScriptFuzz, TheCorpusHoldsTheSeeds) {
    TestSupport::ExpectCorpusHoldsSeeds("launcher_script", LauncherScriptFuzz::Seeds());
}

}  // namespace
