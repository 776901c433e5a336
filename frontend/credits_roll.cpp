/*
 * Rolls the credits texts up between the two bars, with its own music and a line that opens the
 * rewards list. Enter places the roll at the bottom bar, Tick and held buttons move scroll, and
 * Draw lays the whole text out from scroll each frame. Draw also decides whether the roll has
 * finished and whether the secret line is in view, and Input acts on those two flags, so it works
 * with the result of the last drawn frame. Leave gives the menu its music and fade level back.
 */
#include "frontend/credits_roll.h"

#include <cmath>
#include <cstring>

#include "career/player_profiles.h"
#include "core/input/pads.h"
#include "core/shell/log.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"
#include "core/tweak/tweak_var.h"
#include "frontend/frontend_screens.h"
#include "frontend/frontend_state.h"
#include "frontend/locked_rewards_screen.h"
#include "frontend/sign_on_flow.h"
#include "sound/sound_stream.h"
#include "ui/bars.h"
#include "ui/button_prompts.h"
#include "ui/draw_2d.h"
#include "ui/menu_screen.h"
#include "ui/screen_stack.h"
#include "ui/text_draw.h"
#include "ui/text_style.h"

namespace CreditsLayout {

// Splits one text into one or two styled lines that point into it without terminators, so length
// must be respected. The slash is tested first: "Ann/Design" gives 3 characters at 24 points and 6
// at 16. A leading dot or a final colon is dropped, so "Lead:" gives 4 characters at 32 points. A
// final semicolon is cut and sets colonEnd, on which Draw adds a colon. An empty text becomes a 48
// point gap.
i32 Parse(const char* text, Line out[2]) {
    out[0] = Line{};
    out[1] = Line{};
    if (!text || !text[0]) {
        out[0].points = 48.0f;
        return 1;
    }
    const u32 n = u32(std::strlen(text));
    if (const char* slash = std::strchr(text, '/')) {
        out[0] = Line{text, u32(slash - text), 24.0f, 0.005f, false};
        out[1] = Line{slash + 1, u32(n - (slash + 1 - text)), 16.0f, 0.0333f, false};
        return 2;
    }
    if (text[0] == '.') {
        out[0] = Line{text + 1, n - 1, 14.0f, 0.0125f, false};
    } else if (text[n - 1] == ':') {
        out[0] = Line{text, n - 1, 32.0f, 0.0333f, false};
    } else if (text[n - 1] == ';') {
        out[0] = Line{text, n - 1, 18.0f, 0.02f, true};
    } else {
        out[0] = Line{text, n, 18.0f, 0.02f, false};
    }
    return 1;
}

bool HasSecretGlyph(const char* text) {
    // U+0741 in UTF-8.
    return text && std::strstr(text, "\xDD\x81") != nullptr;
}

bool InBand(f32 top, f32 height, f32 bandTop, f32 bandBottom) { return top >= bandTop && top + height <= bandBottom; }

// Fades a line out over the last half of its height before the band's top. With height 0.04, a top
// 0.01 below the band's top gives 0.5, and 0.02 or more gives 1. The height test avoids a division
// by zero.
f32 Alpha(f32 top, f32 height, f32 bandTop) {
    if (height <= 0.0f) return 1.0f;
    const f32 a = 2.0f * (top - bandTop) / height;
    return a < 0.0f ? 0.0f : a > 1.0f ? 1.0f : a;
}

}  // namespace CreditsLayout

namespace {

constexpr u32 kCrMusicKind = 1;
// Both speeds are amounts per call rather than per second, so the pace follows the frame rate.
constexpr f32 kCrRollSpeed = 0.001f;
constexpr f32 kCrHeldSpeed = 0.0075f;
constexpr i32 kCrPageLayer = 1;

u32 CrPadButtons(i32 player) {
    const Pad* pad = Pads::Get(player);
    return pad ? pad->state.buttons : 0u;
}

// The rewards list of the one player signed on.
void CrShowLockedRewards() { LockedRewardsScreen::Show(PlayerProfiles::activeCount > 0 ? PlayerProfiles::active[0] : 0); }

// After the confirmation: the list, whose back leads to the roll (not to
// the confirmation, which has done its work).
void CrShowConfirmedRewards() {
    const Screen* signOn = FrontendScreens::Get(FrontendScreens::kSignOn);
    CrShowLockedRewards();
    // The history is checked after the list has been shown, and an entry is removed just when it
    // is the sign-on screen, so any other page stays reachable by back.
    if (signOn && ScreenStack::PeekHistory(kCrPageLayer) == signOn) {
        ScreenInstance confirmation;
        ScreenStack::PopHistory(&confirmation, kCrPageLayer);
    }
}

// One player: the rewards list; several first confirm, on the sign-on
// screen, the one player it is for.
void CrOpenMiniGames() {
    // With nobody signed on this also goes through the confirmation, which CrShowLockedRewards
    // relies on less with its fallback to player 0.
    if (PlayerProfiles::activeCount == 1) {
        CrShowLockedRewards();
        return;
    }
    SignOnFlow::ShowConfirm(CrShowConfirmedRewards, PlayerProfiles::kSignOnOnePlayer);
}

bool CrPopupShown() {
    for (i32 layer = 3; layer < ScreenStack::kLayers; ++layer) {
        if (ScreenStack::Active(layer)) return true;
    }
    return false;
}

}  // namespace

u32 (*CreditsRoll::heldButtons)(i32 player) = CrPadButtons;
void (*CreditsRoll::openSecret)() = CrOpenMiniGames;

CreditsRoll::CreditsRoll() : FadingScreen("CreditsRoll", 1, 3) { InitFading(); }

void CreditsRoll::Enter(ScreenParams&) {
    scroll = UiBars::bottomBarYTop.Get();
    playingMusic = 1;
    // A roll that ran to its end leaves this set, and Input would close the reopened screen at
    // once.
    finished = 0;
    secretVisible = 0;
    SoundStream::Play("credits", kCrMusicKind, 1, 0);
}

void CreditsRoll::Leave(ScreenParams&) {
    // Exit calls Leave too, so the flag makes the second call do nothing and the menu music is not
    // started twice.
    if (!playingMusic) return;
    Frontend::PlayMenuMusic();
    Frontend::fadeLevel = 1.0f;
    playingMusic = 0;
}

void CreditsRoll::Exit(ScreenParams& params) { Leave(params); }

void CreditsRoll::Tick(ScreenParams&) {
    // An open pop-up halts the roll's own movement.
    if (CrPopupShown()) return;
    const f32 bottom = UiBars::bottomBarYTop.Get();
    // Holding up can push the start of the roll below the bottom bar; it is brought back here
    // before the step.
    if (scroll > bottom) scroll = bottom;
    scroll -= kCrRollSpeed;
}

i32 CreditsRoll::Input(ScreenParams&, u32 event) {
    if (finished || (event & ScreenEvent::kBack)) {
        ScreenStack::Back(kCrPageLayer);
        return ScreenResult::kNotHandled;
    }
    if (secretVisible && (event & ScreenEvent::kConfirm)) {
        Frontend::miniGamesUnlocked.Set(true);
        Log::Printf("Frontend: debugcheat/minigames_unlocked = on\n");
        openSecret();
        return ScreenResult::kNotHandled;
    }
    for (i32 i = 0; i < PlayerProfiles::activeCount; ++i) {
        const u32 held = heldButtons(PlayerProfiles::active[i]);
        if (held & PadButton::kDown) scroll -= kCrHeldSpeed;
        // The roll speed is added to cancel the step Tick takes: up moves the text down by a net
        // 0.0075 a frame, while down moves it up by 0.0085. Several players holding a button add
        // up.
        if (held & PadButton::kUp) scroll += kCrRollSpeed + kCrHeldSpeed;
    }
    return ScreenResult::kNotHandled;
}

void CreditsRoll::Draw(ScreenParams&, f32 transition, bool isTop) {
    Ui::DrawFadeBox(Text::Lookup(TextIds::Fe::kCredits), transition);
    const f32 bandTop = UiBars::topBarYBottom.Get() + 0.01f;
    const f32 bandBottom = UiBars::bottomBarYTop.Get() - 0.01f;
    // Kept so that the log line is written when the secret line comes into view and not on each
    // frame it stays there.
    const u8 secretBefore = secretVisible;
    secretVisible = 0;
    const f32 saved = Ui2D::alphaFactor;
    const f32 page = 1.0f - std::fabs(transition);
    f32 y = scroll;
    f32 lastAlpha = 1.0f;
    // The bottom of the last line that has a text: the gaps after it are
    // no more to come.
    f32 textBottom = -1.0f;
    for (i32 id = CreditsLayout::kFirstText; id < CreditsLayout::kEndText; ++id) {
        const char* text = Text::Lookup(TextId(id));
        CreditsLayout::Line lines[2];
        const i32 count = CreditsLayout::Parse(text, lines);
        const bool secret = CreditsLayout::HasSecretGlyph(text);
        for (i32 k = 0; k < count; ++k) {
            const CreditsLayout::Line& line = lines[k];
            const TextStyle style = TextStyle::Sized(line.points, Colours::white);
            const f32 height = TextStyle::LineHeight(style);
            lastAlpha = CreditsLayout::Alpha(y, height, bandTop);
            // Any part in the band shows (clipped to it) and keeps the roll
            // going; the secret line counts only wholly inside.
            if (y < bandBottom && y + height > bandTop) {
                if (secret && CreditsLayout::InBand(y, height, bandTop, bandBottom)) secretVisible = 1;
                if (line.text && line.length > 0) {
                    char shown[256];
                    // The text is cut to 255 bytes. The colon needs one more place before the
                    // terminator, so it is added up to 254.
                    const u32 n = line.length < sizeof shown - 1 ? line.length : u32(sizeof shown - 1);
                    std::memcpy(shown, line.text, n);
                    shown[n] = 0;
                    if (line.colonEnd && n < sizeof shown - 1) {
                        shown[n] = ':';
                        shown[n + 1] = 0;
                    }
                    Ui2D::alphaFactor = saved * (page > 0.0f ? page : 0.0f) * lastAlpha;
                    UiText::DrawLineClipped(Vec2{0.5f, y}, style, shown, Vec2{-1.0f, bandTop},
                                            Vec2{2.0f, bandBottom}, UiText::kTopCentre);
                }
            }
            // Lines outside the band count too, so text still waiting below keeps the roll from
            // finishing. If no line had a text, the starting -1 would end the roll at once.
            if (line.text && line.length > 0) textBottom = y + height;
            y += height + line.spacing;
        }
    }
    Ui2D::alphaFactor = saved;
    // Finished once every line with a text has gone over the top (empty
    // lines after the last one hold no page back); lines still below the
    // band (held up at the start) are yet to come.
    finished = textBottom <= bandTop ? 1 : 0;
    if (secretVisible && !secretBefore) Log::Printf("Frontend: credits secret line in view\n");
    // After the loop lastAlpha is that of the final line, so the level stays at 1 until that line
    // nears the top and then falls to 0 with it.
    if (isTop) Frontend::fadeLevel = lastAlpha;
    ButtonPrompts::AddAt(0.0f);
    ButtonPrompts::Add(Text::Lookup(TextIds::kPromptScroll), 'u', 0.0f);
    ButtonPrompts::Add(Text::Lookup(TextIds::kPromptBack), 'B', 0.0f);
    ButtonPrompts::Draw();
}
