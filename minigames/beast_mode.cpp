/*
 * Runs the visualiser as a mode: Init loads the glow texture, builds the creatures, asks for the
 * multisample mode the effects need and starts the music. Update sets the chosen effect, reads the
 * pads and steps the creatures; Render then draws the same shared visualiser in three batches: the
 * darkening rectangle, the creatures and the titles. Leaving through a pad gives the multisample
 * mode back before returning to the front end.
 */
#include "minigames/beast_mode.h"

#include <algorithm>
#include <cmath>

#include "career/saved_settings.h"
#include "core/input/pads.h"
#include "core/shell/log.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"
#include "graphics/device_vars.h"
#include "graphics/render_flags.h"
#include "graphics/render_frame.h"
#include "minigames/minigame_frame.h"
#include "minigames/minigame_pages.h"
#include "sound/sample_ids.h"
#include "sound/sound.h"
#include "sound/sound_stream.h"
#include "track/cheats.h"
#include "ui/draw_2d.h"
#include "ui/frontend_icons.h"
#include "ui/safe_area.h"
#include "ui/shapes.h"
#include "ui/sprites.h"
#include "ui/text_draw.h"
#include "ui/text_style.h"

namespace BeastGame {

namespace {

Beast::Visualiser g_visualiser;
Texture* g_glow = nullptr;
// The multisample mode the player had when the visualiser started; -1
// while it is not the visualiser's to give back.
i32 g_modeBefore = -1;

// The visualiser's full-screen effects are drawn from the picture of the
// special multisample mode: the visualiser runs in that mode (a device that
// cannot make its scene target falls back to none by itself), and the mode
// the player chose comes back when it is left.
void RequestMode(u32 mode) {
    Vmode::requested.multisamples.Set(mode);
    // The bit is ORed in so that other bits already raised in the device state are kept.
    Render::deviceState.fetch_or(Render::kDeviceNewVideoMode);
}
void TakeEffectsMode() {
    // Cleared first, so a player already in the special mode leaves nothing to give back.
    g_modeBefore = -1;
    if (Vmode::requested.multisamples.index == Vmode::kSpecial) return;
    g_modeBefore = i32(Vmode::requested.multisamples.index);
    RequestMode(Vmode::kSpecial);
    Log::Printf("Beast: special multisample mode for the effects\n");
}
void GiveModeBack() {
    if (g_modeBefore < 0) return;
    RequestMode(u32(g_modeBefore));
    // Forgetting the mode makes a second call do nothing.
    g_modeBefore = -1;
}

void Cue(u32 sample) { MiniGame::Cue(sample, 1.0f, 1.0f); }

i32 MusicSource() { return SavedSettings::game.record.musicSource; }

// Every pad's new presses; false when the visualiser was left.
bool ReadPads() {
    for (i32 i = 0; i < Pads::Count(); ++i) {
        const Pad* pad = Pads::Get(i);
        if (!pad || !pad->pressed) continue;
        // Pads act one after another on the same visualiser, so two pads pressing the effect
        // button together move it two places on.
        const u32 actions = Beast::HandlePresses(g_visualiser, pad->pressed, MusicSource(), Random::global);
        if (actions & Beast::kLeave) {
            Cue(kSampleMenuTransition);
            Log::Printf("Beast: leave\n");
            GiveModeBack();
            MiniGame::ReturnToFrontend();
            // Stops at once: presses on later pads are not read, and Update skips its step.
            return false;
        }
        // One cue answers a pad's presses, however many actions they caused.
        if (actions) Cue(kSampleMenuBig);
        if (actions & Beast::kReshuffled) {
            Log::Printf("Beast: reshuffle, %d creatures\n", int(Beast::CountShown(g_visualiser)));
        }
        if (actions & Beast::kMusic) StartMusic();
        if (actions & Beast::kEffect) Log::Printf("Beast: effect %d (pad %d)\n", int(g_visualiser.effect), int(i));
    }
    return true;
}

void DrawCreature(Beast::Creature& c) {
    Beast::SortSegments(c);
    const i32 n = std::clamp(c.genes.segments, 0, Beast::kSegments);
    for (i32 i = 0; i < n; ++i) {
        // Goes through the draw order that SortSegments has just brought up to date, so segments
        // are drawn from depth 0 upwards.
        const Beast::Sprite s = Beast::SegmentSprite(c, c.segments[c.order[i]]);
        UiSprite::Draw(Vec2{s.x - s.half, s.y - s.half}, Vec2{s.x + s.half, s.y + s.half}, g_glow,
                       Colour{s.r, s.g, s.b, s.a}, 0);
    }
}

void DrawTitles() {
    const f32 fade = g_visualiser.titleFade;
    // Once the fade has run out, neither the title nor the help is drawn until Init sets it again.
    if (fade <= 0.0f) return;
    Vec2 min, max;
    UiSafeArea::Get(min, max, false);
    const TextStyle style = TextStyle::Sized(16.0f, Colour{255, 255, 0, u8(std::clamp(fade * 255.0f, 0.0f, 255.0f))});
    UiText::ClearIcons();
    UiText::Draw(min, max, style, Text::Lookup(TextIds::Beast::kTitle), 0);
    // The help names its buttons by their icons (the keys' caps for a
    // keyboard player).
    UiText::Draw(min, max, style, Text::Lookup(TextIds::Beast::kHelp), UiText::kBottomRight);
    UiText::DrawQueuedIcons();
    UiText::ClearIcons();
}

}  // namespace

Beast::Visualiser& Current() { return g_visualiser; }

void StartMusic() {
    SoundStream::Stop(1);
    const i32 source = MusicSource();
    if (source == 1 || source == 2) {
        // The player's own music; with none there is silence.
        SoundStream::Play(nullptr, u32(source + 1), 1, 0);
    } else {
        SoundStream::Play("strange_symbol", 1, 1, 0);
    }
    Sound::effectsFade = 1.0f;
    Log::Printf("Beast: music source %d\n", int(source));
}

void Init() {
    g_glow = MiniGame::LoadTexture("frontend/beast_fish.tex");
    Beast::InitVisualiser(g_visualiser, Random::global);
    TakeEffectsMode();
    MiniGame::InitScreens();
    StartMusic();
    Log::Printf("Beast: start, %d creatures\n", int(Beast::CountShown(g_visualiser)));
}

void Update() {
    // The render cheats are cleared on each update, so the chosen effect has to be set anew each
    // time below.
    Cheats::ResetInitAndRender();
    if (!MiniGame::BeginUpdate()) return;
    const i32 effect = g_visualiser.effect;
    // Effect 0 means none and the upper bound keeps the index inside the cheat table. Because this
    // comes before the pads are read, a newly chosen effect is switched on by the next update.
    if (effect > 0 && effect < i32(Cheats::kCount)) Cheats::render[effect].Set(true);
    if (!ReadPads()) return;
    Beast::Step(g_visualiser, Random::global);
}

void Render() {
    Beast::Visualiser& v = g_visualiser;
    Ui2D::SetOrtho43();
    Ui2D::Reset();
    Render::SetRenderFlags(0x1012002u);
    // Compares with the effect two renders back, so a change counts twice. Going from 0 to 14, the
    // history 0, 0 becomes 14, 0 and then 14, 14, and the third render no longer sees a change.
    const bool effectChanged = v.effect != v.previousEffects[1];
    v.previousEffects[1] = v.previousEffects[0];
    v.previousEffects[0] = v.effect;
    // The sum runs from 20 to 380 and is held at 255 for part of each turn. Lower values darken
    // what is on the screen only in part, while a changed effect covers it fully.
    const i32 pulse = std::clamp(i32(std::sin(v.phaseA) * 180.0f + 200.0f), 10, 255);
    UiRect::Draw(Vec2{-0.125f, 0.0f}, Vec2{1.125f, 0.75f}, Colour{0, 0, 0, u8(effectChanged ? 255 : pulse)}, 0);
    Ui2D::End();
    // Wireframe is meant for the creatures alone, so the mask is raised after the rectangle's
    // batch has ended and dropped after the creatures' batch, before the titles.
    if (Cheats::render[Cheats::kWireframe].Get()) RenderFlags::orMask |= RenderFlags::kWireframe;
    Render::SetRenderFlags(0x1012002u);
    for (Beast::Creature& c : v.creatures) {
        if (c.state != Beast::kOff) DrawCreature(c);
    }
    Ui2D::End();
    RenderFlags::orMask &= ~RenderFlags::kWireframe;
    Render::SetRenderFlags(0x1012002u);
    DrawTitles();
    Ui2D::End();
    MiniGame::RenderTail();
}

}  // namespace BeastGame
