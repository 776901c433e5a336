// The cupid game as a mode of its own: loading its bank, pictures and
// music, the shared frame around its step, the engine voice, rumble, the
// exit fade and the best score of its level.
#include <algorithm>
#include <cmath>
#include <new>

#include "career/player_profiles.h"
#include "core/files/file_task.h"
#include "core/input/pads.h"
#include "core/shell/log.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "graphics/device.h"
#include "graphics/device_vars.h"
#include "graphics/texture.h"
#include "minigames/cupid/cupid_draw.h"
#include "minigames/cupid/cupid_rules.h"
#include "minigames/minigame_frame.h"
#include "minigames/minigame_modes.h"
#include "sound/sound.h"
#include "sound/sound_stream.h"
#include "sound/voice.h"
#include "ui/zoned_texture.h"

namespace CupidGame {

i32 level = 0;

namespace {

World g_world;
ZonedTexture g_people, g_flowers;
const char* g_names[kCharacters];

Texture* LoadCupidTexture(const char* name) {
    char path[96];
    std::snprintf(path, sizeof path, "data|%s", name);
    FileReader reader;
    if (!Device::device || !reader.Open(path) || !reader.Stream()) return nullptr;
    return Texture::Load(reader.Stream(), false);
}

void LoadCupidPage(const char* name, ZonedTexture* page) {
    char path[96];
    std::snprintf(path, sizeof path, "data|%s", name);
    *page = ZonedTexture{};
    FileReader reader;
    if (Device::device && reader.Open(path) && reader.Stream()) ZonedTexture::Read(*page, reader.Stream(), false);
}

Voice* CurrentEngineVoice() { return static_cast<Voice*>(g_world.engine.voice); }

void StopCupidEngine() {
    if (Voice* v = CurrentEngineVoice()) {
        v->Stop(0);
        v->Release();
    }
    g_world.engine.voice = nullptr;
    g_world.engine.level = 0;
}

// The engine's hum follows thrust and brake: it swells while either is held
// and dies away after.
void UpdateCupidEngine() {
    EngineVoice& e = g_world.engine;
    const u32 held = g_world.over ? 0u : g_world.held;
    const bool thrust = held & kButtonThrust, brake = held & kButtonBrake;
    if (thrust) e.thrustLast = true;
    if (brake && !thrust) e.thrustLast = false;
    e.level = thrust || brake ? std::min(255, e.level + 50) : std::max(0, e.level - 10);
    if (e.level == 0) {
        StopCupidEngine();
        return;
    }
    const Craft& c = g_world.craft;
    const f32 speed = std::sqrt(c.vx * c.vx + c.vy * c.vy);
    const f32 pitch = ((e.thrustLast ? 850.0f : 1516.0f) + 100.0f * speed) * 0.001f;
    Voice* v = CurrentEngineVoice();
    if (!v) {
        v = Sound::PlaySample(kSampleEngine, nullptr, pitch, f32(e.level) / 255.0f, 0.0f, Sound::kMixCentred,
                              &Sound::kNoExtraA, &Sound::kNoExtraB, 0);
        e.voice = v;
        return;
    }
    v->SetGain(f32(e.level) / 255.0f);
    v->SetPitch(pitch);
}

void CupidRumble(Pad* pad) {
    const i32 player = PlayerProfiles::activeCount > 0 ? PlayerProfiles::active[0] : 0;
    if (pad && !g_world.over && PlayerProfiles::Get(player).record.rumble > 0) {
        Pads::SendRumble(pad, g_world.rumble1, g_world.rumble2);
    }
    g_world.rumble1 = std::max(0.0f, g_world.rumble1 - 0.05f);
    g_world.rumble2 = std::max(0.0f, g_world.rumble2 - 0.05f);
}

}  // namespace

void LoadPictures(bool bumpMapped) {
    pictures = Pictures{};
    pictures.bumpMapped = bumpMapped;
    pictures.wall = LoadCupidTexture(bumpMapped ? "cupid/bumpmap.tex" : "cupid/plasma.tex");
    LoadCupidPage("cupid/flowers.tpage", &g_flowers);
    LoadCupidPage("cupid/people.tpage", &g_people);
    pictures.gameOver = LoadCupidTexture("cupid/gameover.tex");
    pictures.light = LoadCupidTexture("cupid/light.tex");
    ShrinkEdges(g_flowers);
    ShrinkEdges(g_people);
    pictures.people = &g_people;
    pictures.flowers = &g_flowers;
    pictures.scoreLabel = Text::Lookup(TextIds::Cupid::kScore);
    pictures.bestLabel = Text::Lookup(TextIds::Cupid::kBest);
}

void StartWorld(i32 variant) {
    g_world.~World();
    new (&g_world) World();
    world = &g_world;
    for (i32 c = 0; c < kCharacters; ++c) {
        g_names[c] = Text::Lookup(TextIds::Cupid::kNames[c]);
        ZonePixelSize(g_people, c, &g_world.zoneW[c], &g_world.zoneH[c]);
    }
    BuildLevel(g_world, variant, g_names);
}

void Init() {
    Sound::LoadWaveBank("sounds/samples_cupid.xwb", i32(kFirstSample));
    const bool bump = Dx::pixelShader.Get() && Vmode::current.alphaBits.Get() != 0;
    LoadPictures(bump);
    pictures.best = MiniGame::StoredBest(MiniGame::kCupid + std::clamp(level, 0, 2));
    StartWorld(level);
    MiniGame::InitScreens();
    char stream[24];
    std::snprintf(stream, sizeof stream, "cupid%d", int(g_world.level + 1));
    MiniGame::StartMusic(stream);
    Log::Printf("Cupid: start level %d, %d people, %s walls\n", int(g_world.level), int(g_world.people.count),
                bump ? "bump-mapped" : "plain");
}

void Update() {
    World& w = g_world;
    if (w.fade < 255) {
        if (w.fade <= 0) return;  // the frontend is on its way
        w.fade -= 10;
        if (w.fade <= 0) {
            w.fade = 0;
            const i32 record = MiniGame::kCupid + w.level;
            if (MiniGame::RecordIfBest(record, w.craft.score)) Log::Printf("Cupid: new best %d\n", int(w.craft.score));
            MiniGame::ReturnToFrontend();
        }
        return;
    }
    if (MiniGame::DisconnectedPad() >= 0) StopCupidEngine();
    if (!MiniGame::BeginUpdate()) return;
    Pad* pad = MiniGame::FirstPad();
    const u32 held = pad ? pad->state.buttons : 0u;
    const u32 pressed = pad ? pad->pressed : 0u;
    const bool wasOver = w.over;
    if (Step(held, pressed)) {
        if (w.over && !wasOver) SoundStream::Stop(1);
        UpdateCupidEngine();
        CupidRumble(pad);
        return;
    }
    StopCupidEngine();
    SoundStream::Stop(1);
    Sound::PlaySample(kSampleRunEnds, nullptr, 1.0f, 1.0f, 0.0f, Sound::kMixCentred, &Sound::kNoExtraA,
                      &Sound::kNoExtraB, 1);
    Log::Printf("Cupid: quit, score %d\n", int(w.craft.score));
    w.fade = 254;
}

void Render() { DrawFrame(); }

}  // namespace CupidGame
