/*
 * Connects the pinball rules to files, pad, sound, log and drawing through one game state shared
 * by the functions here. Init loads the pictures and walls and starts a fresh game; it must run
 * before Update and Render. Update turns the first pad into trigger values, runs a frame, plays
 * the sounds that frame queued and logs what changed. When the frame reports the end, Exit records
 * the score and returns to the frontend, once per Init.
 */
#include "minigames/pinball_mode.h"

#include <algorithm>
#include <string>

#include "core/files/file_task.h"
#include "core/input/pads.h"
#include "core/shell/log.h"
#include "graphics/device.h"
#include "graphics/texture.h"
#include "hud/safe_area_frame.h"
#include "minigames/minigame_frame.h"
#include "minigames/pinball_draw.h"
#include "minigames/pinball_game.h"
#include "sound/sound.h"

namespace PinballGame {

namespace {

Pinball::Game g_game;
Pinball::Textures g_textures;
// Whether the view's last trip to the top of the table was told.
bool g_cameraUpTold = false;
// Set by Exit and cleared by Init.
bool g_left = false;

// A texture of the data mount, or null (and nothing made without a
// graphics device).
Texture* LoadTexture(const char* path) {
    FileReader reader;
    if (!reader.Open(path) || !reader.Stream()) return nullptr;
    // With no device the caller gets null, and the drawing code leaves out a picture whose pointer
    // is null.
    if (!Device::device) {
        Texture::Skip(reader.Stream());
        return nullptr;
    }
    Texture* t = Texture::Load(reader.Stream(), true);
    // A loaded object without a device texture inside counts as a failure too.
    return t && t->texture ? t : nullptr;
}

// The walls (none when the file does not read) and the table's pictures.
Pinball::PinballTable LoadTable() {
    // The pictures and walls fail independently: a bad mesh file is logged and the table still
    // comes back, with its pictures and no segments.
    Pinball::PinballTable table;
    table.lower = LoadTexture("data|pinball/test.graphic");
    table.upper = LoadTexture("data|pinball/test.upper_graphic");
    std::string error;
    FileReader reader;
    if (!reader.Open("data|pinball/test.mesh") || !reader.Stream()) {
        Log::Printf("Pinball: the table \"pinball/test.mesh\" does not open\n");
        return table;
    }
    if (!Pinball::ReadTable(reader.Stream(), &table.segments, &error)) {
        Log::Printf("Pinball: the table \"pinball/test.mesh\" does not read: %s\n", error.c_str());
    }
    return table;
}

void PlaySamples() {
    // Runs after each frame and empties the queue, so a request is cued once. The launch line
    // follows the sound, so a launch too soon after the last one to be heard is not logged either.
    for (const Pinball::SampleRequest& r : g_game.samples) {
        MiniGame::Cue(r.id, 1.0f, r.gain);
        if (r.id == Pinball::kSampleLaunch) Log::Printf("Pinball: launch\n");
    }
    g_game.samples.clear();
}

void Exit() {
    // Frame keeps returning true while the fade stays at 0, so without this latch a further Update
    // would record and leave again.
    if (g_left) return;
    g_left = true;
    const i32 stored = MiniGame::StoredBest(MiniGame::kPinball);
    Log::Printf("Pinball: game over, score %d\n", int(g_game.score));
    if (Pinball::ScoreIsRecorded(g_game.score, stored) && MiniGame::RecordIfBest(MiniGame::kPinball, g_game.score)) {
        Log::Printf("Pinball: new best %d\n", int(g_game.score));
    }
    MiniGame::ReturnToFrontend();
}

}  // namespace

void Init() {
    g_textures = Pinball::Textures{};
    g_textures.ball = LoadTexture("data|pinball/ball.tex");
    Sound::LoadWaveBank("sounds/samples_pinball.xwb", i32(Pinball::kSampleTick));
    // Replaces the whole game state, so nothing of an earlier game carries over.
    Pinball::Reset(g_game, LoadTable());
    g_textures.flipper = LoadTexture("data|pinball/flipper.tex");
    g_cameraUpTold = false;
    g_left = false;
    MiniGame::InitScreens();
    MiniGame::StartMusic("pinball");
    Log::Printf("Pinball: start, %d walls, best %d\n", int(g_game.table.segments.size()),
                int(MiniGame::StoredBest(MiniGame::kPinball)));
}

void Update() {
    if (!MiniGame::BeginUpdate()) return;
    const Pad* pad = MiniGame::FirstPad();
    // Without a pad the triggers count as released and the game runs on. With one, 0 to 255
    // becomes 0 to 1: 51 gives 0.2.
    f32 left = 0.0f, right = 0.0f;
    bool quit = false;
    if (pad) {
        left = f32(pad->triggers[0]) / 255.0f;
        right = f32(pad->triggers[1]) / 255.0f;
        quit = (pad->state.buttons & (PadButton::kBack | PadButton::kNoControl)) != 0;
    }
    // Copied before the frame so that the changes it makes can be told afterwards.
    const i32 lives = g_game.lives;
    const i32 fadeState = g_game.fadeState;
    const bool done = Pinball::Frame(g_game, left, right, quit);
    PlaySamples();
    if (g_game.lives != lives) Log::Printf("Pinball: ball lost, lives %d\n", int(g_game.lives));
    if (fadeState != Pinball::kFadingOut && g_game.fadeState == Pinball::kFadingOut) {
        Log::Printf(g_game.lives < 1 ? "Pinball: last ball lost, score %d\n" : "Pinball: quit, score %d\n",
                    int(g_game.score));
    }
    // The view's trips up the table: told once each time it reaches the top.
    const Pinball::PinballCamera& camera = g_game.camera;
    // The same upper limit MoveCamera holds the view to, so a clamped camera compares equal. A
    // table of height 2 with a view of 0.75 gives 1.625.
    const f32 top = g_game.table.height - camera.height * 0.5f;
    if (!g_cameraUpTold && camera.y >= top) {
        g_cameraUpTold = true;
        Log::Printf("Pinball: camera up, y %.3f\n", f64(camera.y));
    }
    // The starting height is also the lowest the view can go, so the message is armed again only
    // after a full trip down.
    if (camera.y <= Pinball::PinballCamera{}.y) g_cameraUpTold = false;
    if (done) Exit();
}

void Render() {
    // The best is asked for on each draw, not kept from Init.
    Pinball::Draw(g_game, g_textures, MiniGame::StoredBest(MiniGame::kPinball));
    MiniGame::RenderTail();
    SafeAreaFrame::DrawFrame();
}

}  // namespace PinballGame
