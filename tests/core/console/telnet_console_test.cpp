// The telnet console through real TCP clients on loopback, in-process: the
// test is the main thread and runs the queued lines itself (Pump).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/app.h"
#include "core/console/console.h"
#include "core/tweak/tweak_file.h"
#include "core/tweak/tweak_kinds.h"
#include "graphics/render_frame.h"
#include "platform/net/tcp_socket.h"
#include "platform/window.h"
#include "tests/support/tcp_client.h"
#include "tests/support/temp_mounts.h"
#include "tests/support/wait_limits.h"

namespace {

using TestSupport::TcpClient;

// Talks to a running console over loopback sockets and compares whole replies, colour codes and
// prompts included. The fixture starts the console on a free port with a temporary program folder;
// Open takes the banner, and Command sends a line and reads up to the next prompt. Received lines
// wait in a queue until the test's own thread runs them, so reads that expect an answer are given
// Pump to call while they wait. Variables, device flags, the message text and the window's message
// queue belong to the whole process, so TearDown puts them back for the next test.
const std::string kBanner =
    "\r\n\033[1;33mVelkor2 - PC (build #5 2003-02-09, release), built Apr 28 2003\033[0m\r\n\r\n\033[1;30m/:\033[0m ";
const std::string kUnknown = "\033[1;31mUnknown command. Type 'help' for a list of options. \033[0;32m\r\n";

// Doubles as the end mark of a reply: Command reads until this text arrives.
std::string Prompt(const std::string& dir) { return "\r\n\033[1;30m" + dir + ":\033[0m "; }
// What a client receives for one command that keeps the session.
std::string Reply(const std::string& output, const std::string& dir) {
    // Output lines bring their own CR LF, so a silent command such as "cd run" leaves just the two
    // colour codes in front of the prompt.
    return "\033[0;32m" + output + "\033[0m" + Prompt(dir);
}

// A read that waits for an answer without this would run into its time limit, since the queued
// line would never be executed.
void Pump() { Console::ExecutePending(); }

std::string ReadProgramFile(const char* name) {
    // Binary mode keeps line ends as they were written, which the search for '\r' in the memory
    // report needs. A file that cannot be opened reads as an empty string.
    std::ifstream in(Tweak::ResolvePath((std::string("exe|") + name).c_str()), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class TelnetConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Mounted before the console starts, so that "exe|" names lead into the temporary folder
        // from the first command on.
        mounts_ = std::make_unique<TempMounts>("telnet");
        Plat::ResetWindowSystem();
        // Port 0 lets the system pick a free port, so parallel runs do not collide; Port() then
        // tells which one it was.
        ASSERT_TRUE(Console::Start(0));
        port_ = Console::Port();
        ASSERT_NE(port_, 0);
        // Saved by position in the registry's order; TearDown pairs them up again by the same
        // index.
        for (TweakVar* var : TweakRegistry::All()) savedFlags_.push_back(var->flags);
        speed_ = dynamic_cast<TweakFloat*>(TweakRegistry::Find("run/speed"));
        ASSERT_NE(speed_, nullptr);
    }
    void TearDown() override {
        // Stopped first, so the console is no longer running while the state it works on is reset
        // and its folder goes away.
        Console::Stop();
        // The listings expect "speed = 1.0" at the start, so each test has to leave this value
        // behind.
        speed_->value = 1.0f;
        const auto all = TweakRegistry::All();
        for (size_t i = 0; i < all.size() && i < savedFlags_.size(); ++i) all[i]->flags = savedFlags_[i];
        // Clears just the two request bits that "vmode" and "ss" raise; the other device bits stay
        // as they are.
        Render::deviceState.fetch_and(~u32(Render::kDeviceNewVideoMode | Render::kDeviceGrab));
        Console::message[0] = '\0';
        Plat::ResetWindowSystem();
        mounts_.reset();
    }

    void Open(TcpClient& client) {
        ASSERT_TRUE(client.Connect(port_));
        // No Pump here: the banner has to arrive without any help from the main thread.
        ASSERT_TRUE(client.ReadUntil(kBanner)) << client.Received();
        // Taking the banner also empties the buffer. Its prompt for "/" would otherwise satisfy
        // the first Command before the answer came.
        EXPECT_EQ(client.Take(), kBanner);
    }
    // Sends one line and returns everything up to the prompt that follows it.
    std::string Command(TcpClient& client, const std::string& line, const std::string& dir = "/") {
        client.Send(line + "\r\n");
        // dir is the directory after the command, not before it: "cd run" needs "/run" here, or
        // the wait would look for a prompt that does not come.
        EXPECT_TRUE(client.ReadUntil(Prompt(dir), Pump)) << line << ": " << client.Received();
        return client.Take();
    }

    std::unique_ptr<TempMounts> mounts_;  // the program folder the console saves into
    u16 port_ = 0;
    std::vector<u32> savedFlags_;
    TweakFloat* speed_ = nullptr;
};

TEST_F(TelnetConsoleTest, BannerPromptAndListingInRegistrationOrder) {
    TcpClient client;
    Open(client);
    EXPECT_EQ(Command(client, "cd run", "/run"), Reply("", "/run"));
    // Neither sorted nor grouped: a sorted list would begin with "break".
    EXPECT_EQ(Command(client, "ls", "/run"),
              Reply("go = true\r\nspeed = 1.0\r\nstep = 0\r\ngrab = 0\r\nbreak = false\r\nleave_race = false\r\n", "/run"));
    EXPECT_EQ(Command(client, "cd ..", "/"), Reply("", "/"));
    // Command names ignore case. The error shows the resolved path, "/nowhere", and the prompt
    // proves that the current directory did not change.
    EXPECT_EQ(Command(client, "CD nowhere"), Reply("\033[1;31m/nowhere: no such directory\033[0;32m\r\n", "/"));
    // "ls" with a directory of its own leaves the current one alone.
    EXPECT_EQ(Command(client, "ls /run"),
              Reply("go = true\r\nspeed = 1.0\r\nstep = 0\r\ngrab = 0\r\nbreak = false\r\nleave_race = false\r\n", "/"));
}

TEST_F(TelnetConsoleTest, SettingThenBareValues) {
    TcpClient client;
    Open(client);
    Command(client, "cd run", "/run");
    EXPECT_EQ(Command(client, "speed=2", "/run"), Reply("speed = 2.0\r\n", "/run"));
    EXPECT_EQ(speed_->value, 2.0f);
    EXPECT_TRUE(speed_->IsModified());
    // A line without a name goes to the variable set last in this session, here speed from the
    // line before.
    EXPECT_EQ(Command(client, "3", "/run"), Reply("speed = 3.0\r\n", "/run"));
    EXPECT_EQ(speed_->value, 3.0f);
    // Unparsable text reads as 0, which the range lifts to its minimum.
    Command(client, "abc", "/run");
    EXPECT_EQ(speed_->value, 0.01f);
    // A bare value must begin with a letter, digit, "-" or ".".
    EXPECT_EQ(Command(client, "+5", "/run"), Reply(kUnknown, "/run"));
    // The "=" makes this an assignment, so the error names the variable and does not call the line
    // an unknown command.
    EXPECT_EQ(Command(client, "nothing = 1", "/run"), Reply("\033[1;31mnothing: no such variable\033[0;32m\r\n", "/run"));
    // The reply keeps the name as typed, with its path, but reduces the spaces around "=" to one
    // on each side.
    EXPECT_EQ(Command(client, "/run/speed   =   1.5", "/run"), Reply("/run/speed = 1.5\r\n", "/run"));
    EXPECT_EQ(speed_->value, 1.5f);
}

TEST_F(TelnetConsoleTest, UnknownCommandWithoutAPreviousVariable) {
    TcpClient client;
    Open(client);
    // "bogus" starts with a letter and could be a bare value, as "abc" is above; in a new session
    // there is no previous variable to take it.
    EXPECT_EQ(Command(client, "bogus"), Reply(kUnknown, "/"));
    // A command name must be followed by the end or white space.
    EXPECT_EQ(Command(client, "lsx"), Reply(kUnknown, "/"));
}

TEST_F(TelnetConsoleTest, RangeOnTheRootShowsEachTopDirectoryOnce) {
    TcpClient client;
    Open(client);
    const std::string reply = Command(client, "range");
    for (const char* dir : {"run/", "main/", "sound/"}) {
        const std::string line = std::string("\033[1;36m") + dir + "\033[0;32m\r\n";
        const size_t first = reply.find(line);
        ASSERT_NE(first, std::string::npos) << dir;
        // The second search starts one character after the first hit, so any repeat of the
        // directory's line is found.
        EXPECT_EQ(reply.find(line, first + 1), std::string::npos) << dir;
    }
    // Leaves show their range, the value padded to 32 characters less the name.
    EXPECT_NE(reply.find("telnet = false                      ( false;no;off;n;0, true;yes;on;y;1 )\r\n"),
              std::string::npos)
        << reply;
}

TEST_F(TelnetConsoleTest, HelpListsEveryCommand) {
    TcpClient client;
    Open(client);
    const std::string reply = Command(client, "help");
    // rfind with position 0 tests for a prefix, so this must be the very first line. The last
    // check includes the colour reset and so pins the end of the output.
    EXPECT_EQ(reply.rfind("\033[0;32mhelp             - display a list of commands\r\n", 0), 0u) << reply;
    EXPECT_NE(reply.find("k                - kill (instant abort) the game\r\n"), std::string::npos);
    EXPECT_NE(reply.find("<value>          - change the previous variable\r\n\033[0m"), std::string::npos);
}

TEST_F(TelnetConsoleTest, SaveWritesOnlyModifiedVariables) {
    // Flags left set by code that ran earlier would add lines to the file and break the exact
    // comparison below.
    for (TweakVar* var : TweakRegistry::All()) var->flags &= ~TweakVar::kModified;
    TcpClient client;
    Open(client);
    // Setting through the console marks the variable as modified by itself; no flag is touched by
    // hand here.
    Command(client, "run/speed=2");
    EXPECT_EQ(Command(client, "save telnet_test_save.cfg"),
              Reply("Saving modified settings to telnet_test_save.cfg\r\nSaved telnet_test_save.cfg\r\n", "/"));
    EXPECT_EQ(ReadProgramFile("telnet_test_save.cfg"), "run/speed = 2.0\n");
    Command(client, "saveall telnet_test_save.cfg");
    // Compared with the text built from the current values, so the test needs no list of the
    // variables.
    EXPECT_EQ(ReadProgramFile("telnet_test_save.cfg"), Tweak::SaveText(true));
    std::remove(Tweak::ResolvePath("exe|telnet_test_save.cfg").c_str());
}

TEST_F(TelnetConsoleTest, FileNamesFromTheNetworkAreChecked) {
    TcpClient client;
    Open(client);
    // Each name is refused on its own ground: parent folders, both kinds of slash, the mount
    // separator, an option in brackets, a control character, and 76 plain letters for the length
    // alone.
    const std::string names[] = {"../x", "..", "a/b", "a\\b", "exe|x", "x(noassert)", "a\x01b", std::string(76, 'n')};
    for (const std::string& name : names) {
        for (const char* command : {"save", "saveall", "mem"}) {
            const std::string reply = Command(client, std::string(command) + " " + name);
            // The refusal is the whole reply. A "Saving ..." line in front of it would mean that
            // the name was checked too late.
            EXPECT_EQ(reply, Reply("\033[1;31m" + name + ": not a file name the console may write\033[0;32m\r\n",
                                   "/"))
                << command << " " << name;
        }
    }
    // This path lies outside the program folder, so a file here would mean the name had been
    // followed.
    EXPECT_FALSE(std::filesystem::exists(Tweak::ResolvePath("exe|../x")));
}

TEST_F(TelnetConsoleTest, AFailedSaveIsReportedAndTheConsoleGoesOn) {
    // A folder where the file's temporary would go makes the write fail.
    const std::string blocker = Tweak::ResolvePath("exe|telnet_blocked.cfg.tmp");
    std::filesystem::create_directory(blocker);
    TcpClient client;
    Open(client);
    // "Saving ..." is sent before the write is tried, so a failure shows up as a second line after
    // it.
    EXPECT_EQ(Command(client, "save telnet_blocked.cfg"),
              Reply("Saving modified settings to telnet_blocked.cfg\r\n\033[1;31mtelnet_blocked.cfg: could not be "
                    "written\033[0;32m\r\n",
                    "/"));
    // One more command shows that the session survived the failure.
    EXPECT_EQ(Command(client, "cd run", "/run"), Reply("", "/run"));
    std::filesystem::remove(blocker);
}

TEST_F(TelnetConsoleTest, MemReportToTheSessionAndToAFile) {
    TcpClient client;
    Open(client);
    const std::string reply = Command(client, "mem");
    // The figures differ from run to run, so only the labels and the line ends between them are
    // compared.
    EXPECT_EQ(reply.rfind("\033[0;32mTotal free memory:\t", 0), 0u) << reply;
    EXPECT_NE(reply.find("\r\nLargest free block:\t"), std::string::npos);
    EXPECT_NE(reply.find("\r\nNumber of blocks:\t"), std::string::npos);
    EXPECT_NE(reply.find("\r\n\r\nTotal physical memory:\t"), std::string::npos);
    EXPECT_NE(reply.find("\r\nFree physical memory:\t"), std::string::npos);

    EXPECT_EQ(Command(client, "mem telnet_test_mem.txt"),
              Reply("Saving memory data to telnet_test_mem.txt\r\nSaved telnet_test_mem.txt\r\n", "/"));
    const std::string file = ReadProgramFile("telnet_test_mem.txt");
    EXPECT_EQ(file.rfind("Total free memory:\t", 0), 0u);
    // The session's copy of the report ends its lines with CR LF, the file's copy with LF alone.
    EXPECT_EQ(file.find('\r'), std::string::npos);
    std::remove(Tweak::ResolvePath("exe|telnet_test_mem.txt").c_str());
}

TEST_F(TelnetConsoleTest, RequestsReachTheMainThread) {
    TcpClient client;
    Open(client);
    // Cleared first, so that both bits found below can only come from the two commands.
    Render::deviceState.fetch_and(~u32(Render::kDeviceNewVideoMode | Render::kDeviceGrab));
    EXPECT_EQ(Command(client, "vmode"), Reply("Requesting new video mode\r\n", "/"));
    EXPECT_EQ(Command(client, "ss"), Reply("Requesting screenshot\r\n", "/"));
    EXPECT_EQ(Render::deviceState.load() & (Render::kDeviceNewVideoMode | Render::kDeviceGrab),
              Render::kDeviceNewVideoMode | Render::kDeviceGrab);
    EXPECT_EQ(Command(client, "setupbike"), Reply("Requesting bike setup activation\r\n", "/"));
    EXPECT_EQ(Command(client, "msg Hello there"), Reply("Sent message 'Hello there'\r\n", "/"));
    EXPECT_STREQ(Console::message, "Hello there");
    Command(client, "msg " + std::string(100, 'm'));
    // Of 100 letters 79 are kept, while the reply to a short message repeats it whole.
    EXPECT_EQ(std::string(Console::message), std::string(79, 'm'));
    EXPECT_EQ(Command(client, "msg"), Reply("Sent message ''\r\n", "/"));

    // "k" closes the window through a posted message; WM_PAINT follows each batch.
    Plat::ResetWindowSystem();
    EXPECT_EQ(Command(client, "k"), Reply("Terminating with extreme prejudice...\r\n", "/"));
    std::vector<u32> posted;
    Plat::Message msg;
    while (Plat::PeekMessage(&msg, true)) posted.push_back(msg.message);
    // Only the presence of both messages is checked, not their order.
    EXPECT_NE(std::find(posted.begin(), posted.end(), u32(Plat::WM_CLOSE)), posted.end());
    EXPECT_NE(std::find(posted.begin(), posted.end(), u32(Plat::WM_PAINT)), posted.end());
}

TEST_F(TelnetConsoleTest, LinesRunOnlyOnTheMainThreadAndTheThreadWakesIt) {
    TcpClient client;
    Open(client);
    // Empties the queue, so that a wake-up found later was posted for the line sent next.
    Plat::ResetWindowSystem();
    // Sent directly, because Command would pump and run the line at once.
    client.Send("run/speed=4\r\n");
    // Without the main thread nothing runs, however long the line waits.
    client.ReadFor(300);
    EXPECT_EQ(speed_->value, 1.0f);
    EXPECT_EQ(client.Received(), "");
    // The console thread posted its wake-up; the window procedure runs the line.
    Plat::Message msg;
    bool woken = false;
    while (Plat::PeekMessage(&msg, true)) {
        if (msg.message == Console::kWakeMessage) {
            woken = true;
            // Nothing in this test calls Pump, so the window procedure is the only way for the
            // queued line to run.
            App::WindowProc(msg.message, msg.wParam, msg.lParam);
        }
    }
    EXPECT_TRUE(woken);
    EXPECT_EQ(speed_->value, 4.0f);
    EXPECT_TRUE(client.ReadUntil(Prompt("/")));
    EXPECT_EQ(client.Take(), Reply("run/speed = 4.0\r\n", "/"));
}

TEST_F(TelnetConsoleTest, LineEndsNegotiationAndOverlongLines) {
    TcpClient client;
    Open(client);
    // Negotiation a client sends at connect is no command.
    client.Send(std::string("\xff\xfd\x18\xff\xfb\x1f\xff\xfb\x00", 9));
    // Follows the nine bytes with no line end between them; any byte left in the line would make
    // "cd run" an unknown command.
    EXPECT_EQ(Command(client, "cd run", "/run"), Reply("", "/run"));
    // CR NUL ends lines as CR LF does, and no NUL spoils the next command.
    client.Send(std::string("speed=2\r\0", 9));
    // The length is given because a C string would stop at the NUL: "3\r\0" is three bytes. A NUL
    // kept from the line before would stand in front of the 3, which could then no longer begin a
    // bare value.
    client.Send(std::string("3\r\0", 3));
    EXPECT_TRUE(client.ReadUntil("speed = 3.0", Pump)) << client.Received();
    // The prompt for "/run" also ends the first reply, so waiting for it alone could stop too
    // early. This longer text fits only once the second reply is complete.
    client.ReadUntil(Prompt("/run") + "\033[0;32mspeed = 3.0\r\n\033[0m" + Prompt("/run"), Pump);
    EXPECT_EQ(client.Take(), Reply("speed = 2.0\r\n", "/run") + Reply("speed = 3.0\r\n", "/run"));
    // A 600-byte line is cut at 514 characters; its tail never becomes a line.
    const std::string longLine = "msg " + std::string(596, 'x');
    EXPECT_EQ(Command(client, longLine, "/run"), Reply("Sent message '" + std::string(79, 'x') + "'\r\n", "/run"));
    // "speed=5" and 507 spaces make exactly 514 characters, so "ls" is the first thing past the
    // cut. Were it kept, the value or the output would change.
    const std::string tooLong = "speed=5" + std::string(507, ' ') + "ls\r\n";
    // The last two characters are taken off because Command adds its own CR LF.
    EXPECT_EQ(Command(client, tooLong.substr(0, tooLong.size() - 2), "/run"), Reply("speed = 5.0\r\n", "/run"));
}

TEST_F(TelnetConsoleTest, QuitClosesAndAFourthClientWaitsForAFreeSlot) {
    TcpClient clients[3];
    for (TcpClient& c : clients) Open(c);
    TcpClient fourth;
    // The system completes the connection by itself, so this succeeds although the console has no
    // slot for it yet; the missing banner shows the wait.
    ASSERT_TRUE(fourth.Connect(port_));
    fourth.ReadFor(300, Pump);
    EXPECT_EQ(fourth.Received(), "");

    clients[1].Send("quit\r\n");
    clients[1].ReadFor(0);
    // Command cannot be used, as "quit" brings no further prompt. ReadFor already waits up to 10
    // ms in each round, so WaitUntil adds no pause of its own.
    TestSupport::WaitUntil(
        [&] {
            clients[1].ReadFor(10, Pump);
            return clients[1].PeerClosed();
        },
        TestSupport::kAppearLimit, std::chrono::milliseconds(0));
    EXPECT_TRUE(clients[1].PeerClosed());
    EXPECT_EQ(clients[1].Take(), "\033[0;32m\033[0m");
    clients[1].Close();

    // The freed slot goes to the connection already waiting; the fourth client does not connect
    // again.
    EXPECT_TRUE(fourth.ReadUntil(kBanner, Pump)) << fourth.Received();
    fourth.Take();
    EXPECT_EQ(Command(fourth, "cd run", "/run"), Reply("", "/run"));
    // The others keep their sessions and directories.
    EXPECT_EQ(Command(clients[0], "ls /main"), Reply("start_mode = attract\r\n", "/"));
}

// Not a fixture test: the fixture would already have a console running, and this one needs to see
// Start fail.
TEST(TelnetConsoleStart, APortInUseLeavesTheConsoleOff) {
    const char* error = nullptr;
    const Plat::Tcp::Socket holder = Plat::Tcp::Listen(0, 1, &error);
    ASSERT_NE(holder, Plat::Tcp::kNoSocket);
    EXPECT_FALSE(Console::Start(Plat::Tcp::LocalPort(holder)));
    EXPECT_FALSE(Console::Running());
    // A failed start leaves no port behind, so 0 also tells that the console is off.
    EXPECT_EQ(Console::Port(), 0);
    Plat::Tcp::Close(holder);

    // The failure is not final: a later start in the same process succeeds.
    ASSERT_TRUE(Console::Start(0));
    EXPECT_FALSE(Console::Start(0));  // one console a run
    Console::Stop();
    EXPECT_FALSE(Console::Running());
}

}  // namespace
