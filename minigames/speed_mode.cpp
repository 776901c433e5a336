/*
 * Runs the speed game as a mode of the main loop, with the rules in the Speed functions and their
 * shared state in g_game. Update feeds the pad to as many game steps as the elapsed time allows,
 * then plays the samples and sends the rumble those steps left behind. The gameOver field leads
 * from play through the fade to the return to the frontend. Init must run first, as it resets both
 * game and fade.
 */
#include "minigames/speed_mode.h"

#include <algorithm>

#include "career/player_profiles.h"
#include "core/input/pads.h"
#include "core/shell/log.h"
#include "core/shell/main_loop.h"
#include "minigames/minigame_frame.h"
#include "minigames/speed_draw.h"
#include "minigames/speed_game.h"
#include "sound/sound.h"

namespace SpeedGame {

namespace {

Speed::Game g_game;
f32 g_fade = 1.0f;

// The pitch and level jitter of the game's samples: a small generator
// seeded by the step counter times the sample's number.
void PlayRequest(const Speed::SampleRequest& request) {
    // The seed has no other input, so one sample requested twice in the same step gets the same
    // jitter. next gives -128 to 127: pitch varies from 0.75 to about 1.25 times the request, gain
    // from 0.6 to just under 1.
    u32 state = u32(MainLoop::stepCount) * request.id;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return i32((state >> 16) & 0xFFu) - 128;
    };
    const f32 pitch = request.pitch * (1.0f + f32(next()) / 512.0f);
    const f32 gain = std::clamp((4.0f + f32(next()) / 128.0f) / 5.0f, 0.0f, 1.0f);
    MiniGame::Cue(request.id, pitch, gain);
}

void PlayRequests() {
    for (const Speed::SampleRequest& r : g_game.samples) PlayRequest(r);
    g_game.samples.clear();
}

void Rumble(Pad* pad) {
    const i32 player = PlayerProfiles::activeCount > 0 ? PlayerProfiles::active[0] : 0;
    if (pad && PlayerProfiles::Get(player).record.rumble > 0) {
        Pads::SendRumble(pad, g_game.rumbleSmall, g_game.rumbleLarge);
    }
    // The strengths fade even with no pad or with rumble off, so none is left over for later; 1.0
    // lasts about 20 updates.
    g_game.rumbleSmall = std::max(0.0f, g_game.rumbleSmall - 0.05f);
    g_game.rumbleLarge = std::max(0.0f, g_game.rumbleLarge - 0.05f);
}

}  // namespace

void Init() {
    Sound::LoadWaveBank("sounds/samples_speed.xwb", Speed::kSampleGameOver);
    Speed::Reset(g_game, MiniGame::StoredBest(MiniGame::kSpeed));
    g_fade = 1.0f;
    MiniGame::InitScreens();
    MiniGame::StartMusic("speed");
    Log::Printf("Speed: start, best %d\n", int(g_game.storedBest));
}

void Update() {
    if (!MiniGame::BeginUpdate()) return;
    Pad* pad = MiniGame::FirstPad();
    const u32 pressed = pad ? pad->pressed : 0u;
    const u32 quit = g_game.gameOver > 0 ? 0x1300u : 0x1200u;
    if (g_game.gameOver >= 0 && (pressed & quit)) {
        if (g_game.gameOver > 0 && MiniGame::RecordIfBest(MiniGame::kSpeed, g_game.score)) {
            Log::Printf("Speed: new best %d\n", int(g_game.score));
        }
        g_game.gameOver = -1;
    }
    g_game.accumulator += 16;
    // Read once per update, so a level gained in the loop changes the pace from the next update.
    // With a step of 10, 16 gives one step and leaves 6; the next update has 22, takes two and
    // leaves 2.
    const i32 step = Speed::StepLength(g_game.level);
    Speed::Controls controls;
    if (pad) {
        controls.held = pad->state.buttons;
        controls.stick = pad->state.stick[0];
    }
    while (g_game.gameOver == 0 && g_game.accumulator >= step) {
        const i32 wave = g_game.viewIndex;
        if (Speed::Step(g_game, controls)) {
            g_game.gameOver = 1;
            Log::Printf("Speed: game over, score %d\n", int(g_game.score));
        }
        if (g_game.viewIndex != wave) Log::Printf("Speed: wave %d\n", int(g_game.viewIndex));
        g_game.accumulator -= step;
    }
    Speed::AdvanceJingle(g_game);
    PlayRequests();
    Rumble(pad);
    if (g_game.gameOver != 0) {
        g_fade = std::max(0.0f, g_fade - 0.015f);
    }
    if (g_game.gameOver == -1) {
        MiniGame::Cue(Speed::kSampleGameOver, 1.0f, 1.0f);
        Log::Printf("Speed: quit, score %d\n", int(g_game.score));
        // At -2 neither the quit buttons nor this branch answer again, so the cue and the return
        // happen once.
        g_game.gameOver = -2;
        MiniGame::ReturnToFrontend();
    } else if (g_game.gameOver > 0) {
        ++g_game.gameOver;
    }
}

void Render() {
    Speed::Draw(g_game, g_fade);
    MiniGame::RenderTail();
}

}  // namespace SpeedGame
