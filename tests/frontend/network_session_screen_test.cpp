// The network session screen over the direct session's finds: with none
// found the two-entry menu (host, search again) answers only once its box
// has faded in, searching again runs the search and its completion starts
// the list's fade from 0; with finds each entry joins its session and the
// last entry hosts.
#include <gtest/gtest.h>

#include <vector>

#include "frontend/frontend_screens.h"
#include "frontend/screens/network_session_screen.h"
#include "net/net.h"
#include "net/net_direct_session.h"
#include "net/net_machine.h"
#include "tests/frontend/frontend_fixture.h"
#include "ui/menu_screen.h"
#include "ui/screen_stack.h"

namespace network_session_screen_test {

// Gives the same non-null word for every text id, so the tests do not depend on real texts.
const char* Words(TextId) { return "text"; }

// The hooks are plain function pointers, which a lambda can fill only if it captures nothing, so
// the calls are logged in a global. SetUp clears it for each test.
std::vector<i32> g_calls;  // -1 host, -2 search, else the joined index

class NetSessionScreenTest : public FrontendTest::Fixture {
protected:
    void SetUp() override {
        Start(Words);
        FrontendScreens::CreateAll();
        ScreenStack::Init(16);
        // The real hooks must be saved before the next lines replace them, as TearDown puts back
        // whatever is held here.
        saved = {NetSessionScreen::host, NetSessionScreen::join, NetSessionScreen::search};
        NetSessionScreen::host = [] { g_calls.push_back(-1); };
        NetSessionScreen::join = [](i32 index) { g_calls.push_back(index); };
        NetSessionScreen::search = [] { g_calls.push_back(-2); };
        g_calls.clear();
        Net::Direct().foundCount = 0;
        Net::Program().current = &Net::Direct();
        screen = NetSessionScreen::instance;
        // A failure here skips the test body, but TearDown still runs, and the hooks have been
        // saved by then.
        ASSERT_NE(screen, nullptr);
    }
    void TearDown() override {
        NetSessionScreen::host = saved.host;
        NetSessionScreen::join = saved.join;
        NetSessionScreen::search = saved.search;
        Net::Direct().foundCount = 0;
        Net::Program().current = nullptr;
        FrontendScreens::ForgetAll();
        Stop();
    }
    void Show() { ScreenStack::ShowScreen(screen, nullptr, NetSessionScreen::Params(), -1, 1, true); }
    // Returns the active instance's own parameters by reference, so a selection written through it
    // is the one the screen sees. Show must have run first.
    ScreenParams& Params() { return const_cast<ScreenInstance*>(ScreenStack::Active(1))->params; }
    // Sets the selection directly instead of moving to it, then confirms.
    i32 Choose(i32 entry) {
        Params().SetInt(MenuScreen::kSelection, entry);
        return screen->Input(Params(), ScreenEvent::kConfirm);
    }
    static void Find(i32 count) {
        NetDirectSession& d = Net::Direct();
        d.foundCount = count;
        for (i32 i = 0; i < count; ++i) {
            d.found[i] = NetFoundSession();
            d.found[i].ip = Plat::Udp::Ipv4(10, 4, 0, u8(i + 1));
            d.found[i].riders = 2;
            d.found[i].freeSlots = 14;
        }
    }

    // The order must match the brace list in SetUp: host and search have the same type, so
    // swapping them would still compile.
    struct Hooks {
        void (*host)();
        void (*join)(i32);
        void (*search)();
    } saved{};
    NetSessionScreen* screen = nullptr;
};

TEST_F(NetSessionScreenTest, NothingFoundGivesHostAndSearchAgainOnceTheBoxHasFadedIn) {
    Show();
    EXPECT_EQ(screen->fade, 1.0f);
    EXPECT_EQ(UiMenu::Count(Params().Pointer<const UiMenuItem>(MenuScreen::kItems)), 2);
    screen->fade = 0.5f;
    EXPECT_EQ(Choose(0), ScreenResult::kNotHandled) << "not before the box has faded in";
    EXPECT_TRUE(g_calls.empty());
    screen->fade = 1.0f;
    // The result is the same as for a refused choice, so only the -2 in the call log shows that
    // the search ran.
    EXPECT_EQ(Choose(1), ScreenResult::kNotHandled) << "searching again leaves the screen shown";
    EXPECT_EQ(Choose(0), 0);
    EXPECT_EQ(g_calls, (std::vector<i32>{-2, -1}));
}

TEST_F(NetSessionScreenTest, TheSearchsEndFadesTheListInFromZeroAndTheLastEntryHosts) {
    Show();
    Find(2);
    NetSessionScreen::OnSearchDone();
    EXPECT_EQ(screen->fade, 0.0f);
    // The tick takes over the new count and rebuilds the menu: two finds and the host entry make
    // three, so entry 1 joins index 1 and entry 2 hosts.
    screen->Tick(Params());
    EXPECT_EQ(screen->found, 2);
    EXPECT_EQ(UiMenu::Count(Params().Pointer<const UiMenuItem>(MenuScreen::kItems)), 3);
    EXPECT_EQ(Choose(1), 0);
    EXPECT_EQ(Choose(2), 0);
    EXPECT_EQ(g_calls, (std::vector<i32>{1, -1}));
}

}  // namespace network_session_screen_test
