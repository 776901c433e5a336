/*
 * Shows the riders on the other machines of the current session and, for a chosen one, a pop-up
 * from which the host can have that rider's machine removed. Both screens rebuild their data from
 * the session on each tick and input, because riders come and go while they are open. A rider is
 * therefore followed by its two-word key, not by row or pointer: the list stores the key of the
 * highlighted rider and hands it to the pop-up, which looks the rider up again. Removal goes
 * through a question whose answer marks the player in the session. Both screens draw the same
 * detail window with the rider's name.
 */
#include "frontend/screens/player_list_screen.h"

#include <cmath>
#include <cstring>

#include "core/shell/game_flags.h"
#include "core/shell/log.h"
#include "core/text/format.h"
#include "core/text/str.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"
#include "graphics/camera.h"
#include "graphics/shader_values.h"
#include "net/net.h"
#include "net/net_game_session.h"
#include "net/net_machine.h"
#include "net/net_text.h"
#include "ui/alert_screen.h"
#include "ui/button_prompts.h"
#include "ui/draw_2d.h"
#include "ui/safe_area.h"
#include "ui/screen_stack.h"
#include "ui/shapes.h"
#include "ui/text_draw.h"
#include "ui/text_style.h"

namespace {

TweakFloat g_plHighlightWidth("ui/friendsscreen/highlightwidth", 0.5162f, 0.1f, 1.0f);
TweakFloat g_plNameWidth("ui/friendsscreen/friendnamewidth", 0.32f, 0.1f, 0.5f);
TweakFloat g_plIconGap("ui/friendsscreen/icongap", 0.0f, -0.1f, 0.1f);
TweakFloat g_plIconScale("ui/friendsscreen/iconscale", 0.7112f, 0.1f, 2.0f);
TweakFloat g_plXGap("ui/friendsscreen/xgap", 0.1799f, 0.0f, 0.3f);
TweakFloat g_plSafeYGap("ui/friendsscreen/safeygap", 0.094f, 0.0f, 0.1f);
TweakFloat g_plTextFontSize("ui/friendsscreen/textfontsize", 16.8f, 10.0f, 25.0f);
TweakFloat g_plLogoSize("ui/friendsscreen/velkorlogosize", 0.1238f, 0.01f, 0.2f);

// 1/480 a tick, so the empty message takes about 480 ticks to fade fully in or out.
constexpr f32 kPlFadeStep = 1.0f / (8.0f * 60.0f);
// Showing and closing must name the same layer, so the list, the pop-up and the removal answer
// share this constant.
constexpr i32 kPlPageLayer = 1;

UiMenuItem g_plYesNo[3] = {{UiMenuFlag::kTextId, TextIds::kYes, 0}, {UiMenuFlag::kTextId, TextIds::kNo, 0}, {}};
// Static storage, because the alert is given a pointer to this text and Input has returned by the
// time the question is answered.
char g_plQuestion[256] = {};

const NetSession* PlCurrentSession() {
    const NetGameSession* s = Net::Program().current;
    return s ? &s->session : nullptr;
}

// The detail panel: a framed window at the safe area's right edge, centred
// on its height, holding the rider's name. In a race the 2D batches are
// ended and it is drawn with no world transform, the race's put back after.
constexpr f32 kPlDetailWidth = 0.64f;
constexpr f32 kPlDetailHeight = 0.4f;

// alpha must lie within 0..1, since it scales colour values that are cast to u8; the callers clamp
// its lower end. At 0.5 the body's 150 becomes 75.
void PlDrawDetailWindow(const char* name, f32 alpha) {
    const f32 right = UiSafeArea::Right(false);
    const f32 middle = (UiSafeArea::Top() + UiSafeArea::Bottom()) * 0.5f;
    const Vec2 min{right - kPlDetailWidth, middle - kPlDetailHeight * 0.5f};
    const Vec2 max{right, middle + kPlDetailHeight * 0.5f};
    Ui2D::SetOrtho43();
    // A translucent body (the menu beside it stays readable where they
    // meet) inside a thin white frame with a red strip along its top.
    constexpr f32 kLine = 0.003f;
    const Colour frame{235, 235, 240, u8(230.0f * alpha)};
    UiRect::Draw(min, max, Colour{10, 16, 36, u8(150.0f * alpha)}, 0);
    UiRect::Draw(min, Vec2{max.x, min.y + kLine}, frame, 0);
    UiRect::Draw(Vec2{min.x, max.y - kLine}, max, frame, 0);
    UiRect::Draw(min, Vec2{min.x + kLine, max.y}, frame, 0);
    UiRect::Draw(Vec2{max.x - kLine, min.y}, max, frame, 0);
    // The strip lies inside the frame lines, from one line width below the top to four, so it is
    // 0.009 high.
    UiRect::Draw(Vec2{min.x + kLine, min.y + kLine}, Vec2{max.x - kLine, min.y + 4.0f * kLine},
                 Colour{200, 30, 40, u8(230.0f * alpha)}, 0);
    TextStyle style = TextStyle::Sized(15.0f, Colour{255, 255, 255, u8(255.0f * alpha)});
    // 0.64 - 0.04 leaves 0.60, the width of the text box below with its margin of 0.02 on either
    // side.
    TextStyle::FitWidth(style, name, kPlDetailWidth - 0.04f);
    UiText::Draw(Vec2{min.x + 0.02f, min.y}, Vec2{max.x - 0.02f, max.y}, style, name,
                 UiText::kMiddleCentre | UiText::kSingleLine);
}

void PlDrawDetail(const char* name, f32 alpha) {
    if (!(Game::flags & Game::kFlagRaceRunning)) {
        PlDrawDetailWindow(name, alpha);
        return;
    }
    // Ending the batch first lets shapes already queued go out under the race's transform.
    Ui2D::End();
    // A copy, not a reference, as the next SetWorldMatrix replaces the current transform.
    const Matrix44 world = Render::GetTransforms().world;
    const f32 scale = Render::shaderValues.worldScale;
    Render::SetWorldMatrix(Matrix44::identity, 1.0f);
    PlDrawDetailWindow(name, alpha);
    // The window's own batch must end while the identity matrix is still set; restoring first
    // would draw it with the race's transform.
    Ui2D::End();
    Render::SetWorldMatrix(world, scale);
}

// Any answer but 0 leaves the pop-up open. The player is looked up by id, since it may have left
// while the question was up, and the host test is repeated for the same reason. The mark is set on
// the player, so it concerns the whole machine and not just the rider whose name was shown. After
// a yes the pop-up closes even if the player was no longer found.
void PlOnRemoveAnswer(ScreenParams* params, i32 answer) {
    if (answer != 0) return;
    const u16 id = u16(params ? params->words[4] : 0);
    NetGameSession* s = Net::Program().current;
    NetPlayer* p = s ? s->session.FindPlayer(id) : nullptr;
    if (p && s->session.isHost) {
        p->removalRequested = 1;
        p->removalKind = 0;
        Log::Printf("Players: player %d marked for removal\n", i32(id));
    }
    ScreenStack::Back(kPlPageLayer);
}

}  // namespace

namespace PlayerList {

// Gives the riders of other machines that are neither new nor gone, leaving out riders whose flag
// is set, and stops at kMaxEntries. The entries point into the session, so they hold good only
// while its players stay as they are; the copied key is what may be kept for longer.
i32 Entries(const NetSession* s, Entry* out) {
    if (!s || !s->active) return 0;
    i32 n = 0;
    for (int i = 0; i < s->playerCount && n < kMaxEntries; ++i) {
        NetPlayer* p = s->players[i];
        if (p == s->local || p->state == 0 || p->state == NetPlayer::kStateLeft) continue;
        for (int r = 0; r < p->riderCount && r < NetMsg::kMaxRiders && n < kMaxEntries; ++r) {
            if (p->riders[r].flag) continue;
            Entry& e = out[n++];
            e.key[0] = p->riders[r].key[0];
            e.key[1] = p->riders[r].key[1];
            e.rider = &p->riders[r];
            e.player = p;
        }
    }
    return n;
}

// Both words of the key must match. Gives -1 when the rider is no longer listed.
i32 Find(const Entry* entries, i32 count, const u32 key[2]) {
    for (i32 i = 0; i < count; ++i)
        if (entries[i].key[0] == key[0] && entries[i].key[1] == key[1]) return i;
    return -1;
}

// Closing is offered to everyone, so the result is 1 or 2 and the pop-up has at least one row.
// Removal comes first when present, which makes it the row selected on opening.
i32 Actions(bool host, bool hasMachine, i32* out) {
    i32 n = 0;
    if (host && hasMachine) out[n++] = kActionRemove;
    out[n++] = kActionClose;
    return n;
}

void DrawDetail(const char* name, f32 alpha) { PlDrawDetail(name, alpha); }

// While one of the two screens replaces the other in a race, both are drawn and both would draw
// the detail window. The list then leaves it to the pop-up. Outside a race this is false and the
// list draws its own as well.
bool ListLeavesDetail(bool raceRunning, const Screen* shown, const Screen* closing) {
    auto ours = [](const Screen* screen) {
        return screen && (screen == PlayerListScreen::instance || screen == PlayerActionsScreen::instance);
    };
    return raceRunning && ours(shown) && ours(closing);
}

void Open() {
    if (!PlayerListScreen::instance) return;
    ScreenParams params;
    params.SetPointer(MenuScreen::kTitle, const_cast<char*>(Text::Lookup(TextIds::Lobby::kPlayersTitle)));
    params.SetPointer(MenuScreen::kItems, PlayerListScreen::instance->items);
    Log::Printf("Players: list shown\n");
    ScreenStack::ShowScreen(PlayerListScreen::instance, nullptr, params, -1, kPlPageLayer, true);
}

// The static screens are built on the first call, and only then do their constructors set the
// instances. The assignments make later calls work too, when other screens may have taken the
// instances over.
void UseRaceScreens() {
    static PlayerListScreen list("Players");
    static PlayerActionsScreen actions("Network Player");
    PlayerListScreen::instance = &list;
    PlayerActionsScreen::instance = &actions;
}

}  // namespace PlayerList

// ---------------------------------------------------------------------------
// The list.

PlayerListScreen* PlayerListScreen::instance = nullptr;

// Cleared only if it still points here, because a screen built later may have replaced this one.
PlayerListScreen::~PlayerListScreen() {
    if (instance == this) instance = nullptr;
}

PlayerListScreen::PlayerListScreen(const char* name) : MenuScreen(name) {
    InitFading();
    instance = this;
}

// The items point straight at the names inside the session's riders, so they must be rebuilt
// before use once players may have changed.
void PlayerListScreen::Rebuild(ScreenParams& params) {
    count = PlayerList::Entries(PlCurrentSession(), entries);
    for (i32 i = 0; i < count; ++i)
        items[i] = {UiMenuFlag::kString, reinterpret_cast<std::uintptr_t>(entries[i].rider->name), 0};
    items[count] = {};
    params.SetPointer(kItems, items);
}

void PlayerListScreen::Enter(ScreenParams& params) {
    Rebuild(params);
    params.SetInt(kSelection, 0);
    params.SetFloat(kScroll, 0.0f);
    // An empty list shows its message at full strength from the start instead of fading it in.
    fade = count == 0 ? 1.0f : 0.0f;
}

void PlayerListScreen::Tick(ScreenParams& params) {
    Rebuild(params);
    if (count > 0) {
        // Keeps the selection on a row when the list shrinks: with row 4 selected and 3 riders
        // left it moves to row 2.
        if (params.Int(kSelection) >= count) params.SetInt(kSelection, count - 1);
        Ui::ScrollMenuWords(params, kItems, kSelection, kScroll);
        fade = fade - kPlFadeStep > 0.0f ? fade - kPlFadeStep : 0.0f;
    } else {
        fade = fade + kPlFadeStep < 1.0f ? fade + kPlFadeStep : 1.0f;
    }
}

i32 PlayerListScreen::Input(ScreenParams& params, u32 event) {
    Rebuild(params);
    i32 selection = params.Int(kSelection);
    // Follows the highlighted rider when rows shift. If it was on row 3 and the rider on row 1
    // leaves, it is found on row 2, and selection and scroll both jump there. If the rider itself
    // is gone, the row number stays and the rider now on that row becomes the chosen one below.
    if (hasChosen) {
        const i32 at = PlayerList::Find(entries, count, chosen);
        if (at >= 0 && at != selection) {
            selection = at;
            params.SetFloat(kScroll, f32(at));
        }
    }
    if (count > 0) {
        // Up and down wrap round the list.
        const f32 scroll = params.Float(kScroll);
        // Wrapping waits until the scroll has settled within 0.01 of the end row, so a press while
        // the list is still moving does not jump. With 5 riders, up on row 0 at scroll 0 gives row
        // 4, and down on row 4 at scroll 4 gives row 0.
        if ((event & ScreenEvent::kUp) && selection == 0 && std::fabs(scroll) < 0.01f) {
            selection = count - 1;
        } else if ((event & ScreenEvent::kDown) && selection == count - 1 && std::fabs(scroll - f32(selection)) < 0.01f) {
            selection = 0;
        } else {
            UiMenu::HandleInput(items, selection, scroll, event, false);
        }
        params.SetInt(kSelection, selection);
        if (selection >= 0 && selection < count) {
            chosen[0] = entries[selection].key[0];
            chosen[1] = entries[selection].key[1];
            hasChosen = true;
        }
    }
    if ((event & ScreenEvent::kConfirm) && count > 0 && PlayerActionsScreen::instance) {
        // The pop-up gets the key before it is shown, because its Describe finds the rider by it.
        // The title is left out here, as the pop-up's Enter sets it.
        PlayerActionsScreen::instance->key[0] = chosen[0];
        PlayerActionsScreen::instance->key[1] = chosen[1];
        ScreenParams popup;
        popup.SetPointer(kItems, PlayerActionsScreen::instance->items);
        ScreenStack::ShowScreen(PlayerActionsScreen::instance, nullptr, popup, -1, kPlPageLayer, true);
        return 0;
    }
    if (event & ScreenEvent::kBack) {
        ScreenStack::Back(kPlPageLayer);
        return ScreenResult::kBack;
    }
    return ScreenResult::kNotHandled;
}

void PlayerListScreen::Draw(ScreenParams& params, f32 transition, bool isTop) {
    const f32 alpha = 1.0f - std::fabs(transition);
    if (count > 0) {
        const i32 selection = params.Int(kSelection);
        const ScreenInstance* shown = ScreenStack::Active(kPlPageLayer);
        const ScreenInstance* closing = ScreenStack::Closing(kPlPageLayer);
        const bool leave = PlayerList::ListLeavesDetail((Game::flags & Game::kFlagRaceRunning) != 0,
                                                        shown ? shown->screen : nullptr,
                                                        closing ? closing->screen : nullptr);
        if (!leave && selection >= 0 && selection < count) {
            PlDrawDetail(entries[selection].rider->name, alpha > 0 ? alpha : 0);
        }
        MenuScreen::Draw(params, transition, isTop);
        return;
    }
    Ui::DrawFadeBox(params.Pointer<const char>(kTitle), transition);
    if (fade <= 0.0f) return;
    // The transition and the message's fade multiply: fully open with the fade at 0.5, the box's
    // 170 becomes 85.
    const f32 a = (alpha > 0 ? alpha : 0) * fade;
    const Vec2 min{UiSafeArea::Left(false) + g_plXGap.Get(), UiSafeArea::Top() + g_plSafeYGap.Get()};
    const Vec2 max{UiSafeArea::Right(false) - g_plXGap.Get(), UiSafeArea::Bottom() - g_plSafeYGap.Get()};
    UiRect::Draw(min, max, Colour{0, 0, 0, u8(170.0f * a)}, 0);
    UiText::Draw(Vec2{min.x + 0.02f, min.y + 0.02f}, Vec2{max.x - 0.02f, max.y - 0.02f},
                 TextStyle::Sized(g_plTextFontSize.Get(), Colour{255, 255, 255, u8(255.0f * a)}),
                 Text::Lookup(TextIds::Lobby::kPlayersEmpty), UiText::kWrap | UiText::kMiddleCentre);
    // MenuScreen::Draw is not called for an empty list, so the Back prompt is added here, and only
    // while this screen is on top.
    if (!isTop) return;
    ButtonPrompts::AddAt(0.0f);
    ButtonPrompts::Add(Text::Lookup(TextIds::kPromptBack), 'B', 0.0f);
    ButtonPrompts::Draw();
}

// ---------------------------------------------------------------------------
// The actions pop-up.

PlayerActionsScreen* PlayerActionsScreen::instance = nullptr;

PlayerActionsScreen::~PlayerActionsScreen() {
    if (instance == this) instance = nullptr;
}

PlayerActionsScreen::PlayerActionsScreen(const char* name) : MenuScreen(name) {
    InitFading();
    instance = this;
}

// Finds the rider by key in a fresh list and builds the actions to match. When the rider is gone
// it clears the stored entry and empties the menu, so no old pointer into the session is kept, and
// returns false. It runs before each use of rider in Tick and Input.
bool PlayerActionsScreen::Describe() {
    PlayerList::Entry all[PlayerList::kMaxEntries];
    const i32 n = PlayerList::Entries(PlCurrentSession(), all);
    const i32 at = PlayerList::Find(all, n, key);
    actionCount = 0;
    if (at < 0) {
        rider = PlayerList::Entry();
        items[0] = {};
        return false;
    }
    rider = all[at];
    const NetSession* s = PlCurrentSession();
    actionCount = PlayerList::Actions(s && s->isHost, rider.player != nullptr, actions);
    for (i32 i = 0; i < actionCount; ++i) {
        items[i] = {UiMenuFlag::kTextId,
                    actions[i] == PlayerList::kActionRemove ? TextIds::Lobby::kActionRemove : TextIds::Lobby::kActionClose,
                    0};
    }
    items[actionCount] = {};
    return true;
}

void PlayerActionsScreen::Enter(ScreenParams& params) {
    name[0] = 0;
    Describe();
    // The title may be asked for when the rider has already left, hence the empty text.
    params.SetPointer(kTitle, const_cast<char*>(rider.rider ? rider.rider->name : ""));
    params.SetPointer(kItems, items);
    params.SetInt(kSelection, 0);
    params.SetFloat(kScroll, 0.0f);
}

void PlayerActionsScreen::Tick(ScreenParams& params) {
    Describe();
    // The menu can shrink from two rows to one if this machine stops being host. With no actions
    // at all the selection is left alone.
    if (params.Int(kSelection) >= actionCount && actionCount > 0) params.SetInt(kSelection, actionCount - 1);
    Ui::ScrollMenuWords(params, kItems, kSelection, kScroll);
}

i32 PlayerActionsScreen::Input(ScreenParams& params, u32 event) {
    // The pop-up of a rider who has left closes on the next event, whatever that event is, and the
    // event does nothing else.
    if (!Describe()) {
        Log::Printf("Players: the rider has left; the actions close\n");
        ScreenStack::Back(kPlPageLayer);
        return ScreenResult::kBack;
    }
    i32 selection = params.Int(kSelection);
    if (UiMenu::HandleInput(items, selection, params.Float(kScroll), event, false)) params.SetInt(kSelection, selection);
    if (event & ScreenEvent::kBack) {
        ScreenStack::Back(kPlPageLayer);
        return ScreenResult::kBack;
    }
    if (!(event & ScreenEvent::kConfirm) || selection < 0 || selection >= actionCount) return ScreenResult::kNotHandled;
    if (actions[selection] == PlayerList::kActionRemove) {
        // The name is copied into this screen before the question is built from it, so the
        // question does not rely on the rider's entry in the session.
        Str::CopyN(name, rider.rider->name, sizeof name);
        Format::Sprintf(g_plQuestion, sizeof g_plQuestion, "%(%s)s", name, Text::Lookup(TextIds::Lobby::kRemoveQuestion));
        ScreenStack::AlertText text;
        text.format = g_plQuestion;
        ScreenStack::AlertMenu menu;
        menu.items = g_plYesNo;
        menu.flags = ScreenStack::kAlertBackAllowed;  // back answers no
        Log::Printf("Players: asked to remove %s\n", NetText::Escaped(name).text);
        // The player's id goes with the question instead of a pointer, so the answer can check
        // that the player is still there.
        ScreenStack::ShowAlert(text, menu, PlOnRemoveAnswer, ScreenStack::kDefaultLayer, -1, rider.player->id, 0);
        return 0;
    }
    // The remaining action is kActionClose, which ends the pop-up as Back does.
    ScreenStack::Back(kPlPageLayer);
    return 0;
}

void PlayerActionsScreen::Draw(ScreenParams& params, f32 transition, bool isTop) {
    const f32 alpha = 1.0f - std::fabs(transition);
    if (rider.rider) PlDrawDetail(rider.rider->name, alpha > 0 ? alpha : 0);
    MenuScreen::Draw(params, transition, isTop);
}
