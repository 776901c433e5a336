/*
 * Runs the frontend as a main-loop mode. Init loads the assets, builds the screens and starts the
 * flow; after that Update advances the screen stack first and the video, bars, network and
 * controller check behind it, while Render draws the stack and lays the fade on top. Whether a
 * direct network session is active decides the bars' mode, both at the start and in each full
 * update.
 */
#include "frontend/frontend_mode.h"

#include "frontend/frontend_background.h"

#include <cstdio>

#include "career/player_profiles.h"
#include "career/unlockables.h"
#include "core/input/input_history.h"
#include "core/input/pads.h"
#include "core/shell/main_loop.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "frontend/frontend_flow.h"
#include "frontend/frontend_models.h"
#include "frontend/frontend_rules.h"
#include "frontend/frontend_screens.h"
#include "frontend/frontend_state.h"
#include "frontend/frontend_textures.h"
#include "frontend/frontend_tracks.h"
#include "frontend/player_popups.h"
#include "frontend/sign_on_screen.h"
#include "graphics/device_vars.h"
#include "net/net.h"
#include "net/net_race.h"
#include "race/replay.h"
#include "sound/sound.h"
#include "track/cheats.h"
#include "ui/alert_screen.h"
#include "ui/bars.h"
#include "ui/popups.h"
#include "ui/screen_stack.h"
#include "ui/controller_alert.h"
#include "ui/draw_2d.h"
#include "ui/menu_screen.h"
#include "ui/shapes.h"
#include "graphics/render_flags.h"
#include "ui/video_player.h"

namespace FrontendMode {

namespace {

constexpr i32 kHistoryDepth = 16;
constexpr i32 kControllerAlertLayer = 7;

bool DirectSessionActive() { return NetRace::DirectSession() && NetRace::SessionActive(); }

// Gathers the pads, the signed-on players and the busy layers into one view, and leaves the choice
// of pad to FrontendRules. The alert goes up on the same layer that the view reports as busy, so
// an alert already showing is part of the next decision.
void CheckControllers() {
    FrontendRules::PadView view;
    view.signedOn = PlayerProfiles::activeCount;
    view.players = PlayerProfiles::active;
    view.signOnShown = ScreenStack::IsClassShown(FrontendScreens::Get(FrontendScreens::kSignOn));
    view.popupShown = ScreenStack::Active(3) || ScreenStack::Active(6);
    view.topLayerBusy = ScreenStack::Active(kControllerAlertLayer) != nullptr;
    const SignOnScreen* signOn = SignOnScreens::Get();
    for (i32 pad = 0; pad < 4; ++pad) {
        const Pad* p = Pads::Get(pad);
        // A missing pad object counts as disconnected.
        view.connected[pad] = p && p->IsConnected();
        // The sign-on's slots, one a pad: joined, or ready on a choice.
        view.joined[pad] = signOn && (signOn->slots[pad].joined || signOn->slots[pad].ready);
    }
    const i32 pad = FrontendRules::DisconnectedPad(view);
    if (pad < 0) return;
    // The rule's pad counts from 0 and the alert's from 1, so pad 0 is passed as 1.
    ControllerAlert::Show(pad + 1, kControllerAlertLayer, -1, nullptr);
}

}  // namespace

void Init() {
    Frontend::frameCounter = 0;
    Sound::LoadWaveBank("sounds/samples_velkor.xwb", 0);
    FrontendTextures::Load();
    FrontendTracks::LoadOutlines();
    FrontendModels::Init();
    Replay::watchReplay = false;
    Frontend::fadeLevel = 1.0f;
    // The screens have to exist before the stack shows any of them: the background is looked up
    // just below, and ShowTopMenu may show others at once.
    FrontendScreens::CreateAll();
    Popup::InitScreens();
    PlayerPopups::InitScreens();
    ScreenStack::Init(kHistoryDepth);
    ScreenStack::ShowScreen(FrontendScreens::Get(FrontendScreens::kBackground), nullptr, ScreenParams{}, -1,
                            ScreenStack::kDefaultLayer, false);
    Frontend::ShowTopMenu();
    if (Dx::videos.Get()) {
        VideoPlayer::Init();
        VideoPlayer::Open("video|frontend.vid", true);
    }
    // A reward video due first plays its own sound; the menus' music
    // starts after it.
    if (!(Dx::videos.Get() && Unlockables::AnyVideoPending())) Frontend::PlayMenuMusic();
    UiBars::noBarsMode.Set(DirectSessionActive());
    InputHistory::Reset();
    UiBars::Update(true);
}

void Update() {
    ScreenStack::Update();
    // A screen's update can switch the main loop to another mode, as starting a race does. The
    // rest of this frame is then skipped, so no frontend work runs after the switch.
    if (MainLoop::update != Update) return;
    if (Dx::videos.Get()) VideoPlayer::Decode();
    if (DirectSessionActive()) {
        // The input history is cleared only on the change into a session; clearing it on each
        // frame would leave no history to build up. Init sets the flag itself, so a session
        // already active then causes no second reset here.
        if (!UiBars::noBarsMode.Get()) {
            InputHistory::Reset();
            UiBars::noBarsMode.Set(true);
        }
    } else {
        UiBars::noBarsMode.Set(false);
    }
    UiBars::Update(false);
    ++Frontend::frameCounter;
    // The cheats menu previews the visual cheats itself.
    if (!ScreenStack::IsClassShown(FrontendScreens::Get(FrontendScreens::kCheats))) {
        // Written on each frame, off as well as on, so outside the cheats menu a value set
        // elsewhere lasts only until the next update.
        Cheats::render[Cheats::kKalidescope].Set(FrontendRules::KaleidoscopeDue(
            Pads::MinIdle(), Dx::pixelShader.Get(), Vmode::current.multisamples.Get()));
    }
    Net::Pump();
    CheckControllers();
}

// The screens, then the frontend's fade: black over everything as the
// fade level falls.
void Render() {
    MenuScreen::belowTopBar = true;
    ScreenStack::Render(nullptr);
    MenuScreen::belowTopBar = false;
    FrontendBackground::DrawChatBox();
    if (Frontend::fadeLevel < 1.0f) {
        // A level below 0 is held at 0, since the alpha would otherwise pass 255 and not fit its
        // byte. A level of 0.25 gives 255 * 0.75, cut to 191.
        const f32 level = Frontend::fadeLevel > 0.0f ? Frontend::fadeLevel : 0.0f;
        Ui2D::SetOrtho43Flip();
        Ui2D::Reset();
        ::Render::SetRenderFlags(0x11002u);
        UiRect::Draw(Vec2{-1.0f, -1.0f}, Vec2{2.0f, 2.0f}, Colour{0, 0, 0, u8(255.0f * (1.0f - level))}, 0);
        Ui2D::End();
    }
}

}  // namespace FrontendMode
