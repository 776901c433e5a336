#include "minigames/pinball_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"
#include "graphics/camera.h"
#include "graphics/render_flags.h"
#include "hud/safe_area_frame.h"
#include "ui/draw_2d.h"
#include "ui/safe_area.h"
#include "ui/shapes.h"
#include "ui/sprites.h"
#include "ui/text_draw.h"
#include "ui/text_style.h"

namespace Pinball {

namespace V = PinballVars;

namespace {

constexpr i32 kBallSlices = 16;
// The table patch sits a little inside the ball texture's round edge.
constexpr f32 kPatchInset = 0.92f;
constexpr f32 kBarStripHeight = 0.02f;

u32 Word(u8 r, u8 g, u8 b, u8 a) { return Colour::VertexWord(Colour{r, g, b, a}, 1.0f); }
// Textures are drawn at half the vertex colour (the stages double it).
u32 TextureWord(u8 alpha) { return Word(128, 128, 128, alpha); }

// A quad of four table points (counter-clockwise from the bottom-left)
// with the texture's corners, the texture's top row at the third and
// fourth points.
void TexturedQuad(const Texture* texture, const Vec2 (&corners)[4], f32 u0, f32 v0, f32 u1, f32 v1, u32 word) {
    Ui2D::SetMode(Ui2D::kTextured);
    Ui2D::SetTexture(texture);
    const Vec2 uv[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
    UiSprite::EmitQuad(corners, uv, word);
}

void DrawBall(const Pinball::PinballBall& b, const Textures& t, const PinballTable& table) {
    const f32 r = b.radius;
    if (!(r > 0.0f)) return;
    if (t.ball) {
        const Vec2 corners[4] = {{b.x - r, b.y - r}, {b.x + r, b.y - r}, {b.x + r, b.y + r}, {b.x - r, b.y + r}};
        TexturedQuad(t.ball, corners, 0.0f, 0.0f, 1.0f, 1.0f, TextureWord(255));
    }
    if (!table.lower) return;
    // The table around the ball mirrored in it: the patch reaching uv_offset
    // radii to each side of the point under the ball, blended over the ball
    // by cross_fade / 255.
    const f32 cu = b.x, cv = 1.0f - b.y / table.height;
    const f32 reachU = V::uvOffset.Get() * r, reachV = V::uvOffset.Get() * r / table.height;
    const u32 word = TextureWord(u8(std::clamp(V::crossFade.Get(), 0, 255)));
    Ui2D::SetMode(Ui2D::kTextured);
    Ui2D::SetTexture(table.lower);
    const f32 step = 6.2831853f / f32(kBallSlices);
    for (i32 k = 0; k < kBallSlices; ++k) {
        const f32 a0 = f32(k) * step, a1 = f32(k + 1) * step;
        const f32 c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
        const f32 pr = r * kPatchInset;
        const Vec2 corners[4] = {{b.x, b.y}, {b.x + c0 * pr, b.y + s0 * pr}, {b.x + c1 * pr, b.y + s1 * pr},
                                 {b.x + c1 * pr, b.y + s1 * pr}};
        // The patch is seen mirrored, as in a polished ball.
        const Vec2 uv[4] = {{cu, cv},
                            {cu - c0 * reachU, cv + s0 * reachV},
                            {cu - c1 * reachU, cv + s1 * reachV},
                            {cu - c1 * reachU, cv + s1 * reachV}};
        UiSprite::EmitQuad(corners, uv, word);
    }
}

// A rectangle of local x x0..x1 and local y y0..y1 turned by angle about
// (px, py), counter-clockwise from the bottom-left.
void Turned(f32 px, f32 py, f32 angle, f32 x0, f32 y0, f32 x1, f32 y1, Vec2 (&out)[4]) {
    const f32 c = std::cos(angle), s = std::sin(angle);
    const f32 lx[4] = {x0, x1, x1, x0}, ly[4] = {y0, y0, y1, y1};
    for (i32 i = 0; i < 4; ++i) out[i] = Vec2{px + lx[i] * c - ly[i] * s, py + lx[i] * s + ly[i] * c};
}

void Flippers(const Game& game, const Textures& t) {
    if (!t.flipper) return;
    for (const PinballFlipper& f : game.flippers) {
        const f32 w = f.large * f.length;
        Vec2 corners[4];
        Turned(f.x, f.y, f.angle, -w, -w, w, f.length * (1.0f + f.small), corners);
        // A mirrored flipper shows its texture mirrored.
        TexturedQuad(t.flipper, corners, f.mirrored ? 1.0f : 0.0f, 0.0f, f.mirrored ? 0.0f : 1.0f, 1.0f,
                     TextureWord(255));
    }
}

void DebugOverlays(const Game& game) {
    if (V::pingerRender.Get()) {
        const f32 size = V::pingerSize.Get();
        const i32 count = std::clamp(V::pingerCount.Get(), 0, V::kPingers);
        for (i32 i = 0; i < count; ++i) {
            const PinballPinger& p = game.pingers[i];
            const Vec2 corners[4] = {
                {p.x - size, p.y - size}, {p.x + size, p.y - size}, {p.x + size, p.y + size}, {p.x - size, p.y + size}};
            UiRect::DrawQuad(corners, Colour{255, 255, 0, 255});
        }
    }
    if (V::barsRender.Get()) {
        for (i32 i = 0; i < V::kBars; ++i) {
            const V::PingBar bar = V::Bar(i);
            const f32 half = bar.width->Get() * 0.5f;
            if (!(half > 0.0f)) continue;
            Vec2 corners[4];
            Turned(bar.x->Get(), bar.y->Get(), bar.angle->Get(), -half, -kBarStripHeight * 0.5f, half,
                   kBarStripHeight * 0.5f, corners);
            UiRect::DrawQuad(corners, Colour{255, 64, 64, 255});
        }
    }
}

void ScorePanel(const Game& game, i32 best) {
    TextStyle style = TextStyle::Size(V::textSize.Get());
    style.colour = Colour{255, 255, 255, 255};
    const f32 x = UiSafeArea::Left(false);
    f32 y = UiSafeArea::Top();
    const f32 lineHeight = TextStyle::LineHeight(style);
    const struct {
        TextId label;
        i32 value;
    } lines[3] = {{TextIds::Pinball::kScore, i32(game.shownScore)},
                  {TextIds::Pinball::kLives, std::max(game.lives, 0)},
                  {TextIds::Pinball::kBest, std::max(best, 0)}};
    for (const auto& line : lines) {
        char text[96];
        std::snprintf(text, sizeof text, "%s: %d", Text::Lookup(line.label), int(line.value));
        UiText::DrawLine(Vec2{x, y}, style, text, UiText::kShadow);
        y += lineHeight;
    }
}

}  // namespace

void Draw(const Game& game, const Textures& t, i32 best) {
    const PinballCamera& c = game.camera;
    Ui2D::End();
    Render::SetOrtho(c.x - c.width * 0.5f, c.x + c.width * 0.5f, c.y + c.height * 0.5f, c.y - c.height * 0.5f, -1.0f,
                     1.0f, false);
    // Blended, no culling (the view's y runs upward), no depth.
    Render::SetRenderFlags(0x11002u);
    Ui2D::Reset();
    const PinballTable& table = game.table;
    const Vec2 whole[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, table.height}, {0.0f, table.height}};
    if (table.lower) TexturedQuad(table.lower, whole, 0.0f, 0.0f, 1.0f, 1.0f, TextureWord(255));
    for (const Pinball::PinballBall& b : game.balls) DrawBall(b, t, table);
    Flippers(game, t);
    DebugOverlays(game);
    if (table.upper) TexturedQuad(table.upper, whole, 0.0f, 0.0f, 1.0f, 1.0f, TextureWord(255));
    Ui2D::End();

    // The panel and the fade in the menus' screen units.
    Ui2D::SetOrtho43();
    Ui2D::Reset();
    ScorePanel(game, best);
    const u8 shade = u8(std::clamp((1.0f - game.fade) * 255.0f, 0.0f, 255.0f));
    if (shade > 0) UiRect::Draw(Vec2{-0.5f, -0.5f}, Vec2{1.5f, 1.25f}, Colour{0, 0, 0, shade}, 0);
    Ui2D::End();
}

}  // namespace Pinball
