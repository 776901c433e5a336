/*
 * Edits a rider on a private copy, the draft, beside a model that turns as the copy changes. Enter
 * fills the draft from the caller's parameters, Input opens pop-ups that change the same draft
 * through CreateRider::current, and Tick calls Refresh, which rewrites the menu texts and updates
 * the model when the draft differs from what was last shown. The caller's records stay untouched
 * until WriteBack runs, on accept for a new rider or on back when editing. The question about
 * abandoning a new rider answers through a static callback, which sets a flag for a later Input
 * call to act on.
 */
#include "frontend/screens/create_rider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "career/nationalities.h"
#include "career/player_profile.h"
#include "career/rider_styles.h"
#include "core/shell/log.h"
#include "core/text/format.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "frontend/frontend_models.h"
#include "ui/alert_screen.h"
#include "ui/bars.h"
#include "ui/button_prompts.h"
#include "ui/draw_2d.h"
#include "ui/menu_drawer.h"
#include "ui/menu_screen.h"
#include "ui/safe_area.h"
#include "ui/screen_stack.h"
#include "ui/shapes.h"
#include "ui/text_draw.h"
#include "ui/text_style.h"
#include "ui/ui_services.h"
#include "ui/video_player.h"

namespace create_rider {

// The model stands right of the menu.
constexpr f32 kCreateRiderViewLeft = 0.45f;
constexpr f32 kCreateRiderAngle = 1.53f;
constexpr f32 kCreateRiderSpin = 0.1f;
constexpr f32 kCreateRiderPoints = 16.0f;

const char* RiderText(TextId id) { return Text::Lookup(id); }

}  // namespace create_rider

using namespace create_rider;

// Enter sets this. The pop-ups and the static alert answer get no screen object, so they reach the
// draft and the flags through it.
CreateRider* CreateRider::current = nullptr;

// Each menu item holds the address of its line buffer, so Refresh can rewrite the texts without
// touching the items. A copied or moved screen would have items pointing at the old object's
// buffers.
CreateRider::CreateRider(const char* name) : FadingScreen(name, 1, 3) {
    InitFading();
    for (i32 i = 0; i < kLineCount; ++i) {
        items[i] = UiMenuItem{UiMenuFlag::kString, reinterpret_cast<std::uintptr_t>(lineTexts[i]), 0};
    }
    // The empty item ends the list, since the menu calls get no length; the array has one extra
    // place for it.
    items[kLineCount] = UiMenuItem{};
    rider.Bind(&draft);
}

void CreateRider::Enter(ScreenParams& params) {
    current = this;
    // Cleared first so that a call without any source starts from default values and not from the
    // rider edited last time.
    draft = Season{};
    const auto* source = params.Pointer<const PlayerRider>(kRider);
    const auto* statsOut = params.Pointer<const RiderStats>(kStatsOut);
    const auto* recordOut = params.Pointer<const PlayerRiderRecord>(kRecordOut);
    // The output pair is the first choice, and only when both pointers are set. With one of them
    // missing, the bound rider is used instead.
    if (statsOut && recordOut) {
        draft.stats = *statsOut;
        draft.rider = *recordOut;
    } else if (source && source->Bound()) {
        draft.stats = source->Bound()->stats;
        draft.rider = source->Bound()->rider;
    }
    draft.free = 0;
    rider.Bind(&draft);
    newRider = params.Int(kNewRider) != 0;
    abandon = false;
    // Set on each entry because the same screen object serves both modes, and an earlier visit may
    // have left the other setting.
    items[kAccept].flags = UiMenuFlag::kString | (newRider ? 0u : UiMenuFlag::kUnselectable);
    selected = newRider ? kAccept : kName;
    scroll = f32(selected);
    turntable.Init(kCreateRiderAngle, 0.0f);
    turntable.spinSpeed = kCreateRiderSpin;
    // Makes the Refresh below show the model even if this draft equals the one shown on the last
    // visit.
    shown = false;
    time = 0;
    Refresh();
    Log::Printf("Frontend: create rider (%s)\n", newRider ? "new" : "edit");
}

// Start and Leave are a pair: a pause without the matching resume would leave the video stopped
// after the screen has gone.
void CreateRider::Start(ScreenParams&) { VideoPlayer::Pause(); }

void CreateRider::Leave(ScreenParams&) { VideoPlayer::Resume(); }

void CreateRider::LineText(i32 line, char* out, size_t size) const {
    const PlayerRiderRecord& r = draft.rider;
    switch (line) {
    case kAccept: Format::Sprintf(out, size, "%s", RiderText(TextIds::Rider::kAccept)); break;
    case kName: Format::Sprintf(out, size, "%s: %s", RiderText(TextIds::Rider::kName), r.name); break;
    case kNickname: Format::Sprintf(out, size, "%s: %s", RiderText(TextIds::Rider::kNickname), r.nickname); break;
    case kNumberKey:
    case kInitialsKey: {
        const RiderKey& key = line == kNumberKey ? r.number : r.initials;
        Format::Sprintf(out, size, "%s: %s",
                        RiderText(line == kNumberKey ? TextIds::Rider::kNumberKey : TextIds::Rider::kInitialsKey),
                        RiderStyles::StyleName(i32(key.style)));
        break;
    }
    case kLivery: Format::Sprintf(out, size, "%s", RiderText(TextIds::Rider::kLivery)); break;
    case kInitials: {
        char code[4] = {};
        // Unset letters are zero bytes, which would end the text early. As spaces they keep their
        // place, so 'A', 0, 'B' shows as "A B".
        for (i32 i = 0; i < 3; ++i) code[i] = r.initials.code[i] ? r.initials.code[i] : ' ';
        Format::Sprintf(out, size, "%s: %s", RiderText(TextIds::Rider::kInitials), code);
        break;
    }
    case kNumber:
        // Two digits at least, so number 7 reads 07, as in the number pop-up.
        Format::Sprintf(out, size, "%s: %02d", RiderText(TextIds::Rider::kNumber), int(draft.stats.number));
        break;
    case kNationality:
        Format::Sprintf(out, size, "%s: %s", RiderText(TextIds::Rider::kNationality),
                        Nationalities::Get(draft.stats.nationality).name);
        break;
    default:
        // With a size of zero there is no room even for the end of the string.
        if (size > 0) out[0] = '\0';
        break;
    }
}

void CreateRider::Refresh() {
    for (i32 i = 0; i < kLineCount; ++i) LineText(i, lineTexts[i], sizeof lineTexts[i]);
    // Refresh runs on each tick, so the model is only updated on a real difference. The flag is
    // tested first because the two stored copies mean nothing until something has been shown.
    if (!shown || !(shownRecord == draft.rider) || !(shownStats == draft.stats)) {
        shownRecord = draft.rider;
        shownStats = draft.stats;
        shown = true;
        FrontendModels::ShowRider(&rider);
    }
}

void CreateRider::WriteBack(const ScreenParams& params) const {
    auto* statsOut = params.Pointer<RiderStats>(kStatsOut);
    auto* recordOut = params.Pointer<PlayerRiderRecord>(kRecordOut);
    if (statsOut) *statsOut = draft.stats;
    if (recordOut) {
        // The assignment below replaces the whole record, so the identity has to be read before it
        // and put back after it.
        const i32 identity = recordOut->identity;
        *recordOut = draft.rider;
        recordOut->identity = identity;
    }
}

void CreateRider::Tick(ScreenParams&) {
    UiMenu::UpdateScroll(items, selected, scroll);
    turntable.Input(-1);
    turntable.Update();
    FrontendRiderAnim::Tick();
    // Pop-ups change the draft without telling this screen; comparing here on each tick is how
    // their edits reach the lines and the model.
    Refresh();
}

// The answer arrives outside Input and cannot return a screen result itself, so it only leaves a
// flag. Answer 0 is the first item, yes.
void CreateRider::OnAbandonAnswer(ScreenParams*, i32 answer) {
    if (answer == 0 && current) current->abandon = true;
}

i32 CreateRider::Input(ScreenParams& params, u32 event) {
    ++time;
    // A pending abandon comes before the menu, and the event of this call is dropped. Nothing is
    // written back on this path.
    if (abandon) {
        abandon = false;
        Log::Printf("Frontend: new rider abandoned\n");
        return ScreenResult::kBack;
    }
    // The move is handled before confirm is tested, so a confirm acts on the line selected after
    // the move.
    UiMenu::HandleInput(items, selected, scroll, event, false);
    if (event & ScreenEvent::kConfirm) {
        ScreenParams p;
        switch (selected) {
        case kAccept:
            if (!newRider) break;
            WriteBack(params);
            UiCue::Play(UiCue::kSelect);
            Log::Printf("Frontend: rider accepted\n");
            return 0;
        case kName:
        case kNickname:
            p.SetPointer(CreateRiderPopups::TextWindow::kTitle,
                         RiderText(selected == kName ? TextIds::Rider::kNameTitle : TextIds::Rider::kNicknameTitle));
            p.SetInt(CreateRiderPopups::TextWindow::kTarget,
                     selected == kName ? CreateRiderPopups::TextWindow::kName : CreateRiderPopups::TextWindow::kNickname);
            // Name and nickname are both compared with the profile's name, and a match sets the
            // replace word to 1.
            if (const auto* profile = params.Pointer<const PlayerProfile>(kProfile)) {
                const char* field = selected == kName ? draft.rider.name : draft.rider.nickname;
                p.SetInt(CreateRiderPopups::TextWindow::kReplace,
                         std::strncmp(field, profile->record.name, sizeof draft.rider.name) == 0 ? 1 : 0);
            }
            ScreenStack::ShowScreen(&textWindow, nullptr, p, -1, ScreenStack::kDefaultLayer, false);
            break;
        case kNumberKey:
        case kInitialsKey:
            // Word 0 picks the key: 1 for the number, 0 for the initials. StyleBox::KeyOf reads it
            // the same way.
            p.SetInt(0, selected == kNumberKey ? 1 : 0);
            ScreenStack::ShowScreen(&styleBox, nullptr, p, -1, ScreenStack::kDefaultLayer, false);
            break;
        case kLivery: ScreenStack::ShowScreen(&livery, nullptr, p, -1, ScreenStack::kDefaultLayer, false); break;
        case kInitials: ScreenStack::ShowScreen(&initials, nullptr, p, -1, ScreenStack::kDefaultLayer, false); break;
        case kNumber: ScreenStack::ShowScreen(&number, nullptr, p, -1, ScreenStack::kDefaultLayer, false); break;
        case kNationality:
            ScreenStack::ShowScreen(&nationality, nullptr, p, -1, ScreenStack::kDefaultLayer, false);
            break;
        default: break;
        }
        if (selected != kAccept) {
            UiCue::Play(UiCue::kSelect);
            Log::Printf("Frontend: create rider line %d\n", int(selected));
        }
    } else if (event & ScreenEvent::kBack) {
        // When editing, back is the way to save, so it writes the draft out without a question.
        if (!newRider) {
            WriteBack(params);
            return ScreenResult::kBack;
        }
        UiCue::Play(UiCue::kSelect);
        // The menu gets only a pointer to this list, and the alert is still open after Input
        // returns, so the list must be static.
        static const UiMenuItem answers[] = {
            {UiMenuFlag::kTextId, TextIds::kYes, 0}, {UiMenuFlag::kTextId, TextIds::kNo, 0}, {}};
        ScreenStack::AlertText t;
        t.format = RiderText(TextIds::Rider::kAbandon);
        ScreenStack::AlertMenu menu;
        menu.items = answers;
        menu.flags = ScreenStack::kAlertBackAllowed | 1u;  // "no" first; back answers no
        ScreenStack::ShowAlert(t, menu, OnAbandonAnswer, 3, -1, 0, 0);
    }
    return ScreenResult::kNotHandled;
}

void CreateRider::DrawPrompts() const {
    const ScreenInstance* top3 = ScreenStack::Active(3);
    const ScreenInstance* top4 = ScreenStack::Active(4);
    const Screen* on3 = top3 ? top3->screen : nullptr;
    const Screen* on4 = top4 ? top4->screen : nullptr;
    const bool own3 = on3 == &textWindow || on3 == &nationality || on3 == &number || on3 == &styleBox ||
                      on3 == &livery || on3 == &initials;
    const bool own4 = on4 == &colourGrid || on4 == &styleList;
    // Draws for the bare screen, for its own pop-up on layer 3 with nothing or its own pop-up on
    // layer 4, and for the colour grid alone on layer 4. With a foreign screen on either layer it
    // stays silent, so two sets of prompts do not mix.
    if (!((own3 && (!on4 || own4)) || (!on3 && on4 == &colourGrid) || (!on3 && !on4))) return;
    char glyph = 'u';
    if (on3 == &initials || on3 == &textWindow) {
        glyph = 'U';
    } else if (on3 == &nationality || on3 == &number) {
        glyph = 'l';
    } else if (on3 == &styleBox && on4 == &styleList) {
        glyph = 'l';
    } else if (on3 == &styleBox && on4 == &colourGrid) {
        glyph = 'U';
    }
    ButtonPrompts::AddAt(0.0f);
    ButtonPrompts::Add(RiderText(TextIds::Rider::kPromptChange), glyph, 0.0f);
    ButtonPrompts::Add(RiderText(TextIds::kPromptBack), 'B', 0.0f);
    ButtonPrompts::Add(RiderText(TextIds::kPromptSelect), 'A', 0.0f);
    // On the slot page copy and paste take the place of the turn prompt.
    if (on3 == &livery && livery.page == CreateRiderPopups::LiveryPopup::kSlots) {
        ButtonPrompts::Add(RiderText(TextIds::Rider::kPromptCopy), 'V', 0.0f);
        ButtonPrompts::Add(RiderText(TextIds::Rider::kPromptPaste), 'C', 0.0f);
    } else {
        ButtonPrompts::Add(RiderText(TextIds::Fe::kPromptTurn), 'n', 0.0f);
    }
    ButtonPrompts::Draw();
}

void CreateRider::Draw(ScreenParams&, f32 transition, bool isTop) {
    // Transition 0 is fully visible and 1 or -1 is hidden: 0.25 gives an alpha of 0.75.
    const f32 alpha = std::max(0.0f, 1.0f - std::fabs(transition));
    const f32 top = UiBars::topBarYBottom.Get(), bottom = UiBars::bottomBarDrawYTop.Get();
    if (alpha > 0.0f) {
        // The bar heights are divided by 0.75 for the view, so a y of 0.6 is passed as 0.8.
        FrontendModels::BeginView(0.0f, 0.0f, top / 0.75f, bottom / 0.75f, kCreateRiderViewLeft, 1.0f - kCreateRiderViewLeft);
        FrontendModels::DrawBikeAndRider(turntable);
        FrontendModels::EndView();
    }
    Ui::DrawFadeBox(RiderText(newRider ? TextIds::Rider::kTitleNew : TextIds::Rider::kTitleEdit), transition);

    // The factor is shared by all 2D drawing, so the fade multiplies it and the old value goes
    // back before the prompts are drawn.
    const f32 saved = Ui2D::alphaFactor;
    Ui2D::alphaFactor = saved * alpha;
    // The menu, without the accept line when editing.
    const i32 first = newRider ? 0 : 1;
    UiMenuDrawer::Sizes sizes;
    sizes.textSize = kCreateRiderPoints;
    sizes.selectedGrowth = 2.0f;
    UiMenuDrawer::Spacing spacing;
    spacing.spacing = 0.004f;
    UiMenuDrawer::Width width;
    width.minimum = 0.36f;
    width.maximum = 0.4f;
    // Without the accept line the list starts at item 1, so selection and scroll shift by the same
    // amount: the name line, 1, becomes row 0.
    UiMenuDrawer drawer(items + first, selected - first, scroll - f32(first),
                        Vec2{UiSafeArea::Left(false) + 0.03f, top + 0.04f}, UiMenuDrawer::Range{},
                        UiMenuDrawer::Rows{}, width, spacing, sizes, UiMenuDrawer::kFitText);
    drawer.Layout();
    if (transition <= 0.0f) drawer.DrawSelectionBar();
    drawer.Draw();
    Ui2D::alphaFactor = saved;
    // A pop-up on top calls DrawPrompts itself, so the test keeps the prompts from being drawn
    // twice.
    if (isTop) DrawPrompts();
}
