/*
 * Keeps one lightning state and advances it a step at a time. Load decides whether the race has
 * lightning, Update runs Step and plays the thunder it reports, and FlashLevel turns the level
 * into what one viewer sees. Step itself plays nothing, so it can run without sound.
 */
#include "track/effects/lightning.h"

#include "core/maths/random.h"
#include "core/tweak/tweak_kinds.h"
#include "race/state/game_settings.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "track/circuit_table.h"
#include "track/drawing/track_view.h"

namespace Lightning {

State state;

TweakInt groupFreq("display/lightning/group_freq", 16, 1, 65535);
TweakInt flashFreq("display/lightning/flash_freq", 10000, 1, 65535);
TweakInt fade("display/lightning/fade", 10, 1, 128);
TweakInt force("display/lightning/force", 0, 0, 255);
TweakBool draw("display/lightning/draw", true);

void (*playThunder)(u32 sample, const f32* mix) = nullptr;

namespace {

constexpr u32 kFirstThunder = 10;  // the race bank's three thunder claps
// The two claps come from the left and from the right.
constexpr f32 kLeftMix[8] = {0.75f, 0.25f, 0.75f, 0.25f, 0.0f, 1.0f, 0.0f, 0.0f};
constexpr f32 kRightMix[8] = {0.25f, 0.75f, 0.25f, 0.75f, 0.0f, 1.0f, 0.0f, 0.0f};

// The sequence's next 23-bit number.
u32 Draw(Random& r) { return r.Next() & 0x7FFFFFu; }

}  // namespace

void Load() {
    const CircuitRow* row = CircuitTable::Row(i32(GameSettings::track.Get()));
    state = State{};
    state.enabled = row && row->lightning && GameSettings::weather.Get() == GameSettings::kWeatherRainy;
}

StepReport Step(i32 frame, i32 track) {
    StepReport report;
    if (!state.enabled) return report;
    Random random;
    // The seed is summed unsigned, so large frame numbers wrap. All three numbers are drawn before
    // any test, so each keeps its place in the sequence whatever the state is.
    random.state = u64(i64(i32(u32(frame) + u32(42666) * u32(track) + 12345u)));
    const u32 r = Draw(random);
    const u32 r1 = Draw(random);
    const u32 r2 = Draw(random);
    if (state.flashesLeft > 0) {
        if (i32(r & 0xFFFFu) < flashFreq.Get()) {
            // A flash adds 128 to 255. The fade below already applies in this step, so a flash
            // capped at 255 ends it at 245 with fade 10.
            state.level = state.level + i32(r1 & 127u) + 128;
            if (state.level > 255) state.level = 255;
            --state.flashesLeft;
            // While an earlier group's countdown still runs, a new group leaves it alone and tries
            // again at its next flash.
            if (state.thunderCountdown == 0 && !state.thunderScheduled) {
                state.thunderCountdown = i32((r2 + 30u) & 63u);
                state.thunderScheduled = 1;
            }
        }
    } else if (i32(r & 0xFFFFu) < groupFreq.Get()) {
        state.flashesLeft = i32((r1 >> 5) & 7u) + 3;
        state.thunderScheduled = 0;
    }
    state.level -= fade.Get();
    if (state.level < 0) state.level = 0;
    if (state.thunderCountdown != 0 && --state.thunderCountdown == 0) {
        report.thunderCount = 2;
        report.thunder[0] = kFirstThunder + r % 3u;
        report.thunder[1] = kFirstThunder + r1 % 3u;
    }
    return report;
}

void Update() {
    const StepReport report = Step(RaceClock::frame, i32(GameSettings::track.Get()));
    if (report.thunderCount == 2 && playThunder) {
        playThunder(report.thunder[0], kLeftMix);
        playThunder(report.thunder[1], kRightMix);
    }
}

i32 FlashLevel(const Bike* target) {
    if (!state.enabled) return 0;
    const i32 level = state.level > force.Get() ? state.level : force.Get();
    // No target counts as open sky. Level 200 under a cover of 127.5 gives 100.
    f32 shade = target ? target->splinePos.channelC : 0.0f;
    if (shade < 0.0f) shade = 0.0f;
    if (shade > 255.0f) shade = 255.0f;
    return i32(f32(level) * (255.0f - shade) / 255.0f);
}

i32 FlashLevel(const TrackView& view) { return FlashLevel(view.target); }

}  // namespace Lightning
