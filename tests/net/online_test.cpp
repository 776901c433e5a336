// The game's glue to the master-server reports: what it answers while not
// hosting, a failed start (two chat lines once, nothing sent, a fresh try
// when hosting anew), and packets while reporting is inactive.
#include <gtest/gtest.h>

#include <string>

#include "core/tweak/tweak_kinds.h"
#include "net/chat_log.h"
#include "net/net.h"
#include "net/net_direct_session.h"
#include "net/net_machine.h"
#include "net/online.h"
#include "net/query_report.h"
#include "tests/support/log_capture.h"

namespace {

class OnlineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ChatLog::Reset();
        Online::Init();
        savedHost = Online::masterHost.Get();
    }
    void TearDown() override {
        StopHosting();
        Online::Update();
        Online::Shutdown();
        Online::masterHost.Set(savedHost.c_str());
        ChatLog::Reset();
    }
    static void Host() {
        NetDirectSession& d = Net::Direct();
        Net::Program().current = &d;
        d.session.active = 1;
        d.session.isHost = 1;
        d.advertiseOnline = 1;
    }
    static void StopHosting() {
        NetDirectSession& d = Net::Direct();
        Net::Program().current = nullptr;
        d.session.active = 0;
        d.session.isHost = 0;
        d.advertiseOnline = 0;
    }
    static std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        for (i32 i = 0; i < ChatLog::Count(); ++i) lines.push_back(ChatLog::At(i)->text);
        return lines;
    }
    std::string savedHost;
    TestSupport::LogCapture log;
};

TEST_F(OnlineTest, ValuesAreEmptyWhileNotHosting) {
    QrCallbacks& game = Online::Callbacks();
    for (u8 key : {1, 2, 3, 4, 5, 8, 10}) {
        QrValue v;
        game.ServerKey(key, v);
        EXPECT_STREQ(v.text, "") << int(key);
    }
    QrValue v;
    game.PlayerKey(21, 0, v);
    EXPECT_STREQ(v.text, "");
    QrKeyList list;
    game.KeyList(QrKind::kServer, list);
    EXPECT_EQ(std::vector<u8>(list.keys, list.keys + list.count), (std::vector<u8>{1, 3, 4, 5, 2, 8, 10}));
    QrKeyList players;
    game.KeyList(QrKind::kPlayer, players);
    EXPECT_EQ(std::vector<u8>(players.keys, players.keys + players.count), (std::vector<u8>{21, 22}));
    EXPECT_EQ(game.Count(QrKind::kTeam), 0);
}

TEST_F(OnlineTest, AFailedStartWritesTwoLinesOnceAndSendsNothing) {
    // A master text that can never resolve, whatever the network.
    Online::masterHost.Set("127.0.0.1:none");
    Host();
    for (int i = 0; i < 5; ++i) Online::Update();
    EXPECT_TRUE(Online::Active()) << "no retry while the session stays hosted";
    EXPECT_FALSE(Online::Engine().Running());
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].rfind("e_qr", 0), 0u) << lines[1];
    EXPECT_EQ(log.Text().find("QueryReport: heartbeat"), std::string::npos) << "nothing is sent";
    // Packets while the reports stand still are dropped, whatever they are.
    const u8 query[] = {0xFE, 0xFD, 0, 1, 2, 3, 4, 255, 255, 0};
    MasterServer::HandleQuery(query, sizeof query, 0x0100007F, 5000);
    // Hosting ends, then starts anew: a fresh try.
    StopHosting();
    Online::Update();
    EXPECT_FALSE(Online::Active());
    Host();
    Online::Update();
    EXPECT_EQ(Lines().size(), 4u);
}

TEST_F(OnlineTest, NotHostingLeavesTheReportsAlone) {
    Online::masterHost.Set("127.0.0.1:none");
    Online::Update();
    EXPECT_FALSE(Online::Active());
    Host();
    Net::Direct().advertiseOnline = 0;  // a LAN host
    Online::Update();
    EXPECT_FALSE(Online::Active());
    EXPECT_TRUE(Lines().empty());
}

}  // namespace
