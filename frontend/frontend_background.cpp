/*
 * Draws the frontend's backdrop in layers, later ones over earlier ones, and eases the band's
 * brightness once a tick. Enter shows the logo screen and Leave closes it again, so the two must
 * stay paired. The transition fades the picture by darkening colours or lowering alpha, while the
 * bar heights are read from UiBars at each draw, so the layout follows the bars when they move. In
 * no-bars mode Tick turns typed characters into chat input, which DrawChatBox then shows.
 */
#include "frontend/frontend_background.h"

#include <cmath>

#include "core/input/input_history.h"
#include "core/tweak/tweak_kinds.h"
#include "frontend/chat_line.h"
#include "frontend/frontend_state.h"
#include "net/chat_box.h"
#include "frontend/frontend_screens.h"
#include "frontend/frontend_textures.h"
#include "graphics/device_vars.h"
#include "graphics/frame_notes.h"
#include "ui/bars.h"
#include "ui/draw_2d.h"
#include "ui/emblem.h"
#include "ui/screen_stack.h"
#include "ui/shapes.h"
#include "ui/sprites.h"
#include "ui/video_player.h"

namespace {

TweakFloat g_liveIconSize("ui/liveicons/liveiconsize", 0.03f, 0.0f, 0.1f);
TweakBool g_logosOn("frontend/background/logos_on", true);
TweakInt g_fadeR("frontend/background/video_fade_r", 0, 0, 255);
TweakInt g_fadeG("frontend/background/video_fade_g", 0, 0, 255);
TweakInt g_fadeB("frontend/background/video_fade_b", 5, 0, 255);
TweakInt g_fadeA("frontend/background/video_fade_a", 150, 0, 255);
TweakFloat g_fadePoint("frontend/background/video_fade_point", 0.212f, 0.0f, 1.0f);
TweakInt g_videoBrightness("frontend/background/video_brightness", 160, 0, 255);
TweakFloat g_logoX("frontend/background/velkor_logo_x", 0.68f, 0.0f, 1.0f);
TweakFloat g_logoYOffset("frontend/background/velkor_logo_y_offset", 0.067f, 0.0f, 0.2f);
TweakFloat g_logoSize("frontend/background/velkor_logo_size", 0.12f, 0.0f, 0.3f);
TweakFloat g_logoShadow("frontend/background/logo_shadow", 0.006f, 0.0f, 0.01f);
TweakFloat g_siteW("frontend/background/velkorcom/w", 0.22f, 0.0f, 1.0f);
TweakFloat g_siteH("frontend/background/velkorcom/h", 0.03f, 0.0f, 0.1f);
TweakFloat g_logo1X("frontend/background/bkgnd_logo1_x", 0.0f, 0.0f, 0.2f);
TweakFloat g_logo1Y("frontend/background/bkgnd_logo1_y", 0.0f, 0.0f, 0.2f);
TweakFloat g_logo2X("frontend/background/bkgnd_logo2_x", 0.0496f, 0.0f, 0.2f);
TweakFloat g_logo2Y("frontend/background/bkgnd_logo2_y", 0.0923f, 0.0f, 0.2f);
TweakFloat g_logo3X("frontend/background/bkgnd_logo3_x", 0.0923f, 0.0f, 0.2f);
TweakFloat g_logo3Y("frontend/background/bkgnd_logo3_y", 0.0646f, 0.0f, 0.2f);
TweakFloat g_logo2W("frontend/background/bkgnd_logo2_width", 0.2464f, 0.0f, 0.4f);
TweakFloat g_logo2H("frontend/background/bkgnd_logo2_height", 0.1783f, 0.0f, 0.4f);
TweakFloat g_logo3W("frontend/background/bkgnd_logo3_width", 0.3348f, 0.0f, 0.4f);
TweakFloat g_logo3H("frontend/background/bkgnd_logo3_height", 0.2543f, 0.0f, 0.4f);
TweakFloat g_fadeSpeed("frontend/background/video_fade_speed", 0.1f, 0.0f, 0.1f);

// Clamps before the cast, because converting a float whose whole part does not fit a u8 is
// undefined. The fraction is cut: 127.9 gives 127.
u8 Scale(f32 v) { return u8(v <= 0.0f ? 0.0f : v >= 255.0f ? 255.0f : v); }

}  // namespace

FrontendBackground::FrontendBackground()
    : Screen("FrontendBackground", 0, 0, FadeFrames(20.0f), FadeFrames(20.0f)) {}

void FrontendBackground::Enter(ScreenParams&) {
    if (Screen* logo = FrontendScreens::Get(FrontendScreens::kLogo)) {
        ScreenStack::ShowScreen(logo, nullptr, ScreenParams{}, -1, ScreenStack::kDefaultLayer, true);
    }
}

// The 2 is the logo's layer and must match the one FrontendLogoScreen passes to its constructor.
void FrontendBackground::Leave(ScreenParams&) { ScreenStack::CloseScreen(2); }

void FrontendBackground::Tick(ScreenParams&) {
    // Covers a fixed share of the remaining distance each tick, so the level slows as it nears the
    // target: with a speed of 0.1, going from 1 towards 0, it runs 0.9, 0.81, 0.729.
    videoLevel += (videoLevelTarget - videoLevel) * g_fadeSpeed.Get();
    if (!UiBars::noBarsMode.Get()) return;
    Screen* chat = FrontendScreens::Get(FrontendScreens::kChatEntry);
    // With the chat entry open this returns before the Pop below, so the background takes no more
    // codes from the history.
    if (!chat || ScreenStack::IsClassShown(chat)) return;
    const u32 code = InputHistory::Pop();
    if (code == 0) return;
    // The character is put into ChatLine::input before the entry opens; a code for which
    // AppendTyped returns false opens nothing.
    if (ChatLine::AppendTyped(ChatLine::input, sizeof ChatLine::input, code)) {
        ScreenStack::ShowScreen(chat, nullptr, ScreenParams{}, -1, ScreenStack::kDefaultLayer, true);
    }
}

void FrontendBackground::Draw(ScreenParams&, f32 transition, bool) {
    // Either sign of the transition counts the same: 0 gives full strength, 0.25 and -0.25 both
    // give 0.75.
    const f32 a = 1.0f - std::fabs(transition);
    const f32 topBottom = UiBars::topBarYBottom.Get();
    const f32 white = UiBars::topBarWhiteHeight.Get();
    // 1. The bar textures, darkening as the screen fades.
    Ui2D::SetOrtho43();
    // Full strength is 128 here, so a half-done fade gives 64. The tint's alpha stays 255: the
    // bars darken instead of turning transparent.
    const u8 g = Scale(a * 128.0f);
    const Colour barTint{g, g, g, 255};
    if (Texture* top = FrontendTextures::TopBar()) {
        UiSprite::DrawEx(Vec2{0.0f, 0.0f}, Vec2{1.0f, topBottom}, top, Vec2{0.0f, 0.0f}, Vec2{0.625f, 0.96875f},
                         barTint, 0);
    }
    if (Texture* bottom = FrontendTextures::BottomBar()) {
        // 0.75 is the bottom edge in these units, where the width is 1 and a 4:3 screen is three
        // quarters as high.
        UiSprite::DrawEx(Vec2{0.0f, UiBars::bottomBarYBottom.Get()}, Vec2{1.0f, 0.75f}, bottom, Vec2{0.0f, 0.0f},
                         Vec2{0.625f, 0.546875f}, barTint, 0);
    }
    // 2. The three emblems, faint in white (the first takes the third's size).
    Ui2D::SetOrtho43Flip();
    if (g_logosOn.Get()) {
        const Colour frame{255, 255, 255, Scale(a * 100.0f)};
        UiPanel::DrawColoured(Vec2{g_logo1X.Get(), g_logo1Y.Get()},
                  Vec2{g_logo1X.Get() + g_logo3W.Get(), g_logo1Y.Get() + g_logo3H.Get()}, frame, 0);
        UiPanel::DrawColoured(Vec2{g_logo3X.Get(), g_logo3Y.Get()},
                  Vec2{g_logo3X.Get() + g_logo3W.Get(), g_logo3Y.Get() + g_logo3H.Get()}, frame, 0);
        // Drawn last so that it lies over the other two: by default it spans x 0.0496 to 0.296,
        // within the first panel's 0 to 0.3348 and overlapping the third, which starts at 0.0923.
        UiPanel::DrawColoured(Vec2{g_logo2X.Get(), g_logo2Y.Get()},
                  Vec2{g_logo2X.Get() + g_logo2W.Get(), g_logo2Y.Get() + g_logo2H.Get()}, frame, 0);
    }
    // 3. The band between the bars.
    Ui2D::SetOrtho43();
    const f32 bandTop = topBottom, bandBottom = UiBars::bottomBarYTop.Get();
    if (bandShown) {
        if (Dx::videos.Get()) {
            // The video is drawn outside the 2D pass, hence the End before it and the SetOrtho43
            // after it, which the fade rectangle below relies on.
            Ui2D::End();
            // Three factors multiply: brightness 160, level 0.5 and a full fade value of 1 give
            // 80.
            VideoPlayer::SetFlags(Scale(f32(g_videoBrightness.Get()) * videoLevel * a), 0);
            // Takes a width and a height, unlike the sprite and rectangle calls around it, which
            // take two corners.
            VideoPlayer::SetRect(0.0f, bandTop, 1.0f, bandBottom - bandTop);
            VideoPlayer::Draw();
            Ui2D::SetOrtho43();
        } else if (Texture* picture = FrontendTextures::ChallengeBackground()) {
            // Cut to a whole number twice: with a at 0.5, 153 becomes 76, and a level of 0.5 then
            // makes it 38.
            const u8 v = Scale(f32(Scale(153.0f * a)) * videoLevel);
            UiSprite::Draw(Vec2{0.0f, bandTop}, Vec2{1.0f, bandBottom}, picture, Colour{v, v, v, 255}, 0);
        }
        // The plain casts rely on the tweaks' declared range of 0 to 255; only the alpha is
        // multiplied by the fade.
        const Colour fadeA{u8(g_fadeR.Get()), u8(g_fadeG.Get()), u8(g_fadeB.Get()),
                           Scale(f32(g_fadeA.Get()) * a)};
        UiRect::DrawEx(Vec2{0.0f, bandTop}, Vec2{0.5f, bandBottom}, fadeA, Colours::transparentBlack,
                       g_fadePoint.Get(), 0);
    }
    // 4. The bar bands and the light strip.
    UiRect::Draw(Vec2{0.0f, UiBars::topBarYTop.Get()}, Vec2{1.0f, topBottom - white}, Colours::black, 0);
    FrameNotes::AddBox("topbar", 0.0f, UiBars::topBarYTop.Get(), 1.0f, topBottom);
    const u8 light = Scale(200.0f * a);
    // The strip takes the lowest part of the top bar, which the black rectangle above leaves free.
    // Its grey falls with the fade while its alpha stays 200.
    UiRect::Draw(Vec2{0.0f, topBottom - white}, Vec2{1.0f, topBottom}, Colour{light, light, light, 200}, 0);
    FrameNotes::AddBox("topbar_strip", 0.0f, topBottom - white, 1.0f, topBottom);
    UiRect::Draw(Vec2{0.0f, UiBars::bottomBarDrawYTop.Get()}, Vec2{1.0f, UiBars::bottomBarYBottom.Get()},
                 Colours::black, 0);
    // 5. The red glow at the left end of the top bar.
    Ui2D::SetOrtho43Flip();
    // Only red and blue fade; the alpha stays 178, so a finished fade leaves black on the black
    // bar.
    const Colour glow{Scale(100.0f * a), 0, Scale(15.0f * a), 178};
    UiRect::DrawEx(Vec2{-0.1f, UiBars::topBarYTop.Get()}, Vec2{UiBars::titleBarFadeWidth.Get(), topBottom - white},
                   Colours::transparentBlack, glow, 0.3f, 0);
    Ui2D::SetOrtho43();
}

// Over the pages (their backdrops would cover it from below), while a
// session shares it.
void FrontendBackground::DrawChatBox() {
    if (!UiBars::noBarsMode.Get()) return;
    Screen* chat = FrontendScreens::Get(FrontendScreens::kChatEntry);
    const bool typing = chat && ScreenStack::IsClassShown(chat);
    // Null stands for the line while the entry is closed, so the input is passed on only while
    // someone is typing.
    Chat::DrawBox(typing ? ChatLine::input : nullptr, Frontend::frameCounter, Frontend::fadeLevel);
    Ui2D::End();
}

FrontendLogoScreen::FrontendLogoScreen() : Screen("FrontendLogo", 2, 8, FadeFrames(20.0f), FadeFrames(20.0f)) {}

// The game's title emblem in the top bar; it fades with the bars as they
// hide (the bar left in no-bars mode is too thin to hold it, and the
// emblem would stand cut by the screen's top edge).
void FrontendLogoScreen::Draw(ScreenParams&, f32 transition, bool) {
    const f32 a = 1.0f - std::fabs(transition);
    const f32 saved = Ui2D::alphaFactor;
    // The factor is shared 2D state, so it is multiplied into the saved value and put back after
    // the title. The clamp keeps a transition beyond 1 or -1 from making it negative. With a at
    // 0.5 and the bars half hidden, the title gets a quarter of the saved alpha.
    Ui2D::alphaFactor = saved * (a > 0.0f ? a : 0.0f) * (1.0f - UiBars::Eased());
    UiLogo::DrawTitle(0.0f);
    Ui2D::alphaFactor = saved;
}
