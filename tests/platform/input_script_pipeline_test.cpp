// Scripts played against the real pads in process: each pass runs as the
// main loop runs it on the lockstep clock (the script's lines, the pads,
// then the window's messages through the game's window procedure), and the
// pads' words and the typed characters are read pass by pass.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/input/input_history.h"
#include "core/input/pads.h"
#include "game/app.h"
#include "core/shell/lockstep_clock.h"
#include "platform/input/input.h"
#include "platform/input/script_pads.h"
#include "platform/input/script_player.h"
#include "platform/window.h"

namespace script_pipeline_test {

using namespace Plat::Input;

class QuietHost final : public ScriptHost {
public:
    void Log(const char*) override {}
    std::string Set(const char*) override { return ""; }
    void Grab(const char*) override {}
    void End(int) override {}
};

struct Pass {
    u32 buttons = 0;
    u32 pressed = 0;
    u32 repeat = 0;
    i8 steer = 0;
    bool connected[4] = {};
    std::vector<u32> typed;  // codes InputHistory::Pop gave after the pass
};

// Runs a script for a number of passes; InputHistory::Reset at resetAt.
std::vector<Pass> Play(const std::string& text, int passes, int resetAt) {
    std::vector<ScriptCommand> commands;
    ScriptError error;
    EXPECT_TRUE(ReadScript(text, &commands, &error)) << error.reason;

    App::active = 1;
    Plat::ResetWindowSystem();
    EXPECT_TRUE(Plat::CreateGameWindow("Velkor2", App::WindowProc, Plat::WindowBackendKind::Null));
    Shutdown();
    ScriptPads::Enable(true);
    LockstepClock::Install(1);
    Pads::Init();

    QuietHost host;
    ScriptPlayer player(std::move(commands), &host);
    std::vector<Pass> out;
    for (int p = 0; p < passes; ++p) {
        LockstepClock::SetPass(p);
        if (p == resetAt) InputHistory::Reset();
        player.Step(p);
        Pads::Update();
        Pass pass;
        const Pad& pad = *Pads::Get(0);
        pass.buttons = pad.state.buttons;
        pass.pressed = pad.pressed;
        pass.repeat = pad.repeat;
        pass.steer = pad.state.steer;
        for (int i = 0; i < 4; ++i) pass.connected[i] = Pads::Get(i)->IsConnected();
        Plat::Message m;
        while (Plat::PeekMessage(&m, true)) Plat::DispatchMessage(m);
        for (u32 c; (c = InputHistory::Pop()) != 0;) pass.typed.push_back(c);
        out.push_back(pass);
    }

    Pads::Shutdown();
    SetForeground(false);
    Shutdown();
    ScriptPads::Enable(false);
    LockstepClock::Install(0);
    Plat::ResetWindowSystem();
    App::active = 0;
    return out;
}

// The passes in which a word has the bit.
std::vector<int> PassesWith(const std::vector<Pass>& passes, u32 Pass::*word, u32 bit) {
    std::vector<int> out;
    for (size_t p = 0; p < passes.size(); ++p) {
        if (passes[p].*word & bit) out.push_back(int(p));
    }
    return out;
}

std::vector<int> Range(int from, int to) {
    std::vector<int> out;
    for (int p = from; p <= to; ++p) out.push_back(p);
    return out;
}

TEST(ScriptPipeline, ScriptsReachThePadsAndTheTypedQueueAsAPlayerWould) {
    struct Case {
        const char* name;
        std::string script;
        int passes;
        int resetAt;
        std::function<void(const std::vector<Pass>&)> check;
    };
    const Case cases[] = {
        {"confirm held 40 steps: pressed at once, repeats 32 and 38 steps later",
         "hold pad0 confirm\nwait 40\nrelease pad0 confirm\n", 42, -1,
         [](const std::vector<Pass>& r) {
             EXPECT_EQ(PassesWith(r, &Pass::pressed, PadButton::kSelect), (std::vector<int>{0}));
             EXPECT_EQ(PassesWith(r, &Pass::repeat, PadButton::kSelect), (std::vector<int>{0, 32, 38}));
             EXPECT_EQ(PassesWith(r, &Pass::buttons, PadButton::kSelect), Range(0, 39));
         }},
        {"the stick at 0.6 of its travel sets right, at 0.4 nothing",
         "stick pad0 left 76 0 2\nwait 4\nstick pad0 left 51 0 2\n", 8, -1,
         [](const std::vector<Pass>& r) {
             EXPECT_EQ(PassesWith(r, &Pass::buttons, PadButton::kRight), (std::vector<int>{0, 1}));
             EXPECT_EQ(PassesWith(r, &Pass::buttons, PadButton::kRight2), (std::vector<int>{0, 1}));
             // The stick at 0.4 is read all the same: it steers.
             EXPECT_GT(r[4].steer, 40);
             EXPECT_EQ(r[6].steer, 0);
         }},
        {"key right merges with pad0's stick pushed right",
         "stick pad0 left 127 0 6\nwait 3\nkey right 6\n", 10, -1,
         [](const std::vector<Pass>& r) {
             // One press from the stick, held on by the key after the stick
             // lets go, released with the key.
             EXPECT_EQ(PassesWith(r, &Pass::buttons, PadButton::kRight), Range(0, 8));
             EXPECT_EQ(PassesWith(r, &Pass::pressed, PadButton::kRight), (std::vector<int>{0}));
             EXPECT_EQ(r[1].steer, 127);
             EXPECT_EQ(r[4].steer, 127);  // both push: the sum is held to the travel
         }},
        {"disconnect pad1 clears Pad::IsConnected",
         "connect pad1\nwait 3\ndisconnect pad1\nwait 2\n", 6, -1,
         [](const std::vector<Pass>& r) {
             for (int p = 0; p < 6; ++p) {
                 EXPECT_TRUE(r[p].connected[0]) << p;  // the keyboard and script pad 0
                 EXPECT_EQ(r[p].connected[1], p < 3) << p;
                 EXPECT_FALSE(r[p].connected[2]) << p;
             }
         }},
        {"typed text reaches InputHistory::Pop code by code",
         "wait 12\ntype \"Rider \xC3\xA9\"\n", 20, 0,
         [](const std::vector<Pass>& r) {
             const std::vector<u32> expected = {'R', 'i', 'd', 'e', 'r', ' ', 0xE9};
             for (int p = 0; p < 20; ++p) {
                 if (p >= 12 && p < 19) {
                     EXPECT_EQ(r[p].typed, (std::vector<u32>{expected[size_t(p - 12)]})) << p;
                 } else {
                     EXPECT_TRUE(r[p].typed.empty()) << p;
                 }
             }
         }},
        {"characters typed within 12 steps of InputHistory::Reset are dropped",
         "wait 3\ntype \"abcdefghijklmnop\"\n", 20, 3,
         [](const std::vector<Pass>& r) {
             std::vector<u32> all;
             for (const Pass& p : r) all.insert(all.end(), p.typed.begin(), p.typed.end());
             EXPECT_EQ(all, (std::vector<u32>{'m', 'n', 'o', 'p'}));  // 'm' is 12 steps after the reset
             EXPECT_EQ(r[15].typed, (std::vector<u32>{'m'}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(Play(c.script, c.passes, c.resetAt));
    }
}

}  // namespace script_pipeline_test
