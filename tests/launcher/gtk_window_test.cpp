// The real GTK launcher under a virtual X server: it opens its window in the
// chosen language with our picture above the buttons, Configure Game opens
// the game settings over it (surveyed through OpenGL on the virtual screen)
// and Escape closes them, a second launcher ends at once, and a click on
// Quit ends the first; SIGTERM and SIGINT each end another within two
// seconds, the settings file untouched, and so does SIGTERM with the game
// settings open over the main window. The screenshots are kept as
// build/launcher_screenshot.png and build/launcher_settings_screenshot.png.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "launcher/gtk/launcher_art.h"
#include "launcher/gtk/main_dialog_layout.h"
#include "tests/launcher/launcher_fakes.h"
#include "tests/launcher/launcher_process.h"
#include "tests/support/virtual_display.h"
#include "tests/support/wait_limits.h"
#include "tests/support/xwd_picture.h"

namespace {

using namespace std::chrono_literals;
using TestSupport::HaveTool;

using Screen = TestSupport::XwdPicture;
using TestSupport::ReadXwd;

void KeepScreenshot(const Screen& s, const char* name = "launcher_screenshot.png") { TestSupport::KeepXwd(s, name); }

// How many pixels of the picture the screen shows, placed at (left, top),
// within a small tolerance of our drawing.
int PicturePixelsShown(const Screen& s, int left, int top) {
    const LauncherArtData::ArtImage& art = LauncherArtData::kPicture;
    int same = 0;
    for (int y = 0; y < art.height; ++y) {
        for (int x = 0; x < art.width; ++x) {
            if (left + x >= s.width || top + y >= s.height) continue;
            const unsigned char* want = art.pixels + (std::size_t(y) * art.width + x) * art.channels;
            const unsigned char* got = s.At(left + x, top + y);
            if (std::abs(want[0] - got[0]) <= 2 && std::abs(want[1] - got[1]) <= 2 && std::abs(want[2] - got[2]) <= 2) {
                ++same;
            }
        }
    }
    return same;
}

// The id of the launcher's window titled in French once it shows (a loaded
// machine can take a minute); "" when it does not.
std::string FrenchWindow(const TestSupport::VirtualDisplay& display) {
    std::string window;
    TestSupport::WaitUntil(
        [&] {
            window = display.Run("xdotool search --name '^Lanceur Velkor2$'");
            return !window.empty();
        },
        TestSupport::kAppearLimit, 50ms);
    return window.substr(0, window.find('\n'));
}

// Clicks the middle of a place of the main window.
void Click(const TestSupport::VirtualDisplay& display, const std::string& window,
           const Launcher::MainDialogLayout::Place& place) {
    const std::string at = std::to_string(place.x + place.width / 2) + " " + std::to_string(place.y + place.height / 2);
    display.Run("xdotool mousemove --window " + window + " " + at);
    std::this_thread::sleep_for(100ms);
    display.Run("xdotool click 1");
}

// Configure Game, clicked until the game settings show over the main
// window (a loaded machine may take a while to see the pointer arrive and
// to survey the card: the click is repeated, two seconds apart); their
// window's id, "" when they do not show.
std::string OpenGameSettings(const TestSupport::VirtualDisplay& display, const std::string& window) {
    std::string settingsWindow;
    TestSupport::WaitUntil(
        [&] {
            Click(display, window, Launcher::MainDialogLayout::kConfigureGame);
            return TestSupport::WaitUntil(
                [&] {
                    settingsWindow = display.Run("xdotool search --name '^Param'");
                    return !settingsWindow.empty();
                },
                2.0, 100ms);
        },
        TestSupport::kAppearLimit, 0ms);
    return settingsWindow.substr(0, settingsWindow.find('\n'));
}

// A value ("X", "WIDTH") of xdotool's geometry of a window; -1 when missing.
int GeometryValue(const std::string& geometry, const char* key) {
    const std::size_t at = geometry.find(std::string(key) + "=");
    return at == std::string::npos ? -1 : std::atoi(geometry.c_str() + at + std::string(key).size() + 1);
}

// Whether our picture shows drawn at the top of the window (the launcher
// has drawn it and waits on its events), the screen in screen; waits for it.
bool PictureDrawn(const TestSupport::VirtualDisplay& display, const std::string& window, Screen* screen) {
    const std::string geometry = display.Run("xdotool getwindowgeometry --shell " + window);
    const int left = GeometryValue(geometry, "X"), top = GeometryValue(geometry, "Y");
    if (left < 0) return false;
    const int wanted = LauncherArtData::kPicture.width * LauncherArtData::kPicture.height * 99 / 100;
    return TestSupport::WaitUntil(
        [&] {
            return ReadXwd(display.Run("xwd -root -silent"), screen) &&
                   PicturePixelsShown(*screen, left, top) >= wanted;
        },
        TestSupport::kAppearLimit, 50ms);
}

#if defined(__SANITIZE_ADDRESS__)
// Under the sanitizers the leak check at the end of the process takes
// seconds of its own, a loaded machine's minutes: the windows must still be
// gone within two seconds, the process may take longer to end.
constexpr double kSignalledEndSeconds = TestSupport::kEndLimit;
#else
constexpr double kSignalledEndSeconds = 2.0;
#endif

TEST(LauncherGtkWindow, OpensInTheChosenLanguageAndQuitEndsIt) {
    if (!HaveTool("Xvfb") || !HaveTool("xdotool") || !HaveTool("xwd")) GTEST_SKIP() << "Xvfb, xdotool or xwd missing";
    TestSupport::VirtualDisplay display;
    ASSERT_TRUE(display.Ready());

    LauncherTest::TempFolder folder;
    // The machine counts as set up: the first run's survey is not what this
    // test is about.
    const std::string settings = "dx/adapter = 0\nlanguage = 12\n";
    LauncherTest::WriteAll(folder.Prefix() + "velkor.cfg", settings);
    const std::string program = folder.Prefix() + "launcher";
    LauncherTest::LauncherProcess::Install(program);
    const std::vector<std::string> env = {"DISPLAY=" + display.Name(), "VELKOR_HEADLESS=0",
                                          "VELKOR_INSTANCE_NAME=" + LauncherTest::UniqueInstanceName()};
    LauncherTest::LauncherProcess first;
    ASSERT_TRUE(first.Start(program, {}, env, folder.Prefix() + "first"));

    const std::string window = FrenchWindow(display);
    ASSERT_FALSE(window.empty()) << "no window titled in French; " << first.Errors();

    // Where the window is, then the picture drawn at its top.
    const std::string geometry = display.Run("xdotool getwindowgeometry --shell " + window);
    const int left = GeometryValue(geometry, "X"), top = GeometryValue(geometry, "Y");
    ASSERT_GE(left, 0) << geometry;
    EXPECT_EQ(GeometryValue(geometry, "WIDTH"), Launcher::MainDialogLayout::kWidth);
    EXPECT_EQ(GeometryValue(geometry, "HEIGHT"), Launcher::MainDialogLayout::kHeight);
    Screen screen;
    const int wanted = LauncherArtData::kPicture.width * LauncherArtData::kPicture.height * 99 / 100;
    PictureDrawn(display, window, &screen);
    ASSERT_TRUE(ReadXwd(display.Run("xwd -root -silent"), &screen));
    KeepScreenshot(screen);
    EXPECT_GE(PicturePixelsShown(screen, left, top), wanted) << "our picture is not above the buttons";

    // Configure Game opens the game settings over the main window; Escape
    // closes them again.
    const std::string settingsWindow = OpenGameSettings(display, window);
    ASSERT_FALSE(settingsWindow.empty()) << "no game settings window; " << first.Errors();
    std::this_thread::sleep_for(500ms);
    if (ReadXwd(display.Run("xwd -root -silent"), &screen)) KeepScreenshot(screen, "launcher_settings_screenshot.png");
    TestSupport::WaitUntil(
        [&] {
            if (display.Run("xdotool search --name '^Param'").empty()) return true;
            // A key sent to a window is marked as sent and ignored: the
            // window takes the focus and the key comes as if typed.
            display.Run("xdotool windowfocus " + settingsWindow);
            display.Run("xdotool key Escape");
            return false;
        },
        TestSupport::kEndLimit, 200ms);
    EXPECT_EQ(display.Run("xdotool search --name '^Param'"), "");

    // A second launcher signals the first and ends without a window (one
    // that opened its own would run on: the limit is only its start's).
    LauncherTest::LauncherProcess second;
    ASSERT_TRUE(second.Start(program, {}, env, folder.Prefix() + "second"));
    EXPECT_EQ(second.Wait(TestSupport::kEndLimit), 0) << second.Errors();
    EXPECT_TRUE(first.Running());

    // Quit, clicked; a loaded machine may take a while to see the pointer
    // arrive, so the click is repeated until the launcher has gone.
    TestSupport::WaitUntil(
        [&] {
            Click(display, window, Launcher::MainDialogLayout::kQuit);
            return TestSupport::WaitUntil([&] { return !first.Running(); }, 1.0, 100ms);
        },
        TestSupport::kEndLimit, 0ms);
    EXPECT_EQ(first.Wait(TestSupport::kEndLimit), 0) << first.Errors();
    // Quit with nothing changed writes nothing.
    EXPECT_EQ(LauncherTest::ReadAll(folder.Prefix() + "velkor.cfg"), settings);

    // SIGTERM and SIGINT close a launcher as its close boxes do, the game
    // settings first when they are open: it ends within two seconds, the
    // settings file as it was. The two seconds run from a signal to a
    // launcher that has drawn its window and waits on its events, however
    // long its start took.
    const struct {
        int signal;
        bool settingsOpen;
        const char* what;
    } cases[] = {{SIGTERM, false, "SIGTERM"}, {SIGINT, false, "SIGINT"}, {SIGTERM, true, "SIGTERM, game settings open"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LauncherTest::LauncherProcess signalled;
        ASSERT_TRUE(signalled.Start(program, {}, env, folder.Prefix() + "signalled"));
        const std::string main = FrenchWindow(display);
        ASSERT_FALSE(main.empty()) << signalled.Errors();
        ASSERT_TRUE(PictureDrawn(display, main, &screen)) << signalled.Errors();
        if (c.settingsOpen) {
            ASSERT_FALSE(OpenGameSettings(display, main).empty()) << signalled.Errors();
        }
        const auto sent = std::chrono::steady_clock::now();
        ASSERT_TRUE(signalled.Signal(c.signal));
        while ((!display.Run("xdotool search --name '^Lanceur Velkor2$'").empty() ||
                !display.Run("xdotool search --name '^Param'").empty()) &&
               std::chrono::steady_clock::now() - sent < 5s) {
            std::this_thread::sleep_for(20ms);
        }
        EXPECT_LT(std::chrono::steady_clock::now() - sent, 2s) << "the windows gone";
        EXPECT_EQ(signalled.Wait(kSignalledEndSeconds), 0) << signalled.Errors();
        EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::duration<double>(kSignalledEndSeconds));
        EXPECT_EQ(LauncherTest::ReadAll(folder.Prefix() + "velkor.cfg"), settings);
    }
}

}  // namespace
