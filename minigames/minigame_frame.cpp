/*
 * Holds the steps a mini-game's mode shares around its own rules. BeginUpdate opens each update
 * and decides whether the game may advance, and RenderTail puts the screens over the finished
 * picture. The score functions all reach the first active player's profile through BestRecord,
 * falling back to index 0.
 */
#include "minigames/minigame_frame.h"

#include <cstdio>

#include "career/player_profiles.h"
#include "core/input/pads.h"
#include "core/shell/main_loop.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "frontend/frontend_mode.h"
#include "net/net.h"
#include "sound/sound.h"
#include "sound/sound_stream.h"
#include "ui/controller_alert.h"
#include "ui/alert_screen.h"
#include "ui/screen_stack.h"

namespace MiniGame {

namespace {
constexpr i32 kHistoryDepth = 1;
constexpr u32 kMusicKind = 1;
}  // namespace

void InitScreens() { ScreenStack::Init(kHistoryDepth); }

void StartMusic(const char* stream) {
    SoundStream::Stop(kMusicKind);
    SoundStream::Play(stream, kMusicKind, 1, 0);
    Sound::effectsFade = 1.0f;
}

void Cue(u32 sample, f32 pitch, f32 gain) {
    Sound::PlaySample(sample, nullptr, pitch, gain, 0.0f, Sound::kMixCentred, &Sound::kNoExtraA, &Sound::kNoExtraB, 1);
}

i32 DisconnectedPad() {
    const i32 players = PlayerProfiles::activeCount;
    for (i32 i = 0; i < players; ++i) {
        const i32 pad = PlayerProfiles::active[i];
        // A pad that Pads::Get does not return is passed over, not reported as disconnected.
        const Pad* p = Pads::Get(pad);
        if (p && !p->IsConnected()) return pad;
    }
    return -1;
}

bool BeginUpdate() {
    Net::Pump();
    // Tested before the screens update, so the game stays frozen for the whole step in which the
    // alert closes. The network is pumped either way.
    if (ScreenStack::GetScreen(kAlertLayer)) {
        ScreenStack::Update();
        return false;
    }
    ScreenStack::Update();
    const i32 pad = DisconnectedPad();
    if (pad < 0) return true;
    // Pads count from 0 here, and the alert is given the number from 1.
    ControllerAlert::Show(pad + 1, kAlertLayer, -1, nullptr);
    return false;
}

Pad* FirstPad() { return Pads::Get(PlayerProfiles::activeCount > 0 ? PlayerProfiles::active[0] : 0); }

// The pointer leads into the profile itself, so a change through it changes the stored record.
BestScore* BestRecord(i32 record) {
    if (record < 0 || record >= i32(ProfileLayout::kMiniGameCount)) return nullptr;
    const i32 player = PlayerProfiles::activeCount > 0 ? PlayerProfiles::active[0] : 0;
    return &PlayerProfiles::Get(player).record.miniGameScores[record];
}

i32 StoredBest(i32 record) {
    const BestScore* b = BestRecord(record);
    return b && b->score > 0 ? b->score : 0;
}

bool RecordIfBest(i32 record, i32 score) {
    BestScore* b = BestRecord(record);
    // A tie is not recorded: with 500 stored, 500 returns false and 501 is taken.
    if (!b || score <= b->score) return false;
    const i32 player = PlayerProfiles::activeCount > 0 ? PlayerProfiles::active[0] : 0;
    PlayerProfiles::Get(player).RecordBestScore(b, -1, score, 1, 1);
    return true;
}

void RenderTail() { ScreenStack::Render(nullptr); }

void ReturnToFrontend() {
    if (MainLoop::requestMode) MainLoop::requestMode(FrontendMode::Init, FrontendMode::Update, FrontendMode::Render);
}

}  // namespace MiniGame
