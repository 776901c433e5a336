// The script player's clock and what it asks of the game: the "Script:"
// lines with their steps, waits, typing, awaits, grabs, settings, the end
// of the script, and the window messages of keys and the mouse.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/input/input.h"
#include "platform/input/script_pads.h"
#include "platform/input/script_player.h"
#include "platform/window.h"

namespace script_player_test {

using namespace Plat::Input;

// Keeps what the player asks of the game, in order, and hands each logged line back to the player
// as the game's log would. Without that loop no await could see the text of a log command or a fed
// line.
class RecordingHost final : public ScriptHost {
public:
    void Log(const char* line) override {
        // The line is stored before the player sees it, so the recorded order stays the order of
        // writing. The player's own "Script:" lines pass through here too; the await "Script" case
        // shows they satisfy no await.
        lines.push_back(line);
        if (player) player->OnLogLine(line);
    }
    std::string Set(const char* line) override {
        sets.push_back(line);
        // An empty answer means the setting applied. Other text is the reason, which the player
        // logs as "Script: 0 set: no such variable unknown" before going on. The rfind from
        // position 0 tests for a prefix.
        return std::string(line).rfind("unknown", 0) == 0 ? "no such variable unknown" : "";
    }
    void Grab(const char* path) override { grabs.push_back(path); }
    void End(int status) override { ends.push_back(status); }

    // Not owned, and null except while Play is running its passes; lines logged with no player set
    // are only recorded.
    ScriptPlayer* player = nullptr;
    std::vector<std::string> lines;
    std::vector<std::string> sets;
    std::vector<std::string> grabs;
    std::vector<int> ends;
};

struct PlayerFixture : ::testing::Test {
    // The window has no procedure, so tests take the messages from the queue themselves. The 640
    // by 480 client area contains the point 330, 250 used by the mouse test.
    void SetUp() override {
        Plat::ResetWindowSystem();
        ASSERT_TRUE(Plat::CreateGameWindow("Velkor2", nullptr, Plat::WindowBackendKind::Null));
        Plat::SetClientSize(640, 480);
        ScriptPads::Enable(true);
    }
    void TearDown() override {
        ScriptPads::Enable(false);
        Plat::ResetWindowSystem();
    }

    // Plays the script for the passes; at each pass of feed, the game logs a line.
    RecordingHost Play(const std::string& text, int passes,
                       const std::vector<std::pair<int, std::string>>& feed = {}) {
        std::vector<ScriptCommand> commands;
        ScriptError error;
        // An EXPECT, because gtest's ASSERT macros return without a value and this function
        // returns a host.
        EXPECT_TRUE(ReadScript(text, &commands, &error)) << error.reason;
        RecordingHost host;
        ScriptPlayer player(std::move(commands), &host);
        // The player needs the host to be constructed, so the way back can only be set afterwards.
        host.player = &player;
        for (int p = 0; p < passes; ++p) {
            // The step runs before that pass's fed lines, so an await sees a fed line one step
            // later: "the game says go" is logged in pass 1 and the script moves on at step 2.
            player.Step(p);
            for (const auto& [at, line] : feed) {
                if (at == p) host.Log(line.c_str());
            }
        }
        // The player dies with this function while the host is returned, so the pointer must not
        // go out with it.
        host.player = nullptr;
        return host;
    }

    // Takes the messages off the queue in the order they were posted and leaves it empty.
    static std::vector<Plat::Message> Messages() {
        std::vector<Plat::Message> out;
        Plat::Message m;
        while (Plat::PeekMessage(&m, true)) out.push_back(m);
        return out;
    }
};

TEST_F(PlayerFixture, LinesApplyAtTheirStepsAndAreLogged) {
    struct Case {
        const char* name;
        std::string script;
        int passes;
        // Pass number and line; two entries with the same pass are logged in the order given.
        std::vector<std::pair<int, std::string>> feed;
        std::vector<std::string> lines;
        // Statuses given to End. An await that times out gives 3; a script that runs out or quits
        // gives none in these cases.
        std::vector<int> ends;
    };
    // The number in a line is the step at which its command was taken up. An await taken up at
    // step 2 with a limit of 3 times out at step 5. The end is logged at the first step that
    // starts with nothing left: after a log at step 5 that is step 6, but after a "wait 1" from
    // step 0 it is step 1 itself.
    const Case cases[] = {
        {"waits move the clock, other lines apply together",
         "press pad0 a 5\nwait 3\nhold pad0 b\n  wait 2 # two\nlog \"marker\"\n",
         8,
         {},
         {"Script: 0 press pad0 a 5\n", "Script: 0 wait 3\n", "Script: 3 hold pad0 b\n", "Script: 3 wait 2\n",
          "Script: 5 log \"marker\"\n", "marker\n", "Script: 6 end\n"},
         {}},
        {"type sends one character a step",
         "type \"abc\"\nlog \"typed\"\n",
         5,
         {},
         {"Script: 0 type \"abc\"\n", "Script: 3 log \"typed\"\n", "typed\n", "Script: 4 end\n"},
         {}},
        {"an await passes at once on a line written since the previous await",
         "log \"ready\"\nawait \"ready\" 5\nwait 1\n",
         3,
         {},
         {"Script: 0 log \"ready\"\n", "ready\n", "Script: 0 await \"ready\" 5\n", "Script: 0 wait 1\n",
          "Script: 1 end\n"},
         {}},
        {"an await waits for its line, and the next await needs a new one",
         "await \"go\"\nlog \"one\"\nawait \"go\" 3\nlog \"two\"\n",
         9,
         {{1, "the game says go\n"}},
         {"Script: 0 await \"go\"\n", "the game says go\n", "Script: 2 log \"one\"\n", "one\n",
          "Script: 2 await \"go\" 3\n", "Script: 5 await \"go\" timed out after 3 steps\n"},
         {3}},
        {"two awaits pass on two lines the game wrote in one step",
         "await \"chat\"\nawait \"chat\" 3\nlog \"both\"\n",
         4,
         {{1, "chat one\n"}, {1, "chat two\n"}},
         {"Script: 0 await \"chat\"\n", "chat one\n", "chat two\n", "Script: 2 await \"chat\" 3\n",
          "Script: 2 log \"both\"\n", "both\n", "Script: 3 end\n"},
         {}},
        {"an await does not see the script's own lines",
         "await \"Script\" 2\nlog \"after\"\n",
         4,
         {},
         {"Script: 0 await \"Script\" 2\n", "Script: 2 await \"Script\" timed out after 2 steps\n"},
         {3}},
        {"a setting that does not apply is logged and the script goes on",
         "set run/speed=2\nset unknown/x = 1\nquit\n",
         2,
         {},
         {"Script: 0 set run/speed=2\n", "Script: 0 set unknown/x = 1\n",
          "Script: 0 set: no such variable unknown\n", "Script: 0 quit\n", "Script: 1 end\n"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new player and host, so its steps count from 0 again and no line is
        // left over for an await.
        const RecordingHost host = Play(c.script, c.passes, c.feed);
        EXPECT_EQ(host.lines, c.lines);
        EXPECT_EQ(host.ends, c.ends);
    }
    // Empties the queue of what the cases posted, such as the characters of the type command.
    Messages();
}

// The extension is added only where it is lacking, and a ".PNG" in capitals counts as present.
// Directories and blanks in the name are kept.
TEST_F(PlayerFixture, GrabsAreNamedAsPngFiles) {
    const RecordingHost host = Play("grab first\ngrab \"second shot.PNG\"\ngrab dir/third.png\n", 1);
    EXPECT_EQ(host.grabs, (std::vector<std::string>{"first.png", "second shot.PNG", "dir/third.png"}));
}

TEST_F(PlayerFixture, HeldControlsAreLetGoWhenTheScriptEndsAndTimedOnesRunOut) {
    std::vector<ScriptCommand> commands;
    ScriptError error;
    // No line waits, so all six apply at step 0. Stick travel scales from 127 to 32767: 10 gives
    // 10 * 32767 / 127 = 2580, and Y -20 gives 5160 with its sign turned. Accelerate shows up as
    // the right trigger, and the held left as the left stick's X at -32767.
    ASSERT_TRUE(ReadScript("hold pad1 a\npress pad1 b 4\nstick pad1 right 10 -20\ntrigger pad1 left 255 2\n"
                           "hold pad1 accelerate\nhold pad1 left\n",
                           &commands, &error));
    RecordingHost host;
    ScriptPlayer player(std::move(commands), &host);
    std::vector<std::string> states;
    for (int p = 0; p < 6; ++p) {
        player.Step(p);
        const ControllerSnapshot& s = player.PadState(1);
        // Columns are the A and B buttons together, then left X, right X, right Y, left trigger
        // and right trigger.
        states.push_back(std::to_string(s.buttons[kButtonA]) + std::to_string(s.buttons[kButtonB]) + " " +
                         std::to_string(s.axes[kLeftX]) + " " + std::to_string(s.axes[kRightX]) + " " +
                         std::to_string(s.axes[kRightY]) + " " + std::to_string(s.axes[kTriggerLeft]) + " " +
                         std::to_string(s.axes[kTriggerRight]));
    }
    EXPECT_EQ(states, (std::vector<std::string>{
                          "11 -32767 2580 5160 32767 32767",  // pass 0: all held; Y up is negative
                          "01 0 0 0 32767 0",                  // the end lets go of what has no time
                          "01 0 0 0 0 0",                      // the trigger's 2 steps are over
                          "01 0 0 0 0 0",
                          "00 0 0 0 0 0",  // b's 4 steps are over
                          "00 0 0 0 0 0",
                      }));
    EXPECT_TRUE(player.Finished());
    // The end is logged at step 1 although b stays down through step 3: timed presses outlive the
    // script's last line.
    EXPECT_EQ(host.lines.back(), "Script: 1 end\n");
}

TEST_F(PlayerFixture, KeysAndTheMouseBecomeTheWindowsInputMessages) {
    // Everything up to the x applies at step 0. The typed text takes one step per character, so
    // its line end falls in step 1 and the script ends at step 2.
    Play("keydown lalt\nkey a\nkeyup lalt\nkey return\nkeydown lctrl\nkey c\nmouse 330 250\nclick left\nwheel -2\n"
         "type \"x\\n\"\n",
         4);
    using M = Plat::Message;
    // Laid out as a Windows key message's lParam: repeat count 1 in the low word and the scan code
    // from bit 16, so A is 1 + 30 * 65536 = 1966081.
    const i64 a = 1 | (30LL << 16);
    const i64 lalt = 1 | (56LL << 16);
    const i64 ret = 1 | (28LL << 16);
    const i64 c = 1 | (46LL << 16);
    const i64 ctrl = 1 | (29LL << 16);
    // Bit 29 tells that Alt is down. It goes with the SYSKEYDOWN messages, and A gives no
    // character while Alt is held.
    const i64 alt = 1LL << 29;
    // Bits 30 and 31 together: the key was down before, and is now being released.
    const i64 up = 3LL << 30;
    // The order matters too. A goes down before Return but comes up after it, so releases do not
    // follow the order of the presses. Two wheel notches down are -2 * 120 = -240 in the high
    // word, cut to 16 bits first so that the sign does not spill above it. The typed x is a bare
    // character with no key message and an lParam of 0.
    const std::vector<M> expected = {
        // pass 0
        {Plat::WM_SYSKEYDOWN, 0x12, lalt | alt},
        {Plat::WM_SYSKEYDOWN, 'A', a | alt},
        {Plat::WM_KEYUP, 0x12, lalt | up},
        {Plat::WM_KEYDOWN, 0x0D, ret},
        {Plat::WM_CHAR, 0x0D, ret},
        {Plat::WM_KEYDOWN, 0x11, ctrl},
        {Plat::WM_KEYDOWN, 'C', c},
        {Plat::WM_CHAR, 3, c},  // Control-C
        {Plat::WM_MOUSEMOVE, 0, Plat::PackPoint(330, 250)},
        {Plat::WM_LBUTTONDOWN, 0, Plat::PackPoint(330, 250)},
        {Plat::WM_MOUSEWHEEL, u64(u16(i16(-240))) << 16, Plat::PackPoint(330, 250)},
        {Plat::WM_CHAR, 'x', 0},
        // pass 1: the one-step presses end; a typed line end is a press of Return
        {Plat::WM_KEYUP, 0x0D, ret | up},
        {Plat::WM_KEYUP, 'A', a | up},
        {Plat::WM_KEYUP, 'C', c | up},
        {Plat::WM_LBUTTONUP, 0, Plat::PackPoint(330, 250)},
        {Plat::WM_KEYDOWN, 0x0D, ret},
        {Plat::WM_CHAR, 0x0D, ret},
        // pass 2: Return lets go; the script has ended: Control too
        {Plat::WM_KEYUP, 0x0D, ret | up},
        {Plat::WM_KEYUP, 0x11, ctrl | up},
    };
    const std::vector<M> got = Messages();
    // An ASSERT, since the loop below indexes both lists by the size of one.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].message, expected[i].message) << i;
        EXPECT_EQ(got[i].wParam, expected[i].wParam) << i;
        EXPECT_EQ(got[i].lParam, expected[i].lParam) << i;
    }
}

TEST_F(PlayerFixture, ConnectAndDisconnectAttachTheScriptPads) {
    // Pad 0 is attached as soon as SetUp enables the script pads; the others wait for a connect.
    EXPECT_TRUE(ScriptPads::Attached(0));
    EXPECT_FALSE(ScriptPads::Attached(2));
    std::vector<ScriptCommand> commands;
    ScriptError error;
    ASSERT_TRUE(ReadScript("connect pad2\nwait 2\ndisconnect pad2\ndisconnect pad0\n", &commands, &error));
    RecordingHost host;
    ScriptPlayer player(std::move(commands), &host);
    player.Step(0);
    EXPECT_TRUE(ScriptPads::Attached(2));
    player.Step(1);
    // The wait taken up at step 0 ends here, and both disconnects apply in this one step.
    player.Step(2);
    EXPECT_FALSE(ScriptPads::Attached(2));
    EXPECT_FALSE(ScriptPads::Attached(0));
}

// The script pads as the controller backend offers them, beside the real
// controllers (none here).
TEST_F(PlayerFixture, TheBackendOffersTheAttachedScriptPads) {
    Shutdown();  // the backend takes the script pads when it starts
    Init();
    SetForeground(true);
    ScriptPads::SetAttached(3, true);
    std::vector<std::string> names;
    for (const DeviceInfo& d : EnumDevices()) names.push_back(d.name);
    // Only attached pads are listed, under their own numbers: 0 and 3, with nothing standing in
    // for 1 and 2.
    EXPECT_EQ(names, (std::vector<std::string>{"Keyboard", "Mouse", "Script pad 0", "Script pad 3"}));
    EXPECT_EQ(PlayerDevices(3).size(), 1u);
    EXPECT_TRUE(SameGuid(PlayerDevices(3)[0], ScriptPads::InstanceOf(3)));
    // TearDown resets neither the foreground state nor the input backend, so this test puts both
    // back itself.
    SetForeground(false);
    Shutdown();
    ScriptPads::Enable(false);
    EXPECT_TRUE(PlayerDevices(3).empty());
}

}  // namespace script_player_test
