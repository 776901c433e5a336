// The whole game with the console on, driven by the system's telnet client.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/net/tcp_socket.h"
#include "tests/support/game_process.h"
#include "tests/support/tcp_client.h"
#include "tests/support/wait_limits.h"

// Starts the real game as a child process and checks its console from outside, through the
// answers, the saved file, the log and the exit code. One test drives it with the telnet program:
// TelnetClient types lines into a pipe and collects what comes back, and each step waits for its
// answer before the next is typed. The other test gives the game ports it cannot use and expects
// it to run on without a console. The port and a separate instance name are passed in the game's
// environment.
extern char** environ;

namespace {

// The last lines of a run's log: shut-down, the sound output released, the end.
const char kTelnetGameLogTail[] =
    "\nShutting down\nDestroying DirectSound buffer\nShutting down DirectSound\nQuitting WinMain()\n";

// The telnet client as a child process with its input and output on pipes.
class TelnetClient {
public:
    // Cleans up after a failed ASSERT as well, so no client outlives its test. waitpid after the
    // kill collects the child, which would otherwise stay as a zombie.
    ~TelnetClient() {
        CloseInput();
        if (out_ >= 0) close(out_);
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    bool Start(u16 port) {
        int in[2];
        int out[2];
        if (pipe(in) != 0) return false;
        if (pipe(out) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        // Errors go into the same pipe as the output, so a client that cannot connect says so in
        // Seen().
        posix_spawn_file_actions_adddup2(&actions, out[1], 2);
        // The child must not keep the test's ends: with a copy of in[1] open it would never see
        // its own input end.
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::string portText = std::to_string(port);
        char program[] = "telnet";
        char host[] = "127.0.0.1";
        char* argv[] = {program, host, portText.data(), nullptr};
        // Searches PATH for the program. The arguments are writable arrays because argv takes char
        // pointers.
        const int rc = posix_spawnp(&pid_, "telnet", &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        // The test's copy of the writing end has to go, or reading would never report the end of
        // the output after the client has exited.
        close(out[1]);
        in_ = in[1];
        out_ = out[0];
        // After a failed start the pid means nothing; -1 keeps the destructor from sending a
        // signal to it.
        if (rc != 0) pid_ = -1;
        return rc == 0;
    }

    void Type(const std::string& text) {
        // A failed or partial write closes the input and later calls do nothing; the caller
        // notices by the answer that does not come.
        if (in_ >= 0 && write(in_, text.data(), text.size()) != ssize_t(text.size())) CloseInput();
    }
    void CloseInput() {
        if (in_ >= 0) close(in_);
        // The mark lets the destructor call this again without closing a descriptor number that
        // may be in use elsewhere by then.
        in_ = -1;
    }

    // Reads until text has appeared (CRs dropped), the output ends or
    // kAppearLimit has passed.
    bool ReadUntil(const std::string& text) {
        const TestSupport::Deadline limit(TestSupport::kAppearLimit);
        // The search covers everything since the start, and nothing is ever removed. A text that
        // has already appeared matches at once, so each step must wait for one that is new, such
        // as the listing together with its prompt.
        while (seen_.find(text) == std::string::npos) {
            if (limit.Passed()) return false;
            pollfd p{out_, POLLIN, 0};
            // Waits 20 ms at a time, so a silent client cannot hold the loop past the limit.
            if (poll(&p, 1, 20) <= 0) continue;
            char buffer[4096];
            const ssize_t n = read(out_, buffer, sizeof buffer);
            // The output has ended, or reading failed; nothing more can arrive, so what has been
            // collected decides.
            if (n <= 0) return seen_.find(text) != std::string::npos;
            for (ssize_t i = 0; i < n; ++i) {
                if (buffer[i] != '\r') seen_ += buffer[i];
            }
        }
        return true;
    }
    const std::string& Seen() const { return seen_; }

    // The exit code, or -1 when it did not end within kEndLimit.
    int Wait() {
        int status = 0;
        const bool ended = TestSupport::WaitUntil([&] { return waitpid(pid_, &status, WNOHANG) == pid_; },
                                                  TestSupport::kEndLimit, std::chrono::milliseconds(10));
        if (!ended) return -1;
        // The child has been collected and its number may be given to another process, so the
        // destructor must not kill it.
        pid_ = -1;
        // An end by a signal has no exit code and also gives -1.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string seen_;
};

bool HaveTelnet() { return std::system("command -v telnet >/dev/null 2>&1") == 0; }

// Waits until the game accepts connections on the port (false when it has
// ended first).
bool WaitForListener(u16 port, TestSupport::GameProcess& game) {
    bool listening = false;
    TestSupport::WaitUntil(
        [&] {
            TestSupport::TcpClient probe;
            // A successful probe is itself a client of the console; it disconnects when the lambda
            // returns, before telnet starts.
            listening = probe.Connect(port);
            // Stops early when the game has ended. The caller learns of that, as of a timeout, by
            // the false left in listening.
            return listening || !game.Running();
        },
        TestSupport::kAppearLimit, std::chrono::milliseconds(50));
    return listening;
}

// Without the line break that comes before a prompt; callers that need it add "\n" themselves.
std::string GamePrompt(const std::string& dir) { return "\033[1;30m" + dir + ":\033[0m "; }

TEST(TelnetGame, TheTelnetClientListsSetsSavesAndKillsTheGame) {
    if (!HaveTelnet()) GTEST_SKIP() << "the telnet client is not installed (tools/packages.txt)";
    const u16 port = TestSupport::FreeTcpPort();
    ASSERT_NE(port, 0);
    TestSupport::GameProcess game;
    // No step limit: the game runs until the console's kill ends it, however
    // long the exchange takes on a loaded machine (the test's end kills it
    // otherwise).
    ASSERT_TRUE(game.Start({"telnet=1"}, {"VELKOR_TELNET_PORT=" + std::to_string(port),
                                          "VELKOR_INSTANCE_NAME=velkor-test-telnet-" + std::to_string(getpid())}));
    ASSERT_TRUE(WaitForListener(port, game));

    TelnetClient telnet;
    ASSERT_TRUE(telnet.Start(port));
    // Only the end of the banner, with the blank line and the prompt after it, so the client's own
    // connection messages in front do not matter.
    ASSERT_TRUE(telnet.ReadUntil("built Apr 28 2003\033[0m\n\n" + GamePrompt("/"))) << telnet.Seen();

    telnet.Type("cd run\n");
    ASSERT_TRUE(telnet.ReadUntil(GamePrompt("/run"))) << telnet.Seen();
    telnet.Type("ls\n");
    // The prompt for "/run" has been seen already, so the listing in front of it is what makes
    // this wait a real one.
    ASSERT_TRUE(telnet.ReadUntil("go = true\nspeed = 1.0\nstep = 0\ngrab = 0\nbreak = false\nleave_race = false\n\033[0m\n" +
                                 GamePrompt("/run")))
        << telnet.Seen();
    telnet.Type("speed=2\n");
    ASSERT_TRUE(telnet.ReadUntil("\033[0;32mspeed = 2.0\n")) << telnet.Seen();
    telnet.Type("save telnet_game.cfg\n");
    ASSERT_TRUE(telnet.ReadUntil("Saving modified settings to telnet_game.cfg\nSaved telnet_game.cfg\n"))
        << telnet.Seen();
    // The "Saved" line is sent after the write, so the file is complete here. Its one line also
    // shows that telnet=1 from the command line does not count as modified.
    EXPECT_EQ(game.ReadFile("telnet_game.cfg"), "run/speed = 2.0\n");
    // A save into a name that cannot be written is answered; the game goes on.
    telnet.Type("save ../escape.cfg\n");
    ASSERT_TRUE(telnet.ReadUntil("../escape.cfg: not a file name the console may write")) << telnet.Seen();
    EXPECT_TRUE(game.Running());

    telnet.Type("k\n");
    EXPECT_TRUE(telnet.ReadUntil("Terminating with extreme prejudice...\n")) << telnet.Seen();
    // Despite its words, "k" ends the game in the regular way: exit code 0 and a log with all the
    // shut-down lines.
    EXPECT_EQ(game.Wait(TestSupport::kEndLimit), 0);
    const std::string log = game.ReadFile("velkor.log");
    EXPECT_NE(log.find("\nConfig settings:\n"), std::string::npos) << log;
    EXPECT_TRUE(log.ends_with(kTelnetGameLogTail)) << log;
    // Printed by the telnet program itself once the game's end of the connection has closed.
    EXPECT_TRUE(telnet.ReadUntil("Connection closed by foreign host.")) << telnet.Seen();
    telnet.CloseInput();
    telnet.Wait();
}

TEST(TelnetGame, APortThatCannotBeBoundIsLoggedAndTheGameRunsOn) {
    struct Case {
        std::string port;
        std::string logLine;
    };
    const char* error = nullptr;
    // A listener of the test's own holds a port that is certain to be taken; it stays open until
    // both runs are over.
    const Plat::Tcp::Socket holder = Plat::Tcp::Listen(0, 1, &error);
    ASSERT_NE(holder, Plat::Tcp::kNoSocket);
    const std::string held = std::to_string(Plat::Tcp::LocalPort(holder));
    const Case cases[] = {
        {held, "Telnet console: port " + held + ": bind failed; console off\n"},
        {"not-a-port", "Telnet console: VELKOR_TELNET_PORT=not-a-port is not a port; console off\n"},
    };
    for (const Case& c : cases) {
        TestSupport::GameProcess game;
        // No client connects to end this game, so the step limit does.
        ASSERT_TRUE(game.Start({"telnet=1"}, {"VELKOR_TELNET_PORT=" + c.port, "VELKOR_EXIT_AFTER_STEPS=30",
                                              "VELKOR_INSTANCE_NAME=velkor-test-telnet-off-" + std::to_string(getpid())}));
        EXPECT_EQ(game.Wait(TestSupport::kEndLimit), 0) << c.port;
        // The console's line comes before the start-up report, which keeps it.
        const std::string log = game.ReadFile("velkor.log");
        // The log must begin with the console's line and go straight on to the report; a report
        // that started the file afresh would lose it.
        EXPECT_EQ(log.rfind(c.logLine + "Velkor (build", 0), 0u) << log;
        EXPECT_TRUE(log.ends_with(kTelnetGameLogTail)) << log;
    }
    Plat::Tcp::Close(holder);
}

}  // namespace
