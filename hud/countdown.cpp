/*
 * Plays the sounds and draws the digits of a countdown given by a start and an end frame. Update
 * settles those frames and passes the race frame to Cues, which plays what is due; Draw asks
 * DigitsAt which digits show and how large and opaque they are. Both work from the same 60-frame
 * steps after start, which keeps sound and picture together. The digit textures must have been
 * queued with QueueDigits and loaded before anything is drawn.
 */
#include "hud/countdown.h"

#include <algorithm>
#include <cstdio>

#include "career/player_profiles.h"
#include "core/tweak/tweak_kinds.h"
#include "hud/race_load_list.h"
#include "race/state/camera.h"
#include "race/state/race_clock.h"
#include "sound/sound.h"
#include "ui/sprites.h"

namespace Countdown {

Texture* digits[kDigits] = {};
bool showing[4] = {};

namespace {

// Frames a digit fades in before its second, holds, and fades out after it. By default it shows
// for 15 + 90 frames around steps of 60, so two neighbours overlap for a while.
TweakInt g_attack("overlays/countdown/attack", 15, 0, 1200);
TweakInt g_hold("overlays/countdown/hold", 0, 0, 1200);
TweakInt g_decay("overlays/countdown/decay", 90, 0, 1200);
TweakBool g_debug("overlays/countdown/debug", false);

constexpr f32 kDigitSize = 0.140625f;
// Half of kDigitSize: at growth 1 with one player, the digit's upper edge touches the top of the
// viewport.
constexpr f32 kDigitDrop = 0.0703125f;

void PlaySound(u32 id) { Sound::PlaySample(id, nullptr, 1.0f, 1.0f, 0.0f, Sound::kMixCentred, nullptr, nullptr, 1); }

View g_views[4];

// Whole seconds at 60 frames each, at most ten: 300 frames give 5, 330 also 5, and an end before
// the start gives 0.
i32 DigitCount(i32 start, i32 end) { return std::clamp((end - start) / 60, 0, kDigits); }

// The cues of one start and end at a frame.
void CuesFor(i32 start, i32 end, i32 frame) {
    if (start < 0 && end < 0) return;
    const i32 n = DigitCount(start, end);
    // For 0 to 300 the ticks fall at 0, 60, 120, 180 and 240, and the end cue at 300.
    for (i32 k = 0; k < n; ++k) {
        if (frame == start + 60 * k) playCue(kTickCue);
    }
    if (frame == start + 60 * n) playCue(kEndCue);
}

}  // namespace

void (*playCue)(u32) = PlaySound;

HudOverlay* ForView(i32 index) { return &At(index); }

View& At(i32 index) {
    // An index outside 0 to 3 gets the nearest view instead of reading past the array.
    View& v = g_views[std::clamp(index, 0, 3)];
    v.index = std::clamp(index, 0, 3);
    return v;
}

void QueueDigits(RaceLoadList& files) {
    for (i32 i = 0; i < kDigits; ++i) {
        char path[64];
        std::snprintf(path, sizeof path, "overlays/countdown_%02d.tex", int(i + 1));
        files.AddTexture(path, &digits[i]);
    }
}

void View::Cues(i32 frame) {
    CuesFor(start, end, frame);
    const i32 ds = start - lastStart, de = end - lastEnd;
    // Catches a cue that a one-frame shift of the whole countdown would skip. If start was 101 at
    // frame 100 and is 100 at frame 101, neither update meets its own start, but the previous
    // start matches the frame now.
    if (lastFrame >= 0 && ds == de && (ds == 1 || ds == -1)) CuesFor(lastStart, lastEnd, frame);
    lastStart = start;
    lastEnd = end;
    lastFrame = frame;
}

// Before the lights the race frame counts up from far below 0: no
// countdown runs then.
constexpr i32 kEarliestFrame = -100000;

void View::Update(Camera* camera) {
    const i32 now = RaceClock::frame;
    if (now < kEarliestFrame) return;
    if (g_debug.Get()) {
        if (start < 0 && end < 0) {
            start = now;
            // 300 frames make five digits. With an end at 1300, frame 1421 is the first to set up
            // the next run, from 1481 to 1781.
            end = now + 300;
        } else if (now > end + 120) {
            start = now + 60;
            end = now + 360;
        }
    }
    // The deadlines of the time trial, the stunt time and the training
    // challenges come with their rules; until then only the test runs.
    (void)camera;
    // Comes after the test countdown is set, so that a run starting at this very frame still gets
    // its first tick.
    Cues(now);
}

i32 DigitsAt(i32 start, i32 end, i32 frame, DigitLook* out) {
    if ((start < 0 && end < 0) || start < kEarliestFrame || frame < kEarliestFrame) return 0;
    const i32 attack = g_attack.Get(), hold = g_hold.Get(), decay = g_decay.Get();
    if (frame < start - attack || frame > end + hold + decay) return 0;
    const i32 n = DigitCount(start, end);
    i32 shown = 0;
    for (i32 j = 0; j < n; ++j) {
        const i32 at = start + 60 * j;
        if (frame < at - attack || frame > at + hold + decay) continue;
        DigitLook look;
        // The highest digit comes first: with five, 5 stands at start and 1 at start + 240.
        look.texture = n - j;
        if (frame < at) {
            look.growth = look.opacity = attack > 0 ? f32(frame - (at - attack)) / f32(attack) : 1.0f;
        } else if (frame <= at + hold) {
            look.growth = look.opacity = 1.0f;
        } else {
            // Halfway through the default decay, 45 frames after its second, p is 0.5: the digit
            // is half as large again and half transparent.
            const f32 p = decay > 0 ? f32(frame - at - hold) / f32(decay) : 1.0f;
            look.growth = 1.0f + p;
            look.opacity = 1.0f - p;
        }
        out[shown++] = look;
    }
    return shown;
}

void View::Draw(Camera*, const Vec2& tl, const Vec2& br) {
    // Cleared before the early return, so the flag falls as soon as no digit shows.
    showing[index] = false;
    DigitLook looks[kDigits];
    const i32 n = DigitsAt(start, end, RaceClock::frame, looks);
    if (n == 0) return;
    showing[index] = true;
    const i32 players = PlayerProfiles::activeCount;
    const f32 divide = players > 0 ? f32(players) : 1.0f;
    const f32 cx = (tl.x + br.x) * 0.5f, cy = tl.y + kDigitDrop;
    for (i32 k = 0; k < n; ++k) {
        const DigitLook& d = looks[k];
        const f32 h = kDigitSize * d.growth / divide;
        // The ten has two figures and gets twice the width.
        const f32 w = (d.texture == 10 ? 2.0f : 1.0f) * h;
        Colour c;
        Colour::Set(c, 128, 128, 128, u8(std::clamp(d.opacity, 0.0f, 1.0f) * 255.0f));
        UiSprite::Draw(Vec2{cx - w * 0.5f, cy - h * 0.5f}, Vec2{cx + w * 0.5f, cy + h * 0.5f},
                       digits[d.texture - 1], c, 0);
    }
}

}  // namespace Countdown
