/*
 * Draws the start-lights picture through a small drifting window, with its frame, halos and
 * caption, and fades it out after the start. Start registers the halo texture and resets the
 * window, Update moves the window by Wobble, and DrawLate reads it to draw the picture and map the
 * lamps onto the screen. Alpha and LabelAt derive the fades purely from the race frame and phase,
 * so nothing has to be remembered between frames for them. The window is shared by the viewports,
 * which therefore show the same wobble.
 */
#include "hud/start_lights.h"

#include <algorithm>
#include <cstdio>

#include "core/maths/random.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"
#include "hud/hud_fade.h"
#include "hud/hud_overlay.h"
#include "hud/overlays.h"
#include "hud/race_load_list.h"
#include "net/net_race.h"
#include "race/state/game_settings.h"
#include "race/state/race_clock.h"
#include "track/track.h"
#include "track/track_environment.h"
#include "ui/draw_2d.h"
#include "ui/shapes.h"
#include "ui/sprites.h"
#include "ui/text_draw.h"

namespace StartLights {

bool showing = false;
Texture* halo = nullptr;
Window window;

namespace {

TweakFloat g_sizeX("overlays/startlights/size_x", 0.2309f, 0.0f, 1.0f);
TweakFloat g_sizeY("overlays/startlights/size_y", 0.14f, 0.0f, 1.0f);
// Kept for the circuits' files that name them; nothing reads them.
TweakFloat g_sizeXUnused("overlays/startlights/sizeX", 0.0f, 0.0f, 1.0f);
TweakFloat g_sizeYUnused("overlays/startlights/sizeY", 0.0f, 0.0f, 1.0f);
TweakFloat g_borderX("overlays/startlights/border_x", 0.0055f, 0.0f, 1.0f);
TweakFloat g_borderY("overlays/startlights/border_y", 0.0055f, 0.0f, 1.0f);
TweakFloat g_shiftUp("overlays/startlights/shift_up", 0.1979f, 0.0f, 1.0f);
TweakFloat g_centering("overlays/startlights/centering_force", 5.3689f, 0.0f, 10.0f);
TweakFloat g_wobbleForce("overlays/startlights/wobble_force", 0.2896f, 0.0f, 4.0f);
TweakBool g_haloOverride("overlays/startlights/halo_override", false);
TweakInt g_fadeoutStart("overlays/startlights/fadeout_start", 90, 0, 300);
TweakInt g_fadeoutDuration("overlays/startlights/fadeout_duration", 15, 0, 300);
// With the default of 0 no halo is drawn; a setting has to raise it, up to the ten lamps placed
// below.
TweakInt g_haloCount("overlays/startlights/halocount", 0, 0, 10);
TweakFloat g_haloSizeX("overlays/startlights/haloSizeX", 0.1f, 0.0f, 1.0f);
TweakFloat g_haloSizeY("overlays/startlights/haloSizeY", 0.1f, 0.0f, 1.0f);
// Lamp places are in the picture's texture coordinates, not screen ones, so the halos can follow
// the lamps as the window drifts.
TweakFloat g_lampX[10] = {{"overlays/startlights/1/x", 0, 0, 1}, {"overlays/startlights/2/x", 0, 0, 1},
                          {"overlays/startlights/3/x", 0, 0, 1}, {"overlays/startlights/4/x", 0, 0, 1},
                          {"overlays/startlights/5/x", 0, 0, 1}, {"overlays/startlights/6/x", 0, 0, 1},
                          {"overlays/startlights/7/x", 0, 0, 1}, {"overlays/startlights/8/x", 0, 0, 1},
                          {"overlays/startlights/9/x", 0, 0, 1}, {"overlays/startlights/10/x", 0, 0, 1}};
TweakFloat g_lampY[10] = {{"overlays/startlights/1/y", 0, 0, 1}, {"overlays/startlights/2/y", 0, 0, 1},
                          {"overlays/startlights/3/y", 0, 0, 1}, {"overlays/startlights/4/y", 0, 0, 1},
                          {"overlays/startlights/5/y", 0, 0, 1}, {"overlays/startlights/6/y", 0, 0, 1},
                          {"overlays/startlights/7/y", 0, 0, 1}, {"overlays/startlights/8/y", 0, 0, 1},
                          {"overlays/startlights/9/y", 0, 0, 1}, {"overlays/startlights/10/y", 0, 0, 1}};
TweakFloat g_labelY("overlays/scoringmode/y", 0.075f, 0.0f, 1.0f);
TweakFloat g_labelSize("overlays/scoringmode/size", 20.0f, 0.0f, 100.0f);

// The wobble's own generator: the lights' looks never move the race's.
Random g_wobbleRandom;

// Slides a span of the window back inside 0..1.
void KeepInside(f32& lo, f32& hi) {
    // Both ends move by the same amount, so the span keeps its width: -0.05..0.75 becomes 0..0.8.
    // This relies on a span no wider than 1, as a wider one cannot fit.
    if (lo < 0.0f) {
        hi -= lo;
        lo = 0.0f;
    }
    if (hi > 1.0f) {
        lo -= hi - 1.0f;
        hi = 1.0f;
    }
}

// Doubling drops the draw's top bit and makes the next one the sign, and the division brings the
// result to -1..1: 0x20000000 gives 0.5 and 0x40000000 gives -1.
f32 Signed(u32 draw) { return f32(i32(draw * 2u)) * (1.0f / 2147483648.0f); }

void DrawLabel() {
    if (!GameSettings::startGridScoringMode.Get()) return;
    f32 size = 0, shift = 0, alpha = 0;
    if (!LabelAt(RaceClock::frame, &size, &shift, &alpha)) return;
    const char* text = nullptr;
    switch (GameSettings::scoringMode.Get()) {
        case GameSettings::kScoreChampionship: text = Text::Lookup(TextIds::kHudScoringChampionship); break;
        case GameSettings::kScoreStunt: text = Text::Lookup(TextIds::kHudScoringStunt); break;
        case GameSettings::kScoreTag:
            switch (GameSettings::tagMode.Get()) {
                case 0: text = Text::Lookup(TextIds::kHudScoringOwnership); break;
                case 1: text = Text::Lookup(TextIds::kHudScoringKingOfTheHill); break;
                default: text = Text::Lookup(TextIds::kHudScoringMonopoly); break;
            }
            break;
        // An unlisted mode leaves before the drawing, so text has been looked up by the time it is
        // used.
        default: return;
    }
    Colour ink = Colours::white;
    ink.a = u8(std::clamp(alpha, 0.0f, 1.0f) * 255.0f);
    const f32 y = g_labelY.Get() + shift;
    UiText::Draw(Vec2{0.0f, y - 0.1f}, Vec2{1.0f, y + 0.1f}, TextStyle::Sized(g_labelSize.Get() * size, ink), text,
                 UiText::kMiddleCentre | UiText::kSingleLine);
}

class LightsOverlay : public HudOverlay {
public:
    void Start(RaceLoadList& files) override {
        files.AddTexture("overlays/halo.tex", &halo);
        // A fresh window is centred and at rest, so no drift is carried over from an earlier
        // start.
        window = Window{};
    }
    const char* Name() const override { return "start lights"; }

    void Update(Camera*) override { Wobble(window, Signed(g_wobbleRandom.Next()), Signed(g_wobbleRandom.Next())); }

    void DrawLate(Camera*, const Vec2& tl, const Vec2& br) override {
        const i32 frame = RaceClock::frame;
        const i32 fadeStart = g_fadeoutStart.Get(), fadeFrames = g_fadeoutDuration.Get();
        // With the default settings the lights go after frame 90 + 15 = 105. The halo override
        // lifts that limit but not the pit-lane or phase-setting conditions.
        if (GameSettings::pitLaneStart.Get() || !GameSettings::phaseStartingLights.Get() ||
            (frame > fadeStart + fadeFrames && !g_haloOverride.Get())) {
            showing = false;
            return;
        }
        showing = true;
        // The factor is global to 2D drawing, so it has to be put back at the end. The early
        // return above comes before it is changed.
        const f32 saved = Ui2D::alphaFactor;
        Ui2D::alphaFactor = Alpha(frame, RaceClock::phase, HudFade::Level());
        const f32 w = g_sizeX.Get(), h = g_sizeY.Get();
        const f32 cx = (tl.x + br.x) * 0.5f;
        f32 cy = (tl.y + br.y) * 0.5f;
        // A single view raises the lights above the middle; split views keep them centred.
        if (Overlays::BuiltViews() == 1) cy -= g_shiftUp.Get();
        const Vec2 btl{cx - w * 0.5f, cy - h * 0.5f}, bbr{cx + w * 0.5f, cy + h * 0.5f};
        // A larger white rectangle goes down first, and the sky-coloured one over it leaves just
        // the border visible. The order of these draws matters.
        UiRect::Draw(Vec2{btl.x - g_borderX.Get(), btl.y - g_borderY.Get()},
                     Vec2{bbr.x + g_borderX.Get(), bbr.y + g_borderY.Get()}, Colours::white, 0);
        Colour env;
        Colour::SetFromInts(env, TrackEnvironment::skyR.Get(), TrackEnvironment::skyG.Get(),
                            TrackEnvironment::skyB.Get(), 255);
        UiRect::Draw(btl, bbr, env, 0);
        const f32 ww = window.maxX - window.minX, wh = window.maxY - window.minY;
        UiSprite::DrawEx(btl, bbr, TrackGlobals::startLights, Vec2{window.minX, window.minY},
                         Vec2{window.maxX, window.maxY}, Colours::white, 0);
        // The window's size divides the lamp positions below, so an empty window draws no halos.
        if ((RaceClock::phase == RaceClock::kStartingLights || g_haloOverride.Get()) && ww > 0.0f && wh > 0.0f) {
            for (i32 i = 0; i < g_haloCount.Get() && i < 10; ++i) {
                // Maps the picture to the box: with the window at 0.1..0.9, a lamp at 0.5 lands at
                // 0.4 / 0.8 = 0.5 of the box width. Halo sizes scale likewise, 0.1 of the picture
                // becoming 0.125 of the box.
                const f32 x = btl.x + (g_lampX[i].Get() - window.minX) * w / ww;
                const f32 y = btl.y + (g_lampY[i].Get() - window.minY) * h / wh;
                const f32 hw = g_haloSizeX.Get() * w / ww * 0.5f, hh = g_haloSizeY.Get() * h / wh * 0.5f;
                UiSprite::Draw(Vec2{x - hw, y - hh}, Vec2{x + hw, y + hh}, halo, Colours::grey128, 0);
            }
        }
        // The caption is drawn while the lights' alpha factor is still set, and not at all once
        // the lights have gone.
        if (NetRace::SessionActive()) DrawLabel();
        Ui2D::alphaFactor = saved;
    }
};

LightsOverlay g_lights;

}  // namespace

HudOverlay* Overlay() { return &g_lights; }

void Wobble(Window& w, f32 r1, f32 r2) {
    // The settings are scaled down to forces per step: 5.3689 becomes 0.00053689.
    const f32 c = g_centering.Get() / 10000.0f, f = g_wobbleForce.Get() / 10000.0f;
    // Both ends take the same velocity, so the window drifts without changing size. The velocity
    // worked out below first acts in the next step.
    w.minX += w.velocityX;
    w.maxX += w.velocityX;
    w.minY += w.velocityY;
    w.maxY += w.velocityY;
    // The pull grows with the distance of the window's middle from 0.5, and five times the
    // velocity is taken off as damping. A resting window centred at 0.6 gains -0.1 x 0.00053689.
    w.velocityX += (0.5f - (5.0f * w.velocityX + (w.minX + w.maxX) * 0.5f)) * c;
    w.velocityY += (0.5f - (5.0f * w.velocityY + (w.minY + w.maxY) * 0.5f)) * c;
    w.velocityX += f * r1;
    w.velocityY += f * r2;
    KeepInside(w.minX, w.maxX);
    KeepInside(w.minY, w.maxY);
}

f32 Alpha(i32 frame, i32 phase, f32 fadeLevel) {
    // Tested first, so the override also beats the phase, the fade-out and the HUD's fade level.
    if (g_haloOverride.Get()) return 1.0f;
    if (phase < RaceClock::kStartingLights) return 0.0f;
    const i32 fadeStart = g_fadeoutStart.Get();
    if (frame >= fadeStart) {
        const i32 frames = g_fadeoutDuration.Get();
        // No fade to run: the lights are gone at once.
        if (frames <= 0) return 0.0f;
        // With a start at 90 and 15 frames, frame 96 gives 1 - 6 / 15 = 0.6 of the fade level.
        return std::clamp(1.0f - f32(frame - fadeStart) / f32(frames), 0.0f, 1.0f) * fadeLevel;
    }
    return fadeLevel;
}

bool LabelAt(i32 f, f32* size, f32* shiftY, f32* alpha) {
    // On false the outputs are left unwritten, so the caller must not rely on them.
    if (f < -180 || f >= 30) return false;
    if (f < -120) {
        // t falls from 1 to nearly 0 as the label grows in and settles: frame -180 gives size 0
        // and shift 0.1, frame -150 gives size 0.75 and shift 0.025.
        const f32 t = f32(-120 - f) / 60.0f;
        *size = 1.0f - t * t;
        *alpha = 1.0f - t * t;
        *shiftY = 0.1f * t * t;
    } else if (f < 0) {
        *size = 1.0f;
        *alpha = 1.0f;
        *shiftY = 0.0f;
    } else {
        // After the start the label swells, rises and fades: frame 15 gives size 2, shift -0.05
        // and alpha 0.5.
        const f32 t = f32(f) / 15.0f;
        *size = 1.0f + t * t;
        *shiftY = -0.05f * t * t;
        *alpha = std::clamp(1.0f - f32(f) / 30.0f, 0.0f, 1.0f);
    }
    return true;
}

}  // namespace StartLights
