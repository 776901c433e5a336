// The extras' saved replays and videos, and the reward videos' sequence.
#include "career/unlockables.h"
#include "core/shell/log.h"
#include "frontend/extras_menu.h"
#include "frontend/frontend_flow.h"
#include "frontend/frontend_screens.h"
#include "frontend/frontend_state.h"
#include "frontend/replay_list_screen.h"
#include "frontend/video_gallery.h"
#include "frontend/video_screen.h"
#include "race/replay.h"
#include "race/replay_files.h"
#include "ui/screen_stack.h"

namespace FrontendFlow {

namespace {

using FrontendScreens::kPageLayer;

void Show(i32 slot, ScreenCallback callback, const ScreenParams& params) {
    if (Screen* s = FrontendScreens::Get(slot)) ScreenStack::ShowScreen(s, callback, params, -1, kPageLayer, true);
}

// The transition the reward videos start behind (its first word 1: no race
// follows).
void ShowIntro(ScreenCallback then) {
    ScreenParams params;
    params.SetInt(0, 1);
    Show(FrontendScreens::kRaceTransition, then, params);
}

void NextRewardVideo(ScreenParams*, i32) {
    if (Unlockables::nextVideo == -1) {
        // The video screen's exit brings the background, its movie and the
        // music back as it closes.
        Unlockables::videoToPlay = -1;
        Frontend::ShowTopMenu();
        return;
    }
    const i32 video = Unlockables::nextVideo;
    Unlockables::nextVideo = -1;
    Show(FrontendScreens::kFullScreenVideo, NextRewardVideo, FullScreenVideoScreen::Params(video));
}

// The row of the replay being loaded.
i32 g_chosenRow = -1;

void OnReplayLoaded(void*, i32 result) {
    if (result != 0) ReplayListScreen::Refuse(g_chosenRow, Replay::LastProblem());
    StartReplay(result);
}

}  // namespace

void ShowReplayList() { Show(FrontendScreens::kReplayList, OnReplayChoice, ReplayListScreen::Params()); }

void OnReplayChoice(ScreenParams*, i32 result) {
    if (result >= 0) {
        const char* name = ReplayListScreen::SlotName(result);
        Log::Printf("Frontend: replay \"%s\" chosen\n", name);
        g_chosenRow = result;
        Replay::Load(name, OnReplayLoaded, nullptr);
        return;
    }
    Frontend::returnState = Frontend::kReturnNone;
    if (ScreenStack::PeekHistory(kPageLayer) != FrontendScreens::Get(FrontendScreens::kExtrasMenu)) {
        Show(FrontendScreens::kExtrasMenu, OnExtrasMenu, ExtrasMenu::Params(ExtrasMenu::kReplays));
    } else {
        ScreenStack::Back(kPageLayer);
    }
}

void StartReplay(i32 error) {
    // A replay that did not load leaves the list as it is.
    if (error != 0) return;
    Log::Printf("Frontend: start replay\n");
    Frontend::returnState = Frontend::kReturnReplayChoice;
    Replay::watchReplay = true;
    ShowTransition();
}

void ShowVideoGallery() { Show(FrontendScreens::kVideoGallery, nullptr, VideoGalleryScreen::Params()); }

void PlayRewardVideos() {
    Log::Printf("Frontend: reward video %d\n", int(Unlockables::videoToPlay));
    ShowIntro([](ScreenParams*, i32) {
        Show(FrontendScreens::kFullScreenVideo, NextRewardVideo, FullScreenVideoScreen::Params(Unlockables::videoToPlay));
    });
}

}  // namespace FrontendFlow
