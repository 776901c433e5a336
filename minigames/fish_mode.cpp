/*
 * Drives one shared game state through a mode's three calls. Init loads the sounds and pages and
 * starts a run, so it has to come before the other two. Update reads the first player's pad,
 * advances the rules by one step, then carries out what that step asked for: samples, rumble,
 * storing the best score. Render only reads the state and draws it from back to front, shifted
 * left by the scroll. The logging flags sit beside the state and are reset with each run.
 */
#include "minigames/fish_mode.h"

#include <algorithm>
#include <cstdio>

#include "career/player_profiles.h"
#include "core/input/pads.h"
#include "core/shell/log.h"
#include "core/text/format.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"
#include "graphics/camera.h"
#include "graphics/render_flags.h"
#include "minigames/minigame_frame.h"
#include "minigames/minigame_pages.h"
#include "sound/sound.h"
#include "ui/draw_2d.h"
#include "ui/safe_area.h"
#include "ui/shapes.h"
#include "ui/sprites.h"
#include "ui/text_draw.h"
#include "ui/text_style.h"
#include "ui/zoned_texture.h"

namespace FishGame {

namespace {

// Pixels added to each side of the 640 x 480 view in Render; a negative value crops the picture
// instead.
TweakFloat g_marginX("fish/xin", 0.0f, -100.0f, 100.0f);
TweakFloat g_marginY("fish/yin", 0.0f, -100.0f, 100.0f);

// The fish samples' mix.
const f32 kMix[8] = {0.0f, 0.25f, 0.0f, 0.0f, 0.75f, 0.0f, 0.0f, 0.0f};

Fish::Game g_game;
ZonedTexture g_fishPage, g_levelPage, g_backgroundPage;
// What has been logged so far, so that Update reports a change once rather than on each step.
// g_loggedOver also limits the game-over recording to once a run.
i32 g_loggedLevel = 0;
bool g_loggedOver = false;
bool g_stepped = false;

const Colour kNeutral{128, 128, 128, 255};

void PlayRequests() {
    for (i32 i = 0; i < g_game.requests.sampleCount; ++i) {
        Sound::PlaySample(g_game.requests.samples[i], nullptr, 1.0f, 1.0f, 0.0f, kMix, nullptr, nullptr, 1);
    }
    // lastPad is -1 until a pad has moved the board, so it is tested before it serves as a profile
    // index. That player's own rumble setting decides whether anything is sent.
    if (g_game.requests.rumble && g_game.board.lastPad >= 0 &&
        PlayerProfiles::Get(g_game.board.lastPad).record.rumble > 0) {
        Pads::SendToAll(0.4f, 0.8f);
    }
}

void RecordBest() {
    if (MiniGame::RecordIfBest(MiniGame::kFish, g_game.runBest)) Log::Printf("Fish: new best %d\n", int(g_game.runBest));
}

// The rules and the drawing both work from these sizes, so walls and goal bucket line up with the
// picture. ZoneSize gives 0 x 0 for a zone it cannot measure.
Fish::LevelPieces PiecesOf(const ZonedTexture& page) {
    Fish::LevelPieces pieces;
    for (u32 z = 0; z < 3; ++z) {
        i32 w = 0, h = 0;
        MiniGame::ZoneSize(page, z, &w, &h);
        // Without the page the level keeps the generator's sizes.
        if (w > 0 && h > 0) {
            pieces.width[z] = w;
            pieces.height[z] = h;
        }
    }
    return pieces;
}

void Piece(const ZonedTexture& page, u32 zone, f32 x0, f32 y0, f32 x1, f32 y1) {
    UiSprite::DrawZone(Vec2{x0, y0}, Vec2{x1, y1}, page, zone, kNeutral, 0);
}

// Lays out the left end, `level` copies of the middle piece and the right end, overlapping them to
// hide the seams. With the default sizes at level 2 and no scroll, the left end covers 0..165, the
// middles 160..431 and 416..687, and the right end 667..867.
void DrawLevelStrip(f32 s) {
    const Fish::LevelPieces& p = g_game.pieces;
    const i32 level = g_game.level;
    Piece(g_levelPage, 0, -s, 0.0f, f32(p.width[0] + 5) - s, f32(p.height[0]));
    const f32 right = f32(p.width[0] + level * p.width[1] - 5) - s;
    Piece(g_levelPage, 2, right, 0.0f, right + f32(p.width[2]), f32(p.height[2]));
    const ::Zone* middle = ZonedTexture::At(g_levelPage, 1);
    if (!middle) return;
    // Trims a twentieth off each side of the zone, so sampling stays clear of its edges; the
    // remaining nine tenths are stretched over the piece.
    const f32 du = (middle->uMax - middle->uMin) * 0.05f, dv = (middle->vMax - middle->vMin) * 0.05f;
    const Vec2 uv0{middle->uMin + du, middle->vMin + dv}, uv1{middle->uMax - du, middle->vMax - dv};
    for (i32 i = 0; i < level; ++i) {
        const f32 x = f32(p.width[0] + i * p.width[1]) - s;
        // Skips pieces outside the view. The 100 pixels of slack match the widest margin g_marginX
        // allows, so nothing disappears while still visible.
        if (x > 640.0f + 100.0f || x + f32(p.width[1] + 15) < -100.0f) continue;
        UiSprite::DrawEx(Vec2{x, f32(480 - p.height[1])}, Vec2{x + f32(p.width[1] + 15), 480.0f}, g_levelPage.texture,
                         uv0, uv1, kNeutral, 0);
    }
}

void DrawFish(f32 s) {
    for (i32 i = 0; i < g_game.active; ++i) {
        const Fish::FishObject& f = g_game.fish[i];
        // A gone fish keeps its slot below `active`, so it has to be passed over here.
        if (f.state == Fish::kGone) continue;
        bool rotated = false;
        const i32 zone = Fish::RenderZone(f, &rotated);
        const f32 x = f32(f.x) - s, y = f32(f.y);
        const Vec2 topLeft{x, y}, bottomRight{x + Fish::kSpriteSize, y + Fish::kSpriteSize};
        if (rotated) {
            // The pivot is the sprite's centre, 40 pixels in from its top-left, so a turning fish
            // stays in place.
            const Vec2 pivot{x + Fish::kSpriteSize / 2, y + Fish::kSpriteSize / 2};
            UiSprite::DrawTextureAt(topLeft, bottomRight, pivot, f.angle, g_fishPage, u32(zone), kNeutral, 0);
        } else {
            UiSprite::DrawZone(topLeft, bottomRight, g_fishPage, u32(zone), kNeutral, 0);
        }
    }
}

// Works in screen units, where the 4:3 picture is 1 wide and 0.75 high, unlike the pixels used by
// the rest of the drawing. The bars at -0.125..0 and 1..1.125 black out the extra width of a wide
// screen.
void DrawHeadsUp() {
    Ui2D::SetOrtho43();
    Ui2D::Reset();
    Render::SetRenderFlags(0x11002u);
    if (UiSafeArea::WideActive(true)) {
        const Colour black{0, 0, 0, 255};
        UiRect::Draw(Vec2{-0.125f, 0.0f}, Vec2{0.0f, 0.75f}, black, 0);
        UiRect::Draw(Vec2{1.0f, 0.0f}, Vec2{1.125f, 0.75f}, black, 0);
    }
    Vec2 min, max;
    UiSafeArea::Get(min, max, false);
    const TextStyle style = TextStyle::Sized(18.0f, Colour{255, 0, 255, 255});
    char line[160];
    Format::Sprintf(line, sizeof line, "%(d)s", int(g_game.runBest), Text::Lookup(TextIds::Fish::kBestScore));
    UiText::DrawLine(min, style, line, 0);
    // Shows only what this level has earned, which can be negative: a level begun at 300 with the
    // score now at 100 shows -200.
    Format::Sprintf(line, sizeof line, "%(d)s", int(g_game.score - g_game.levelStartScore),
                    Text::Lookup(TextIds::Fish::kLevelScore));
    UiText::DrawLine(Vec2{min.x, min.y + TextStyle::LineHeight(style)}, style, line, 0);
    if (g_game.levelOver) {
        const TextStyle big = TextStyle::Sized(24.0f, Colour{255, 0, 255, 255});
        const TextId id = g_game.gameOver ? TextIds::Fish::kGameOver : TextIds::Fish::kLevelComplete;
        UiText::Draw(Vec2{0.0f, 0.0f}, Vec2{1.0f, 0.75f}, big, Text::Lookup(id), UiText::kMiddleCentre);
    }
    // A fade of 0 is fully black and 1 fully clear; 0.25 gives alpha 191. The clamp keeps the
    // value within a byte. Drawn last and across the side bars, the rectangle darkens the texts
    // too.
    const u8 alpha = u8(std::clamp((1.0f - g_game.fade) * 255.0f, 0.0f, 255.0f));
    if (alpha > 0) UiRect::Draw(Vec2{-0.125f, 0.0f}, Vec2{1.125f, 0.75f}, Colour{0, 0, 0, alpha}, 0);
    Ui2D::End();
}

}  // namespace

const Fish::Game& Current() { return g_game; }

void Init() {
    Sound::LoadWaveBank("sounds/samples_fish.xwb", Fish::kSampleDied);
    MiniGame::LoadPage("fish/fish.tpage", &g_fishPage);
    MiniGame::LoadPage("fish/fish_level.tpage", &g_levelPage);
    MiniGame::LoadPage("fish/fish_background.tpage", &g_backgroundPage);
    MiniGame::InitScreens();
    // Needs the level page loaded first, because the level's geometry is built from its zone
    // sizes.
    Fish::StartRun(g_game, PiecesOf(g_levelPage));
    MiniGame::StartMusic("fishbounce");
    g_loggedLevel = g_game.level;
    g_loggedOver = false;
    g_stepped = false;
    Log::Printf("Fish: start, level %d, %d fish\n", int(g_game.level), int(g_game.toThrow));
}

void Update() {
    // While an alert is up the game is not stepped at all, so timers, fish and fade stand still.
    if (!MiniGame::BeginUpdate()) return;
    Pad* pad = MiniGame::FirstPad();
    const i32 padIndex = PlayerProfiles::activeCount > 0 ? PlayerProfiles::active[0] : 0;
    // The first stick's x: the pad's stick bytes where a device fills them
    // (the keypad, a network pad), else the steering axis the controller's
    // stick drives.
    const i32 stick = !pad ? 0 : pad->state.stick[0] != 0 ? pad->state.stick[0] : pad->state.steer;
    const bool quit = pad && (pad->pressed & 0x1200u);
    // Taken before the step, so that the end of a level is logged only on the step where it
    // happens.
    const bool wasOver = g_game.levelOver;
    const bool done = Fish::Update(g_game, stick, padIndex, quit);
    if (!g_stepped) {
        g_stepped = true;
        Log::Printf("Fish: first step\n");
    }
    PlayRequests();
    if (g_game.levelOver && !wasOver) {
        Log::Printf("Fish: level %d over, score %d (%d at its start)%s\n", int(g_game.level), int(g_game.score),
                    int(g_game.levelStartScore), g_game.score < g_game.levelStartScore ? ", game over" : "");
    }
    if (g_game.level != g_loggedLevel) {
        g_loggedLevel = g_game.level;
        Log::Printf("Fish: level %d, %d fish\n", int(g_game.level), int(g_game.toThrow));
    }
    // The flag makes this run once even if the request is repeated. A step that also finishes the
    // run is left to the branch below.
    if (g_game.requests.recordBest && !done && !g_loggedOver) {
        g_loggedOver = true;
        Log::Printf("Fish: game over, score %d, best %d\n", int(g_game.score), int(g_game.runBest));
        RecordBest();
    }
    if (done) {
        Log::Printf("Fish: leave, score %d, best %d\n", int(g_game.score), int(g_game.runBest));
        // Also covers a run left by the quit button. After a game over the same best is offered
        // again, and RecordIfBest takes only a higher score.
        RecordBest();
        MiniGame::ReturnToFrontend();
    }
}

void Render() {
    const f32 xin = g_marginX.Get(), yin = g_marginY.Get();
    Render::SetOrtho(-xin, 640.0f + xin, -yin, 480.0f + yin, -1.0f, 1.0f, false);
    Render::SetRenderFlags(0x11002u);
    Ui2D::Reset();
    const f32 s = f32(g_game.scroll);
    i32 w = 0, h = 0;
    MiniGame::ZoneSize(g_backgroundPage, 1, &w, &h);
    // The two background layers move at a tenth and three tenths of the scroll, which gives depth:
    // at scroll 100 they have shifted 10 and 30 pixels, the level 100.
    Piece(g_backgroundPage, 1, -0.1f * s, 0.0f, f32(w) - 0.1f * s, 480.0f);
    MiniGame::ZoneSize(g_backgroundPage, 0, &w, &h);
    Piece(g_backgroundPage, 0, -0.3f * s, 0.0f, f32(w) - 0.3f * s, 480.0f);
    const Fish::Board& b = g_game.board;
    UiRect::Draw(Vec2{f32(b.x) - 40.0f - s, f32(b.y) - 2.0f}, Vec2{f32(b.x) + 40.0f - s, f32(b.y) + 2.0f},
                 Colour{200, 100, 80, 255}, 0);
    DrawFish(s);
    // Comes after the fish, so the level's pieces cover them where they overlap.
    DrawLevelStrip(s);
    Ui2D::End();
    DrawHeadsUp();
    MiniGame::RenderTail();
}

}  // namespace FishGame
