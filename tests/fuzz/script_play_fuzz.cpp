// Fuzz target of scripted play as the game runs a script: any bytes are the
// script file VELKOR_SCRIPT names, read and started by the game's own
// scripted play (its settings lines applied to the game's variables as the
// console applies them, its grabs asked of the main loop), then played for
// a few hundred passes as the main loop runs them on the lockstep clock:
// the script's lines, the pads, then the window's messages through the
// game's window procedure. Besides "no crash" (and no undefined behaviour
// in the sanitizer builds): a grab asks for a PNG's name.
//
// Input: the script's bytes. Build as a libFuzzer target with
// -DVELKOR_FUZZ_SCRIPT_PLAY; the tests below replay the corpus
// tests/fuzz/corpus/script_play/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/input/input_history.h"
#include "core/input/pads.h"
#include "core/shell/scripted_play.h"
#include "game/app.h"
#include "platform/input/input.h"
#include "platform/input/script_pads.h"
#include "platform/window.h"
#include "tests/support/fuzz_corpus.h"

namespace ScriptPlayFuzz {

constexpr int kPasses = 240;

struct Outcome {
    int grabs = 0;
    bool closed = false;  // the script closed the game
    std::string problem;
};

// The script file, removed when the program ends.
struct Kept {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("velkor_script_play_fuzz_" + std::to_string(getpid()) + ".txt");
    ~Kept() {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
};

const std::filesystem::path& ScriptFile() {
    static const Kept kept;
    return kept.path;
}

Outcome Run(const u8* data, size_t size) {
    Outcome out;
    std::ofstream(ScriptFile(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    App::active = 1;
    Plat::ResetWindowSystem();
    if (!Plat::CreateGameWindow("Velkor2", App::WindowProc, Plat::WindowBackendKind::Null)) {
        out.problem = "no window";
        return out;
    }
    Plat::Input::Shutdown();
    ScriptedPlay::Reset();
    ScriptedPlay::PrepareWith("1", ScriptFile().c_str());
    ScriptedPlay::Begin();
    Pads::Init();
    for (int p = 0; p < kPasses && out.problem.empty(); ++p) {
        ScriptedPlay::BeforePads();
        Pads::Update();
        while (const char* name = ScriptedPlay::GrabAskedFor()) {
            const std::string grab = name;
            if (grab.size() < 5 || grab.compare(grab.size() - 4, 4, ".png") != 0) out.problem = "a grab of " + grab;
            ++out.grabs;
            ScriptedPlay::GrabDone(name, true);
        }
        Plat::Message m;
        while (Plat::PeekMessage(&m, true)) Plat::DispatchMessage(m);
        while (InputHistory::Pop() != 0) {
        }
    }
    out.closed = ScriptedPlay::ExitStatus(0) != 0 || !Plat::HasWindow();
    Pads::Shutdown();
    Plat::Input::SetForeground(false);
    Plat::Input::Shutdown();
    ScriptedPlay::Reset();
    return out;
}

std::map<std::string, std::vector<u8>> Seeds() {
    auto bytes = [](const std::string& text) { return std::vector<u8>(text.begin(), text.end()); };
    return {
        {"pads", bytes("connect pad1\npress pad0 confirm 3\nwait 4\nstick pad1 left -127 127 10\n"
                       "trigger pad1 right 255 5\nhold pad0 accelerate\nwait 20\nrelease pad0 accelerate\n")},
        {"set_and_grab", bytes("set game/num_laps=2\nwait 2\ngrab first\nset game/num_laps = 99\nwait 1\ngrab \"two words\"\n")},
        {"set_unknown_and_locked", bytes("set no/such/variable=1\nset =1\n")},
        {"type_keys_mouse", bytes("type \"ab\\n\"\nkey escape 3\nmouse 10 20\nclick left\nwheel -3\n")},
        {"await_then_quit", bytes("log \"here\"\nawait \"here\" 5\nawait \"never\" 3\nquit\n")},
        {"not_a_script", bytes("set\n")},
    };
}

}  // namespace ScriptPlayFuzz

#ifdef VELKOR_FUZZ_SCRIPT_PLAY
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    TestSupport::FuzzAbortOn(ScriptPlayFuzz::Run(data, size).problem);
    return 0;
}
#endif

namespace {

TEST(ScriptPlayFuzz, ReplaysTheCorpus) {
    int replayed = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("script_play")) {
        const ScriptPlayFuzz::Outcome out = ScriptPlayFuzz::Run(bytes.data(), bytes.size());
        EXPECT_EQ(out.problem, "") << name;
        if (name == "set_and_grab") {
            EXPECT_EQ(out.grabs, 2);
        }
        if (name == "await_then_quit" || name == "not_a_script") {
            EXPECT_TRUE(out.closed) << name;
        }
        ++replayed;
    }
    EXPECT_GE(replayed, 6);
}

TEST(ScriptPlayFuzz, TheCorpusHoldsTheSeeds) {
    TestSupport::ExpectCorpusHoldsSeeds("script_play", ScriptPlayFuzz::Seeds());
}

}  // namespace
