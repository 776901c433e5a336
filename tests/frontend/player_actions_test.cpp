// The player list's actions pop-up over a session this machine hosts on the
// virtual network: a client's pop-up holds the closing entry alone, the
// pop-up closes on the next input once its rider has left, and a confirmed
// removal makes the host's next step send the machine Removed.
#include <gtest/gtest.h>

#include <cstdio>

#include "frontend/frontend_screens.h"
#include "frontend/screens/player_list_screen.h"
#include "net/net_direct_session.h"
#include "net/net_machine.h"
#include "net/net_messages.h"
#include "platform/net/virtual_network.h"
#include "tests/frontend/frontend_fixture.h"
#include "ui/menu_screen.h"
#include "ui/screen_stack.h"

namespace player_actions_test {

using Plat::Udp::Ipv4;

// Runs the player actions pop-up against a hosting session that holds one client, which is put in
// by hand and has a real socket on the virtual network. The tests feed the pop-up events or have
// it describe its entries, then read the result from the entries, the client's record or the
// datagrams reaching that socket. The client has to be filled in before the pop-up is given its
// key, and a removal needs the host's tick and then the network's before anything can be received.
const char* Words(TextId) { return "%s?"; }

const u32 kHostIp = Ipv4(10, 3, 0, 1), kClientIp = Ipv4(10, 3, 0, 2);

class PlayerActionsTest : public FrontendTest::Fixture {
protected:
    void SetUp() override {
        Start(Words);
        FrontendScreens::CreateAll();
        ScreenStack::Init(16);
        host.Host(nullptr);
        // No join messages are exchanged, so the fields a join would fill are set by hand. The
        // session owns the player; this pointer only borrows it.
        client = host.session.AddPlayer();
        host.session.SetPlayerId(*client, 8);
        client->state = 2;
        // Must match the machine and port clientSocket is opened on, or the Removed message would
        // not arrive there.
        client->address.Set(kClientIp, 41455, 0);
        client->riderCount = 1;
        std::snprintf(client->riders[0].name, sizeof client->riders[0].name, "Bea");
        Net::Program().current = &host;
        popup = PlayerActionsScreen::instance;
        ASSERT_NE(popup, nullptr);
        // The pop-up knows its rider by this two-part key, not by a pointer or the name.
        popup->key[0] = client->riders[0].key[0];
        popup->key[1] = client->riders[0].key[1];
        ScreenStack::ShowScreen(popup, nullptr, ScreenParams{}, -1, 1, true);
    }
    void TearDown() override {
        // host is a member of the fixture and is destroyed after TearDown, so the program must
        // stop pointing at it first.
        Net::Program().current = nullptr;
        FrontendScreens::ForgetAll();
        Stop();
    }
    // Calls Input directly and returns its result, so the stack does not act on that result: a
    // kBack is seen by the test while the pop-up is still shown.
    i32 Press(u32 event) {
        ScreenParams& params = const_cast<ScreenInstance*>(ScreenStack::Active(1))->params;
        return popup->Input(params, event);
    }
    // The newest screen above the pages (the question), or null.
    static const ScreenInstance* Question() {
        // Searches from the top layer down to 2, because layer 1 holds the pop-up itself.
        for (i32 layer = ScreenStack::kLayers - 1; layer > 1; --layer) {
            if (const ScreenInstance* s = ScreenStack::Active(layer); s && s->callback) return s;
        }
        return nullptr;
    }

    // Declaration order matters: the host's machine and the client's transport come from network,
    // and host is built on hostMachine. Destruction runs the other way round.
    Plat::Udp::VirtualNetwork network{3};
    NetMachine hostMachine{network.AddMachine(kHostIp), 41455, 41456};
    NetDirectSession host{hostMachine};
    Plat::Udp::Transport& clientTransport = network.AddMachine(kClientIp);
    Plat::Udp::Socket clientSocket = clientTransport.Open(41455, false, nullptr);
    NetPlayer* client = nullptr;
    PlayerActionsScreen* popup = nullptr;
};

TEST_F(PlayerActionsTest, AClientsPopupHoldsTheClosingEntryAlone) {
    ASSERT_TRUE(popup->Describe());
    ASSERT_EQ(popup->actionCount, 2);
    EXPECT_EQ(popup->actions[0], PlayerList::kActionRemove);
    // The same pop-up becomes a client's by clearing this flag; Describe has to run again to
    // rebuild the entries, which go from two to one.
    host.session.isHost = 0;
    ASSERT_TRUE(popup->Describe());
    ASSERT_EQ(popup->actionCount, 1);
    EXPECT_EQ(popup->actions[0], PlayerList::kActionClose);
}

TEST_F(PlayerActionsTest, ThePopupClosesOnTheNextInputOnceItsRiderHasLeft) {
    client->state = NetPlayer::kStateLeft;
    // Down would normally just move the selection, so kBack here can only come from the rider
    // being gone.
    EXPECT_EQ(Press(ScreenEvent::kDown), ScreenResult::kBack);
}

TEST_F(PlayerActionsTest, AConfirmedRemovalMakesTheHostsNextStepSendRemoved) {
    EXPECT_EQ(Press(ScreenEvent::kConfirm), 0);
    const ScreenInstance* question = Question();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(client->removalRequested, 0) << "nothing before the answer";
    ScreenParams answer = question->params;
    // Answer 0 is the yes. It only sets removalRequested; the message goes out in the host's tick
    // below.
    question->callback(&answer, 0);
    EXPECT_EQ(client->removalRequested, 1);
    host.TickTasks();
    network.Tick();
    u8 bytes[2048];
    Plat::Udp::Endpoint from;
    bool removed = false;
    // Reads until nothing is waiting, since other messages may arrive beside the one looked for.
    // The length is tested first because the type sits in the third byte, so a datagram of 2 bytes
    // is passed over.
    for (long n; (n = clientTransport.ReceiveFrom(clientSocket, bytes, sizeof bytes, &from)) >= 0;) {
        removed = removed || (n >= 3 && (bytes[2] & NetMsg::kTypeMask) == NetMsg::kRemoved);
    }
    EXPECT_TRUE(removed);
}

}  // namespace player_actions_test
