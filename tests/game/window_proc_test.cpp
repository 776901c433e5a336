// The game window's procedure: key codes, typed characters, mouse, focus.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/app.h"
#include "core/input/input_history.h"
#include "core/input/keyboard.h"
#include "platform/time.h"
#include "platform/window.h"
#include "race/cameras.h"
#include "tests/support/fake_clock.h"

namespace {

std::vector<u32> DrainTyped() {
    std::vector<u32> out;
    for (u32 c; (c = InputHistory::Pop()) != 0;) out.push_back(c);
    return out;
}

class WindowProcTest : public testing::Test {
protected:
    // A suite run before this one in the same process may have lost the
    // focus a moment ago: typed keys are dropped for 200 ms after that.
    static void SetUpTestSuite() { Plat::SleepNanoseconds(210 * 1000000LL); }
    void SetUp() override {
        Plat::ResetWindowSystem();
        ASSERT_TRUE(Plat::CreateGameWindow("Velkor2", App::WindowProc, Plat::WindowBackendKind::Null));
        std::memset(Keyboard::down, 0, sizeof(Keyboard::down));
        Mouse::buttons = 0;
        DrainTyped();
    }
    void TearDown() override { Plat::ResetWindowSystem(); }
    static void Send(u32 msg, u64 w = 0, i64 l = 0) { App::WindowProc(msg, w, l); }
};

TEST_F(WindowProcTest, VirtualKeysMapToGameKeys) {
    struct Case {
        u32 vk, key;
    };
    const Case cases[] = {{8, 8},   {13, 10}, {16, 253}, {17, 254}, {18, 255}, {33, 5},   {34, 6},
                          {35, 15}, {36, 14}, {37, 3},   {38, 1},   {39, 4},   {40, 2},   {45, 11},
                          {46, 7},  {9, 9},   {27, 27},  {32, 32},  {47, 47},  {'A', 'A'}, {0x70, 0x70}};
    for (const Case& c : cases) EXPECT_EQ(Keyboard::MapVirtualKey(c.vk), c.key) << "vk " << c.vk;
}

TEST_F(WindowProcTest, KeysAreHeldUntilReleased) {
    Send(Plat::WM_KEYDOWN, 38);
    EXPECT_EQ(Keyboard::down[1], 1);
    Send(Plat::WM_KEYUP, 38);
    EXPECT_EQ(Keyboard::down[1], 0);
}

TEST_F(WindowProcTest, EditingKeysTypeTheirCodesUnlessAltIsHeld) {
    for (u32 vk : {37u, 39u, 36u, 35u, 46u, 38u}) Send(Plat::WM_KEYDOWN, vk);
    EXPECT_EQ(DrainTyped(), (std::vector<u32>{3, 4, 14, 15, 7}));
    Send(Plat::WM_SYSKEYDOWN, 18);  // alt
    Send(Plat::WM_SYSKEYDOWN, 37);
    EXPECT_TRUE(DrainTyped().empty());
    EXPECT_EQ(Keyboard::down[3], 1);
}

TEST_F(WindowProcTest, CharacterRules) {
    struct Case {
        u32 ch;
        int scan;
        std::vector<u32> typed;
    };
    const Case cases[] = {
        {13, 28, {10}},    // return
        {1, 30, {14}},     // control-A
        {5, 18, {15}},     // control-E
        {27, 1, {27}},     // escape
        {21, 22, {27}},    // control-U
        {8, 14, {8}},      // backspace
        {'a', 30, {'a'}},  {0xE9, 0, {0xE9}}, {' ', 57, {' '}},
        {9, 15, {}},       // tab and other control characters are dropped
        {2, 48, {}},       {10, 36, {}},
        {'7', 71, {}},     // keypad keys go to the default procedure
        {'0', 82, {}},     {'5', 76, {}},
        {'7', 8, {'7'}},   // the same digit from the main keys
    };
    for (const Case& c : cases) {
        Send(Plat::WM_CHAR, c.ch, i64(c.scan) << 16);
        EXPECT_EQ(DrainTyped(), c.typed) << "char " << c.ch << " scan " << c.scan;
    }
}

TEST_F(WindowProcTest, AltF4ClosesTheWindowAndF4AloneIsAKey) {
    Send(Plat::WM_KEYDOWN, 0x73);
    EXPECT_EQ(Keyboard::down[0x73], 1);
    EXPECT_TRUE(Plat::HasWindow());
    Send(Plat::WM_SYSKEYDOWN, 18);
    Send(Plat::WM_SYSKEYDOWN, 0x73);
    EXPECT_FALSE(Plat::HasWindow());
    Plat::Message m;
    ASSERT_TRUE(Plat::PeekMessage(&m, true));
    EXPECT_EQ(m.message, Plat::WM_QUIT);
}

TEST_F(WindowProcTest, CloseDestroysAndQuits) {
    Send(Plat::WM_CLOSE);
    Plat::Message m;
    EXPECT_FALSE(Plat::GetMessage(&m));
    EXPECT_EQ(m.message, Plat::WM_QUIT);
}

TEST_F(WindowProcTest, MouseButtonsAndPosition) {
    Send(Plat::WM_LBUTTONDOWN);
    Send(Plat::WM_MBUTTONDOWN);
    EXPECT_EQ(Mouse::buttons, 5u);
    Send(Plat::WM_LBUTTONUP);
    EXPECT_EQ(Mouse::buttons, 4u);
    Plat::SetClientSize(640, 480);
    Send(Plat::WM_MOUSEMOVE, 0, Plat::PackPoint(300, 260));
    EXPECT_EQ(Mouse::dx, -20);
    EXPECT_EQ(Mouse::dy, 20);
}

TEST_F(WindowProcTest, LosingTheFocusClearsInputAndStartsTheCountdown) {
    // The quiet time after the reset runs on a clock of the test's own: a
    // loaded machine could otherwise pause the test past it.
    TestSupport::FakeClock clock;
    Send(Plat::WM_SETFOCUS);
    EXPECT_EQ(App::active, 1u);
    Send(Plat::WM_LBUTTONDOWN);
    Send(Plat::WM_RBUTTONDOWN);
    Send(Plat::WM_CHAR, 'x');
    Send(Plat::WM_KEYDOWN, 38);
    Cameras::mouseSteering = 1;
    Send(Plat::WM_KILLFOCUS);
    EXPECT_EQ(App::active, 0u);
    EXPECT_EQ(App::focusCountdown, 15);
    EXPECT_EQ(Mouse::buttons, 0u);
    EXPECT_EQ(Keyboard::down[1], 0);
    EXPECT_EQ(Cameras::mouseSteering, 0);
    EXPECT_TRUE(DrainTyped().empty());
    // A key that arrives right after the reset is dropped, a later one kept.
    Send(Plat::WM_CHAR, 'y');
    EXPECT_TRUE(DrainTyped().empty());
    TestSupport::FakeClock::Advance(210 * 1000000LL);
    Send(Plat::WM_CHAR, 'z');
    EXPECT_EQ(DrainTyped(), (std::vector<u32>{'z'}));
}

TEST(InputHistory, KeepsFifteenAndDropsTheSixteenth) {
    while (InputHistory::Pop() != 0) {
    }
    Plat::SleepNanoseconds(210 * 1000000LL);  // past any earlier reset's quiet time
    for (u32 c = 1; c <= 16; ++c) InputHistory::Push('a' + c);
    std::vector<u32> got = DrainTyped();
    ASSERT_EQ(got.size(), 15u);
    EXPECT_EQ(got.front(), 'a' + 1u);
    EXPECT_EQ(got.back(), 'a' + 15u);
}

}  // namespace
