// The busy indicator's input and signals: its first 10 events close
// nothing while a back press among them cancels, it waits while a session
// has an event, and closing it leaves a joined session running.
#include <gtest/gtest.h>

#include "core/shell/game_flags.h"
#include "core/tweak/tweak_var.h"
#include "net/net_busy.h"
#include "net/net_direct_session.h"
#include "net/net_machine.h"
#include "platform/net/virtual_network.h"
#include "ui/screen.h"

namespace {

TEST(NetBusy, BackCancelsFromTheFirstEventAndItClosesOnceNoSessionWaits) {
    Plat::Udp::VirtualNetwork network(1);
    NetMachine machine(network.AddMachine(Plat::Udp::Ipv4(10, 3, 0, 1)), 41455, 41456);
    NetDirectSession session(machine);
    session.Host(nullptr);
    NetMachine& program = Net::Program();
    NetGameSession* const savedCurrent = program.current;
    program.current = &session;

    NetBusyIcon busy;
    ScreenParams params;
    busy.Init();
    // The first ten events close nothing; a back press among them cancels
    // the wait all the same.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(busy.Input(params, i == 3 ? ScreenEvent::kBack : 0u), ScreenResult::kNotHandled) << i;
        EXPECT_EQ(busy.cancel, i >= 3 ? 1 : 0) << i;
    }
    // A wait goes on while the session has an event.
    session.join.event.Set(NetEventKind::kBusy, Text::kNoText);
    EXPECT_EQ(busy.Input(params, 0), ScreenResult::kNotHandled);
    session.join.event.Clear();
    EXPECT_EQ(busy.Input(params, 0), ScreenResult::kClose);
    // The session it waited for runs on.
    EXPECT_EQ(session.session.active, 1);
    program.current = savedCurrent;
}

TEST(NetBusy, SignalsAreStaggeredAndTheMarksMirrorEachOther) {
    NetBusyIcon busy;
    ScreenParams params;
    busy.Init();
    NetBusy::Mark left[10], right[10];
    // Three signals (the default): phases 0, 1/3 and 2/3 are all visible.
    const i32 n = NetBusy::VisibleMarks(busy, left, right, 10);
    ASSERT_EQ(n, 3);
    for (i32 i = 0; i < n; ++i) {
        EXPECT_NEAR(left[i].x + right[i].x, 1.0f, 1e-6f);
        EXPECT_EQ(left[i].y, right[i].y);
        EXPECT_EQ(left[i].size, right[i].size);
    }
    EXPECT_LT(left[1].x, left[0].x);  // the later phase is further out
    // A tick moves every phase by the speed; past its off time it starts again.
    busy.Tick(params);
    EXPECT_NEAR(busy.phases[0], 0.02f, 1e-6f);
    busy.phases[0] = 1.6f;
    busy.Tick(params);
    EXPECT_EQ(busy.phases[0], 0.0f);
}

}  // namespace
