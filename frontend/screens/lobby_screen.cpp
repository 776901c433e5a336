/*
 * Shows the current net session's riders as a ranked, scrolling list beside the race set-up, and
 * turns presses into starting the race, leaving or opening the options. The functions in Lobby
 * derive rows, questions, status words and scroll limits from the session, and the screen calls
 * them afresh whenever it needs them, because the rows point into the session's own data. What
 * happens after a choice is left to three replaceable hooks, startRace, left and openOptions. Tick
 * slides the list and, on the host, publishes the rules that Draw reads back from the session.
 */
#include "frontend/screens/lobby_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "career/mode_settings.h"
#include "core/shell/log.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"
#include "frontend/frontend_files.h"
#include "frontend/frontend_textures.h"
#include "frontend/screens/race_setup_panel.h"
#include "net/chat_box.h"
#include "net/net.h"
#include "net/net_direct_session.h"
#include "net/net_game_session.h"
#include "net/net_machine.h"
#include "net/net_race.h"
#include "net/net_text.h"
#include "ui/alert_screen.h"
#include "ui/button_prompts.h"
#include "ui/draw_2d.h"
#include "ui/menu_screen.h"
#include "ui/safe_area.h"
#include "ui/screen_input.h"
#include "ui/screen_stack.h"
#include "ui/shapes.h"
#include "ui/sprites.h"
#include "ui/text_draw.h"
#include "ui/text_style.h"
#include "ui/ui_services.h"

namespace {

TweakFloat g_lbLogoSize("ui/lobbyscreen/velkorlogosize", 0.1238f, 0.01f, 0.2f);
TweakFloat g_lbWindowHeight("ui/lobbyscreen/windowheight", 0.3434f, 0.01f, 0.5f);
TweakFloat g_lbWindowHeight2("ui/lobbyscreen/windowheight2", 0.375f, 0.01f, 0.5f);
TweakFloat g_lbMenuY("ui/lobbyscreen/menuy", 0.006f, 0.0f, 1.0f);
TweakFloat g_lbMenuGap("ui/lobbyscreen/menugap", 0.0265f, 0.0f, 0.1f);
TweakFloat g_lbMenuYAdjust("ui/lobbyscreen/menuyadjust", 0.0075f, 0.0f, 0.1f);
TweakFloat g_lbMenuGapAdjust("ui/lobbyscreen/menugapadjust", 0.0015f, 0.0f, 0.1f);
TweakInt g_lbMenuMaxAdjust("ui/lobbyscreen/menumaxadjust", 8, 0, 16);
TweakFloat g_lbRankFontSize("ui/lobbyscreen/playerrankfontsize", 12.0f, 8.0f, 20.0f);
TweakFloat g_lbRankX("ui/lobbyscreen/playerrankx", 0.08f, 0.0f, 1.0f);
TweakFloat g_lbRankNameOffset("ui/lobbyscreen/playerranknameoffset", 0.11f, 0.0f, 1.0f);
TweakFloat g_lbNameFontSize("ui/lobbyscreen/playernamefontsize", 15.0f, 10.0f, 20.0f);
TweakFloat g_lbScoreFontSize("ui/lobbyscreen/playerscorefontsize", 14.0f, 10.0f, 20.0f);
TweakFloat g_lbScoreX("ui/lobbyscreen/playerscorex", 0.4443f, 0.0f, 1.0f);
TweakFloat g_lbVoiceX("ui/lobbyscreen/playervoicex", 0.4757f, 0.0f, 1.0f);
TweakFloat g_lbStatusX("ui/lobbyscreen/playerstatusx", 0.5232f, 0.0f, 1.0f);
TweakFloat g_lbIconSize("ui/lobbyscreen/iconsize", 0.013f, 0.0f, 0.1f);
TweakFloat g_lbTalkingIconSize("ui/lobbyscreen/talking_iconsize", 0.015f, 0.0f, 0.1f);
TweakFloat g_lbNoTalkIconSize("ui/lobbyscreen/notalk_iconsize", 0.012f, 0.0f, 0.1f);
TweakFloat g_lbArrowX("ui/lobbyscreen/arrow_x", 0.3405f, 0.0f, 1.0f);
TweakFloat g_lbArrowY1("ui/lobbyscreen/arrow_y1", 0.2054f, 0.0f, 1.0f);
TweakFloat g_lbArrowY2("ui/lobbyscreen/arrow_y2", 0.573f, 0.0f, 1.0f);
TweakInt g_lbPadPlayers("ui/lobbyscreen/pad_players", 16, -2147483647 - 1, 2147483647);
TweakFloat g_lbIpFontSize("brindle/ip_font_size", 14.0f, -1000000.0f, 1000000.0f);

// In rows per tick, so moving the list by one row takes about five ticks.
constexpr f32 kLbScrollStep = 0.2f;

// These three stand in until the hooks are set, so that Input can call each hook without testing
// it for null.
void LbNoStart() { Log::Printf("NetRace: no race start is wired\n"); }
void LbNoLeft() {}
void LbNoOptions(i32) {}

// The order matters: the callbacks take answer 0, the first item, as yes. The empty third entry
// ends the list.
UiMenuItem g_lbYesNo[3] = {{UiMenuFlag::kTextId, TextIds::kYes, 0}, {UiMenuFlag::kTextId, TextIds::kNo, 0}, {}};

// Returns at once, and the answer comes later through the callback. Callbacks should treat
// everything but 0 as a refusal, which covers both no and back.
void LbAskYesNo(TextId question, ScreenCallback callback) {
    ScreenStack::AlertText text;
    text.format = Text::Lookup(question);
    ScreenStack::AlertMenu menu;
    menu.items = g_lbYesNo;
    menu.flags = ScreenStack::kAlertBackAllowed;  // back answers no
    ScreenStack::ShowAlert(text, menu, callback, ScreenStack::kDefaultLayer, -1, 0, 0);
}

// A square icon of half size half about centre (nothing before the
// frontend's textures are loaded).
void LbIcon(const Texture* texture, const Vec2& centre, f32 half) {
    if (!texture) return;
    UiSprite::Draw(Vec2{centre.x - half, centre.y - half}, Vec2{centre.x + half, centre.y + half}, texture,
                   Colours::white, 0);
}

// The rank column's order: by the time of the session's results when the
// set-up's kind is 1 with its choice 0, else by score.
bool LbByTime(const ModeSettings& rules) { return rules.bytes[84] == 1 && rules.bytes[85] == 0; }

// True only with a current session that is active, so a caller that gets true may use the current
// session without its own null check.
bool LbIsHost() {
    const NetGameSession* s = Net::Program().current;
    return s && s->session.active && s->session.isHost;
}

}  // namespace

namespace Lobby {

void (*startRace)() = LbNoStart;
void (*left)() = LbNoLeft;
void (*openOptions)(i32) = LbNoOptions;

// Makes a row for each rider, not each player, so a player with two riders on one machine takes
// two rows. Players in state 0 or already gone are left out. The rows hold pointers into the
// session and must be dropped before its players change.
std::vector<Row> Rows(const NetSession& s, bool byTime) {
    std::vector<Row> rows;
    for (int i = 0; i < s.playerCount; ++i) {
        const NetPlayer& p = *s.players[i];
        if (p.state == 0 || p.state == NetPlayer::kStateLeft) continue;
        for (int r = 0; r < p.riderCount && r < NetMsg::kMaxRiders; ++r) {
            Row row;
            // The rider's index goes into the low bits of the player's id, which must be clear for
            // that: 0x0300 with rider 1 gives 0x0301. Race records are matched to riders by this
            // same value.
            row.riderId = u16(p.id | u16(r));
            row.player = &p;
            row.rider = &p.riders[r];
            row.local = &p == s.local;
            row.score = p.riders[r].points;
            if (byTime) {
                // Stays the key of a rider without a confirmed time. Small keys come first when
                // ordering by time, so kNoTime has to be larger than any real time to keep such
                // riders at the bottom.
                row.key = kNoTime;
                for (int k = 0; k < s.riderRecordCount && k < NetMsg::kMaxRiderRecords; ++k) {
                    if (s.records[k].owner == row.riderId && s.records[k].confirmed > 0) row.key = s.records[k].confirmed;
                }
            } else {
                row.key = row.score;
            }
            rows.push_back(row);
        }
    }
    // Times sort upwards and scores downwards, with equal keys going to the lower rider id. Scores
    // of 12, 30 and 30 for riders 0x0100, 0x0201 and 0x0200 come out as 0x0200, 0x0201, 0x0100.
    // The id keeps tied riders from changing places when the session holds its players in another
    // order.
    std::stable_sort(rows.begin(), rows.end(), [byTime](const Row& a, const Row& b) {
        if (a.key != b.key) return byTime ? a.key < b.key : a.key > b.key;
        return a.riderId < b.riderId;
    });
    return rows;
}

// Counts through Rows so that the scroll limit and the drawn list leave out the same players; the
// order asked for makes no difference to the count.
i32 RiderCount(const NetSession& s) { return i32(Rows(s, false).size()); }

// Looks at every player but the local one, then picks the most pressing question: busy before
// joining before leaving. With one player in state 4 and another in state 8 the result is
// kStartBusy. It only chooses the wording; the host can still answer yes to each of them.
TextId StartQuestion(const NetSession& s) {
    bool busy = false, joining = false, leaving = false;
    for (int i = 0; i < s.playerCount; ++i) {
        const NetPlayer& p = *s.players[i];
        if (&p == s.local) continue;
        busy = busy || (p.state >= 3 && p.state <= 5);
        joining = joining || p.state == 2 || p.state == 6;
        leaving = leaving || (p.state >= 7 && p.state <= 9);
    }
    if (busy) return TextIds::Lobby::kStartBusy;
    if (joining) return TextIds::Lobby::kStartJoining;
    if (leaving) return TextIds::Lobby::kStartLeaving;
    return TextIds::Lobby::kStartQuestion;
}

// Groups the states as StartQuestion does, with state 1 added. The four words are consecutive ids
// from kStatusFirst. Other states give kNoText, for which Draw leaves the column empty.
TextId StatusText(i32 state) {
    switch (state) {
    case 1: return TextIds::Lobby::kStatusFirst;
    case 2:
    case 6: return TextId(TextIds::Lobby::kStatusFirst + 1);
    case 3:
    case 4:
    case 5: return TextId(TextIds::Lobby::kStatusFirst + 2);
    case 7:
    case 8:
    case 9: return TextId(TextIds::Lobby::kStatusFirst + 3);
    default: return Text::kNoText;
    }
}

// The last valid target is the one that puts the final rider on the bottom row: with three riders
// more than fit, it runs from 0 to 3. Once everyone fits, the result is 0, which also brings a
// scrolled list back to the top after riders leave.
i32 Scroll(i32 target, i32 riders, u32 event) {
    if (riders <= kVisibleRows) return 0;
    if ((event & ScreenEvent::kUp) && target > 0) --target;
    if ((event & ScreenEvent::kDown) && target < riders - kVisibleRows) ++target;
    return target;
}

}  // namespace Lobby

LobbyScreen::LobbyScreen(const char* name) : FadingScreen(name, 1, 3) { InitFading(); }

void LobbyScreen::Enter(ScreenParams&) {
    // Target and position are reset together, or the list would slide up from its old place as the
    // screen opens.
    scrollTarget = 0;
    scrollPosition = 0.0f;
    Log::Printf("Frontend: lobby shown\n");
    // The standing the rows show: rank, name, score (or time).
    const NetGameSession* current = Net::Program().current;
    if (!current || !current->session.active) return;
    const std::vector<Lobby::Row> rows =
        Lobby::Rows(current->session, LbByTime(RaceSetupPanel::SessionRules(&current->session)));
    for (size_t i = 0; i < rows.size(); ++i) {
        Log::Printf("Lobby: %d %s %d%s\n", int(i + 1), NetText::Escaped(rows[i].rider->name).text, int(rows[i].score),
                    rows[i].local ? " (here)" : "");
    }
}

void LobbyScreen::Tick(ScreenParams&) {
    const f32 target = f32(scrollTarget);
    // Within one step the position is set to the target itself. Adding steps of 0.2 alone could
    // miss it through rounding and leave the list trembling around a row.
    if (std::fabs(target - scrollPosition) <= kLbScrollStep) {
        scrollPosition = target;
    } else {
        scrollPosition += target > scrollPosition ? kLbScrollStep : -kLbScrollStep;
    }
    // The host's rules travel to every machine with the session.
    if (NetGameSession* s = Net::Program().current) {
        if (s->session.active && s->session.isHost) RaceSetupPanel::Publish(s->session);
    }
}

// The presses are tested in a fixed order and the first match returns, so one event asks at most
// one question. On a machine that isn't the host, confirm falls through to the tests below.
i32 LobbyScreen::Input(ScreenParams&, u32 event) {
    NetGameSession* current = Net::Program().current;
    if (LbIsHost() && (event & ScreenEvent::kConfirm)) {
        // The wording reflects the players' states at the moment of the press; it isn't updated
        // while the alert is open.
        const TextId question = Lobby::StartQuestion(current->session);
        Log::Printf("Lobby: start asked: %s\n", Text::Lookup(question));
        LbAskYesNo(question, [](ScreenParams*, i32 answer) {
            if (answer != 0) return;
            Log::Printf("Lobby: the host starts the race\n");
            Lobby::startRace();
        });
        return 0;
    }
    if (event & ScreenEvent::kBack) {
        LbAskYesNo(TextIds::Lobby::kLeaveQuestion, [](ScreenParams*, i32 answer) {
            if (answer != 0) return;
            // Fetched again instead of kept from the press, since the session may have ended while
            // the question was open. In that case there is nothing to close and the hook is called
            // directly.
            NetGameSession* s = Net::Program().current;
            Log::Printf("Lobby: leaving the session\n");
            if (!s) {
                Lobby::left();
                return;
            }
            // The hook is called from Close's callback and not straight after the call, so Close
            // decides when the program may move on.
            s->Close([]() { Lobby::left(); });
        });
        return 0;
    }
    if (event & ScreenEvent::kThird) {
        // The options are the pressing player's: his pad alone drives them
        // and his profile takes their choices.
        const i32 pressed = ScreenInput::LastPlayer();
        // A negative LastPlayer means no pressing player is known, and the stack's current player
        // is used. The choice is made current before the hook runs, so the options open for the
        // right player.
        const i32 player = pressed >= 0 ? pressed : ScreenStack::CurrentPlayer();
        ScreenStack::SetCurrentPlayer(player);
        UiCue::Play(UiCue::kSelect);
        Lobby::openOptions(player);
        return 0;
    }
    // The riders are counted again on each event because players come and go while the lobby is
    // open.
    if (current) scrollTarget = Lobby::Scroll(scrollTarget, Lobby::RiderCount(current->session), event);
    return ScreenResult::kNotHandled;
}

void LobbyScreen::Draw(ScreenParams&, f32 transition, bool isTop) {
    const f32 alpha = 1.0f - std::fabs(transition);
    const f32 a = alpha > 0.0f ? alpha : 0.0f;
    Ui::DrawFadeBox(Text::Lookup(TextIds::Lobby::kLobbyTitle), transition);
    const NetGameSession* current = Net::Program().current;
    // Without an active session only the title box appears. The shared alpha factor hasn't been
    // touched yet, so there is nothing to put back.
    if (!current || !current->session.active) return;
    const NetSession& s = current->session;
    const f32 saved = Ui2D::alphaFactor;
    Ui2D::alphaFactor = saved * a;
    Ui2D::SetOrtho43();

    // The address others join at, while this machine hosts the direct session.
    if (s.isHost && current == &Net::Direct()) {
        const NetMachine& m = current->machine;
        // A public address of 0 counts as unknown, and the machine's own is shown instead. The
        // bytes are printed in memory order, so the value must be held in network byte order.
        const u32 ip = m.publicIp ? m.publicIp : m.ownIp;
        const u8* b = reinterpret_cast<const u8*>(&ip);
        char line[96];
        std::snprintf(line, sizeof line, "%s: %d.%d.%d.%d", Text::Lookup(TextIds::Lobby::kYourAddress), b[0], b[1],
                      b[2], b[3]);
        UiText::DrawLine(Vec2{g_lbRankX.Get(), UiSafeArea::Top() + 0.085f},
                         TextStyle::Sized(g_lbIpFontSize.Get(), Colours::lightGrey204), line, 0);
    }

    // The rider list.
    const ModeSettings rules = RaceSetupPanel::SessionRules(&s);
    const bool byTime = LbByTime(rules);
    const std::vector<Lobby::Row> rows = Lobby::Rows(s, byTime);
    const i32 count = i32(rows.size());
    const f32 top = g_lbArrowY1.Get() + 0.012f;
    // Splits the space between the two arrow positions evenly. With the default values the rows
    // start at 0.2174 and share 0.3556, so the last one ends at 0.573, the lower arrow's setting.
    const f32 rowHeight = (g_lbArrowY2.Get() - g_lbArrowY1.Get() - 0.012f) / f32(Lobby::kVisibleRows);
    // The list ends short of the set-up panel beside it: the status column
    // keeps its longest word clear of the panel.
    const Vec2 listMin{g_lbRankX.Get() - 0.03f, top - 0.004f};
    const Vec2 listMax{RaceSetupPanel::Min().x - 0.012f, top + rowHeight * f32(Lobby::kVisibleRows) + 0.004f};
    UiRect::Draw(listMin, listMax, Colour{0, 0, 0, 150}, 0);
    const TextStyle rankStyle = TextStyle::Sized(g_lbRankFontSize.Get(), Colours::lightGrey204);
    const TextStyle nameStyle = TextStyle::Sized(g_lbNameFontSize.Get(), Colours::white);
    const TextStyle scoreStyle = TextStyle::Sized(g_lbScoreFontSize.Get(), Colours::white);
    const TextStyle statusStyle = TextStyle::Sized(g_lbScoreFontSize.Get(), Colour{255, 255, 255, 178});
    for (i32 i = 0; i < count; ++i) {
        const f32 y = top + (f32(i) - scrollPosition) * rowHeight;
        // A row is drawn whole or not at all, so nothing sticks out of the box during a slide. At
        // a position of 0.4 row 0 lies above the top and is skipped, while row 1 shows 0.6 of a
        // row down. The margin of 0.001 keeps the first and last rows from vanishing through
        // rounding.
        if (y < top - 0.001f || y > top + rowHeight * f32(Lobby::kVisibleRows - 1) + 0.001f) continue;
        const Lobby::Row& row = rows[size_t(i)];
        if (row.local) {
            UiRect::DrawEx(Vec2{listMin.x, y}, Vec2{listMax.x, y + rowHeight}, Colour{150, 20, 30, 200},
                           Colours::transparentBlack, 0.5f, 0);
        }
        char text[32];
        std::snprintf(text, sizeof text, "%d", i + 1);
        UiText::DrawLine(Vec2{g_lbRankX.Get(), y}, rankStyle, text, 0);
        // The name is cut off 0.02 before the score's left edge, so a long one cannot run into the
        // figures.
        UiText::DrawLineClipped(Vec2{g_lbRankX.Get() + g_lbRankNameOffset.Get() * 0.4f, y}, nameStyle, row.rider->name,
                                listMin, Vec2{g_lbScoreX.Get() - 0.08f, listMax.y}, 0);
        std::snprintf(text, sizeof text, "%d", row.score);
        UiText::DrawLine(Vec2{g_lbScoreX.Get() - 0.06f, y}, scoreStyle, text, 0);
        // The voice column: the game has no voice chat, so nobody talks.
        LbIcon(FrontendTextures::LobbyMark(FrontendFiles::kLobbyNotTalking),
               Vec2{g_lbVoiceX.Get(), y + rowHeight * 0.5f}, g_lbNoTalkIconSize.Get());
        const TextId status = Lobby::StatusText(row.player->state);
        if (status != Text::kNoText) UiText::DrawLine(Vec2{g_lbStatusX.Get() - 0.02f, y}, statusStyle, Text::Lookup(status), 0);
    }
    // The chat box stays clear of the rows shown.
    const i32 shownRows = count < Lobby::kVisibleRows ? count : Lobby::kVisibleRows;
    // Reserves only the height of the rows in use, not the whole box, which leaves the chat more
    // room under a short list.
    if (shownRows > 0) Chat::KeepClear(listMin, Vec2{listMax.x, top + rowHeight * f32(shownRows) + 0.004f});
    // Arrows where rows are hidden.
    const f32 arrow = g_lbIconSize.Get();
    // Goes by the target, not the sliding position, so the arrows change with the press and not
    // when the slide ends.
    if (scrollTarget > 0) {
        LbIcon(FrontendTextures::LobbyMark(FrontendFiles::kLobbyArrowUp), Vec2{g_lbArrowX.Get(), listMin.y - arrow}, arrow);
    }
    if (scrollTarget + Lobby::kVisibleRows < count) {
        LbIcon(FrontendTextures::LobbyMark(FrontendFiles::kLobbyArrowDown), Vec2{g_lbArrowX.Get(), listMax.y + arrow},
               arrow);
    }
    // Put back before the panel is drawn, because the panel gets the fade as an argument; with the
    // factor still lowered, a fade of 0.5 would come out as 0.25.
    Ui2D::alphaFactor = saved;

    // The riders present and the slots still free together make the session's capacity: 5 riders
    // and 11 free slots give 16 places.
    const i32 places = count + current->FreeRiderSlots();
    RaceSetupPanel::Draw(RaceSetupPanel::Lines(rules, count, places), RaceSetupPanel::Min(), RaceSetupPanel::Max(), a);
    // The game's emblem under the set-up panel, at its right edge.
    const f32 logoHalf = g_lbLogoSize.Get() * 0.5f;
    const Vec2 panelMax = RaceSetupPanel::Max();
    Ui2D::alphaFactor = saved * a;
    // The centre lies half the emblem's size in from the panel's right edge, which lines the two
    // edges up, and leaves a gap of 0.015 below the panel.
    LbIcon(FrontendTextures::LobbyMark(FrontendFiles::kLobbyLogo),
           Vec2{panelMax.x - logoHalf, panelMax.y + 0.015f + logoHalf}, logoHalf);
    Ui2D::alphaFactor = saved;

    // Under another screen the lobby adds no prompts, so that they don't mix with those of the
    // screen on top.
    if (!isTop) return;
    Ui2D::alphaFactor = saved * a;
    ButtonPrompts::AddAt(0.0f);
    // Follows the conditions in Input and Scroll: scrolling is offered only when rows are hidden,
    // and starting only to the host, so no prompt names a button that would do nothing.
    if (count > Lobby::kVisibleRows) ButtonPrompts::Add(Text::Lookup(TextIds::Lobby::kPromptScroll), 'u', 0.0f);
    if (s.isHost) ButtonPrompts::Add(Text::Lookup(TextIds::Lobby::kPromptStart), 'A', 0.0f);
    ButtonPrompts::Add(Text::Lookup(TextIds::Lobby::kPromptLeave), 'B', 0.0f);
    ButtonPrompts::Add(Text::Lookup(TextIds::Lobby::kPromptOptions), 'X', 0.0f);
    ButtonPrompts::Draw();
    Ui2D::alphaFactor = saved;
}
