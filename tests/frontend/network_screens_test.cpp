// The lobby's rules (the start question, scrolling, the rider order), the
// player list's actions and the network options menu's entries, as tables.
#include <gtest/gtest.h>

#include <vector>

#include "core/shell/game_flags.h"
#include "core/text/text_ids.h"
#include "frontend/screens/lobby_screen.h"
#include "frontend/screens/network_options_menu.h"
#include "frontend/screens/player_list_screen.h"
#include "net/net_machine.h"
#include "net/net_session.h"
#include "graphics/camera.h"
#include "graphics/shader_values.h"
#include "platform/net/virtual_network.h"
#include "tests/ui/ui_fixture.h"
#include "ui/draw_2d.h"
#include "ui/screen.h"

namespace {

// Members are built in the order they are declared and destroyed in reverse, so the network exists
// before the machine made on it and outlives the session that uses both. Reordering them would
// break the initialisers.
struct Session {
    Plat::Udp::VirtualNetwork network{5};
    NetMachine machine{network.AddMachine(Plat::Udp::Ipv4(10, 0, 0, 1)), 41455, 41456};
    NetSession session{machine};

    // The result of AddPlayer is dereferenced unchecked, so the session must still have room. The
    // id goes in through SetPlayerId; the ranking test relies on a player's riders then being
    // numbered upward from it, player 4's two riders being 4 and 5.
    NetPlayer& Add(u16 id, i32 state, i32 riders) {
        NetPlayer& p = *session.AddPlayer();
        session.SetPlayerId(p, id);
        p.state = state;
        p.riderCount = riders;
        return p;
    }
};

TEST(LobbyRules, TheStartQuestionFollowsTheOtherPlayersStates) {
    struct Case {
        std::vector<i32> others;
        TextId question;
    };
    // The rows also fix which state wins when several are present. 8 beside 1 asks about leaving,
    // but 6 beside 8 asks about joining, so joining outranks leaving. 2 beside 1 gives joining,
    // yet with 9 and 4 there too the answer is busy. With no other player the plain question is
    // asked.
    const Case cases[] = {
        {{1, 1}, TextIds::Lobby::kStartQuestion}, {{1, 2}, TextIds::Lobby::kStartJoining},
        {{6, 8}, TextIds::Lobby::kStartJoining},  {{8, 1}, TextIds::Lobby::kStartLeaving},
        {{9, 4, 2}, TextIds::Lobby::kStartBusy},  {{3}, TextIds::Lobby::kStartBusy},
        {{}, TextIds::Lobby::kStartQuestion},
    };
    for (const Case& c : cases) {
        Session s;
        NetPlayer& host = s.Add(4, 2, 1);  // the host's own state never counts
        s.session.local = s.session.host = &host;
        // The id is raised before each use, so the others get 12, 16 and so on, clear of the
        // host's 4.
        u16 id = 8;
        for (i32 state : c.others) s.Add(id += 4, state, 1);
        EXPECT_EQ(Lobby::StartQuestion(s.session), c.question) << c.others.size();
    }
}

// The furthest offset is the rider count less the 16 rows: 17 riders stop at 1, 16 at 0. The last
// check passes no event at all and still gets 0 from an offset of 3, so an offset left over from a
// longer list is pulled back without a key press.
TEST(LobbyRules, SeventeenRidersScrollByOneRowAtMostSixteenNotAtAll) {
    EXPECT_EQ(Lobby::Scroll(0, 17, ScreenEvent::kDown), 1);
    EXPECT_EQ(Lobby::Scroll(1, 17, ScreenEvent::kDown), 1);
    EXPECT_EQ(Lobby::Scroll(1, 17, ScreenEvent::kUp), 0);
    EXPECT_EQ(Lobby::Scroll(0, 17, ScreenEvent::kUp), 0);
    EXPECT_EQ(Lobby::Scroll(0, 16, ScreenEvent::kDown), 0);
    EXPECT_EQ(Lobby::Scroll(3, 16, 0), 0);
}

TEST(LobbyRules, RidersRankByScoreOrByTimeWithTiesByRiderId) {
    Session s;
    NetPlayer& a = s.Add(4, 1, 2);
    NetPlayer& b = s.Add(8, 1, 1);
    s.Add(12, 0, 1);  // joining: not listed
    // By score, rider 5 leads with 9 points; riders 4 and 8 tie on 5 points and the lower id goes
    // first, giving 5, 4, 8.
    a.riders[0].points = 5;
    a.riders[1].points = 9;
    b.riders[0].points = 5;
    std::vector<u16> ids;
    for (const Lobby::Row& r : Lobby::Rows(s.session, false)) ids.push_back(r.riderId);
    EXPECT_EQ(ids, (std::vector<u16>{5, 4, 8}));
    // Records are matched to riders by owner, not by position. Rider 8 has 4000 and leads. Rider 4
    // has a record with a zero time and rider 5 has none; both get kNoTime as their key, and that
    // tie falls back to the id.
    s.session.riderRecordCount = 2;
    s.session.records[0].owner = 8;
    s.session.records[0].confirmed = 4000;
    s.session.records[1].owner = 4;
    s.session.records[1].confirmed = 0;  // no time: 151200
    ids.clear();
    std::vector<i32> keys, scores;
    for (const Lobby::Row& r : Lobby::Rows(s.session, true)) {
        ids.push_back(r.riderId);
        keys.push_back(r.key);
        scores.push_back(r.score);
    }
    EXPECT_EQ(ids, (std::vector<u16>{8, 4, 5}));
    EXPECT_EQ(keys, (std::vector<i32>{4000, Lobby::kNoTime, Lobby::kNoTime}));
    // Ranked by time, the score column still shows each rider's score.
    EXPECT_EQ(scores, (std::vector<i32>{5, 5, 9}));
}

// Of the four players only the last passes: the first is the local one, the second is in state 0
// and the third has left. Its three riders less the flagged middle one make two entries.
TEST(PlayerListRules, EntriesSkipTheLocalMachineNewAndGoneMachinesAndFlaggedRiders) {
    Session s;
    s.session.active = 1;
    NetPlayer& local = s.Add(4, 1, 1);
    s.session.local = &local;
    s.Add(8, 0, 1);
    NetPlayer& gone = s.Add(12, NetPlayer::kStateLeft, 1);
    (void)gone;
    NetPlayer& two = s.Add(16, 2, 3);
    two.riders[1].flag = 1;
    PlayerList::Entry entries[PlayerList::kMaxEntries];
    ASSERT_EQ(PlayerList::Entries(&s.session, entries), 2);
    // Addresses are compared, not contents: an entry points at the rider inside the session, so it
    // is good only as long as that player's slot is.
    EXPECT_EQ(entries[0].rider, &two.riders[0]);
    EXPECT_EQ(entries[1].rider, &two.riders[2]);
    // The players are still in place here, so the inactive session alone empties the list. A null
    // session is accepted too and gives 0.
    s.session.active = 0;
    EXPECT_EQ(PlayerList::Entries(&s.session, entries), 0);
    EXPECT_EQ(PlayerList::Entries(nullptr, entries), 0);
}

TEST(PlayerListRules, OnlyTheHostMayRemoveAndCloseIsAlwaysLast) {
    // Actions returns how many entries it wrote, and only that many are read back.
    i32 out[3];
    ASSERT_EQ(PlayerList::Actions(true, true, out), 2);
    EXPECT_EQ(out[0], PlayerList::kActionRemove);
    EXPECT_EQ(out[1], PlayerList::kActionClose);
    ASSERT_EQ(PlayerList::Actions(false, true, out), 1);
    EXPECT_EQ(out[0], PlayerList::kActionClose);
}

// In a race, while the list and its pop-up cross-fade on the page layer,
// only the pop-up draws the rider's detail panel; otherwise the list does.
TEST(PlayerListRules, TheListLeavesTheDetailPanelToThePopupOnlyWhileTheyCrossFadeInARace) {
    // The screens below are locals, so the static pointers have to be put back before the test
    // ends or they would be left pointing at destroyed objects.
    PlayerListScreen* const savedList = PlayerListScreen::instance;
    PlayerActionsScreen* const savedActions = PlayerActionsScreen::instance;
    PlayerListScreen list("Players test");
    PlayerActionsScreen actions("Network Player test");
    PlayerListScreen other("Other test");
    PlayerListScreen::instance = &list;
    const Screen* none = nullptr;
    struct Case {
        bool race;
        const Screen* shown;
        const Screen* closing;
        bool leaves;
    };
    // The closing screen decides: in a race the answer is true when the list or the pop-up is
    // closing, even with the list both shown and closing. With nothing closing, or an unrelated
    // screen closing, the list keeps the panel, whichever of the two is shown.
    const Case cases[] = {
        {true, &actions, &list, true},   {true, &list, &actions, true},   {true, &list, &list, true},
        {true, &list, none, false},      {true, &actions, none, false},   {true, &list, &other, false},
        {false, &actions, &list, false}, {false, &list, &actions, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlayerList::ListLeavesDetail(c.race, c.shown, c.closing), c.leaves)
            << c.race << " " << (c.shown == &list) << " " << (c.closing == &list);
    }
    PlayerListScreen::instance = savedList;
    PlayerActionsScreen::instance = savedActions;
}

// In a race the panel is drawn with the 2D batches ended, and the race's
// world transform and scale are in force again afterwards.
class DetailPanelDraw : public UiTest::UiRecordingTest {};

TEST_F(DetailPanelDraw, InARaceThePanelLeavesTheWorldTransformAsItFoundIt) {
    // The offsets of 5 and -2 and the scale of 2 differ from the identity and 1, so a panel that
    // merely reset the transform would fail the checks below.
    Matrix44 world = Matrix44::identity;
    world.m[3][0] = 5.0f;
    world.m[3][2] = -2.0f;
    const u32 savedFlags = Game::flags;
    for (const u32 flags : {u32(Game::kFlagFrontend), u32(Game::kFlagRaceRunning)}) {
        Game::flags = flags;
        Render::SetWorldMatrix(world, 2.0f);
        const size_t before = Draws();
        PlayerList::DrawDetail("Bea", 1.0f);
        // The batch is ended before the draws are counted, so that 2D drawing still held in it is
        // counted too.
        Ui2D::End();
        EXPECT_GT(Draws(), before) << flags;
        // Only the race has a world transform to give back; in the frontend pass the test asks
        // just that something was drawn.
        if (flags & Game::kFlagRaceRunning) {
            EXPECT_EQ(Render::GetTransforms().world.m[3][0], 5.0f);
            EXPECT_EQ(Render::GetTransforms().world.m[3][2], -2.0f);
            EXPECT_EQ(Render::shaderValues.worldScale, 2.0f);
        }
    }
    // Flags and world matrix are global, so they are reset for the tests that follow. The checks
    // above are EXPECTs, which do not return early, so this is reached even when one fails.
    Game::flags = savedFlags;
    Render::SetWorldMatrix(Matrix44::identity, 1.0f);
}

TEST(NetworkOptionsRules, HostOnlyEntriesShowOnlyOnTheHost) {
    using namespace NetworkOptions;
    struct Case {
        bool host, direct, created;
        std::vector<i32> entries;
    };
    // Being direct adds only the player list, and only the host's rows show it. The last flag adds
    // the create-rider and credits entries, tried here for a guest only. Done closes each list.
    const Case cases[] = {
        {true, true, false, {kPlayers, kRules, kRider, kControls, kTrack, kResetPoints, kDone}},
        {true, false, false, {kRules, kRider, kControls, kTrack, kResetPoints, kDone}},
        {false, false, false, {kRider, kControls, kDone}},
        {false, false, true, {kRider, kControls, kCreateRider, kCredits, kDone}},
    };
    for (const Case& c : cases) {
        // The buffer has room for every entry, since Entries is given no size; only the first n
        // are compared.
        i32 out[kEntryCount];
        const i32 n = Entries(c.host, c.direct, c.created, out);
        EXPECT_EQ(std::vector<i32>(out, out + n), c.entries) << c.host << c.direct << c.created;
    }
}

}  // namespace
