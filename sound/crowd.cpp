/*
 * Keeps the sounds around the race going: starting grid, helicopter, crowd and rain. Update
 * watches the race clock, starts over when it jumps, and otherwise calls one updater for each part
 * in turn. The voices they keep sit in the shared State g, where an empty slot means the sound has
 * to be started. The crowd follows the bike that the first view targets: its race position and
 * stunts move the excitement, which drives cheers and horns, and the track's direction under it
 * sets the pan of the two stands.
 */
#include "sound/crowd.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/maths/random.h"
#include "core/shell/game_flags.h"
#include "core/tweak/owned_tweak.h"
#include "core/tweak/tweak_kinds.h"
#include "bike/bike_body.h"
#include "race/state/camera.h"
#include "race/state/game_settings.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "sound/bike_sound.h"
#include "sound/sound.h"
#include "sound/voice.h"
#include "sound/voice_let_go.h"
#include "sound/wave_bank.h"
#include "track/circuit_table.h"

namespace Crowd {

namespace {

TweakInt fadeTime("sound/crowd/fade_time", 60, 0, 120);
TweakFloat hornLevel("sound/crowd/horn_level", 0.0907f, 0.0f, 6.0f);
TweakFloat hornProbability("sound/crowd/horn_prob_mult", 0.0091f, 0.0f, 0.1f);
TweakFloat stuntExcitement("sound/crowd/stunt_excitement", 2.8973f, 0.0f, 6.0f);
TweakFloat afterCrashExcitement("sound/crowd/after_crash_excitement", 1.9153f, 0.0f, 6.0f);
// Updates add at most this much and take away at most excitementFall, so the crowd warms up
// quickly and cools slowly: 0 to 3.75 takes 48 updates, the way back 2500.
TweakFloat excitementRise("sound/crowd/excitement_increase_speed", 0.0796f, 0.0f, 0.1f);
TweakFloat excitementFall("sound/crowd/excitement_decrease_speed", 0.0015f, 0.0f, 0.1f);
TweakFloat minTannoy("sound/crowd/min_tannoy_volume", 0.316f, 0.0f, 1.0f);
TweakFloat tunnelDamp("sound/crowd/tannoy_tunnel_damp", 0.27f, 0.0f, 1.0f);
TweakFloat tunnelDampStart("sound/crowd/tannoy_tunnel_damp_start", 0.95f, 0.0f, 1.0f);
TweakFloat crashBackground("sound/crowd/on_crash_suppress_background_loop", 0.6174f, 0.0f, 1.0f);
TweakFloat crashCheer("sound/crowd/on_crash_suppress_cheer_loop", 0.9957f, 0.0f, 1.0f);

NamedSwitch g_brring("cheats/render/brringadingding");

// The first four entries are front-left, front-right, rear-left and rear-right, as in PanWeights,
// so slot 0 leans left and slot 1 right.
const f32 kGridMix[2][8] = {{0.75f, 0.25f, 0.75f, 0.25f, 0, 0, 0, 0}, {0.25f, 0.75f, 0.25f, 0.75f, 0, 0, 0, 0}};
const f32 kGridPitch[2] = {1.0f, 0.9f};
const f32 kAllAround[8] = {1, 1, 1, 1, 0, 0, 0, 0};

// The voices here are plain pointers that a new State() simply forgets, which is why Reset stops
// the sounds before it assigns one.
struct State {
    f32 excitement = 3.0f;
    i32 lastStep = 0;
    i32 updates = 0;
    u8 crashing = 0;
    Voice* tannoy[2] = {};
    Voice* background[2] = {};
    Voice* cheer[2] = {};
    Voice* grid[2] = {};
    Voice* gridShot[2] = {};
    Voice* helicopter = nullptr;
    Voice* rain = nullptr;
};
State g;
// The sound's own generator, so that horns and gasps never move the race.
Random g_random;

// From 0 to 1 with both ends possible. A chance of 0 still never comes true, because the horns
// skip on a draw equal to the chance.
f32 Uniform() { return f32(g_random.Next() & 0xFFFFu) / 65535.0f; }

// Passes no listener: these sounds are placed by their mix alone. With autoRelease 1 callers drop
// the returned voice, as the gasp and the horns do.
Voice* Start(u32 id, f32 pitch, f32 gain, f32 fadeIn, const f32* mix, u8 autoRelease = 0) {
    return Sound::PlaySample(id, nullptr, pitch, gain, fadeIn, mix, &Sound::kNoExtraA, &Sound::kNoExtraB, autoRelease);
}

void FadeAway(Voice*& v, i32 steps) { Sound::LetGo(v, f32(steps)); }

// A loop kept playing with pitch, gain and mix, or faded out when level
// is 0.01 or less.
void Loop(Voice*& v, u32 id, f32 pitch, f32 level, const f32* mix, i32 fadeIn) {
    if (level <= 0.01f) {
        FadeAway(v, fadeTime.Get());
        return;
    }
    // The voice starts at gain 1, since the loudness is carried by the mix. SetPanned must
    // therefore come after Loop, or the plain mix set here would replace the panned one.
    if (!v) v = Start(id, pitch, 1.0f, f32(fadeIn), mix);
    if (v) v->SetMix(mix);
}

Camera* FirstView() { return Cameras::activeCount > 0 ? Cameras::active[0] : nullptr; }

bool AnyViewOfKind(i32 kind) {
    for (i32 i = 0; i < Cameras::activeCount; ++i) {
        if (Cameras::active[i] && Cameras::active[i]->kind == kind) return true;
    }
    return false;
}

// Also false when there is no view at all, in which case UpdateGrid uses its lower level.
bool AnyViewNotOfKind(i32 kind) {
    for (i32 i = 0; i < Cameras::activeCount; ++i) {
        if (Cameras::active[i] && Cameras::active[i]->kind != kind) return true;
    }
    return false;
}

i32 BikeCount() {
    i32 n = 0;
    for (i32 i = 0; i < Bikes::count; ++i) n += Bikes::table[i] ? 1 : 0;
    return n;
}

void UpdateGrid() {
    const bool cheat = g_brring.On();
    const i32 phase = RaceClock::phase;
    const i32 step = RaceClock::frame;
    const f32 base = AnyViewNotOfKind(Camera::kRandomFixed) ? 1.0f : 0.5f;
    // With fewer than five bikes on the table the grid stays silent: the revs fade and the start
    // sample is let go.
    const bool enough = BikeCount() >= 5;
    for (i32 k = 0; k < 2; ++k) {
        const bool revving = enough && phase != 1 && phase < (cheat ? 6 : 5);
        if (revving) {
            f32 gain = base, pitch = kGridPitch[k];
            if (cheat) {
                if (phase < 5) {
                    gain *= 0.666f;
                } else {
                    // The step counts up to the start from below zero: at -240 the gain factor is
                    // 0.75 and at 0 it is 1. The pitch factor climbs from 1.1 to 1.75 over the
                    // last 234 steps.
                    gain *= std::clamp(1.0f + f32(step) / 960.0f, 0.75f, 1.0f);
                    pitch *= std::clamp(1.75f + f32(step) / 360.0f, 1.1f, 1.75f);
                }
            }
            const u32 id = cheat ? kSampleBrringRevs : kSampleStartgrid1;
            // Switching the cheat changes the wanted sample, so a voice playing the other one has
            // to go before the new one can take the slot.
            if (g.grid[k] && g.grid[k]->sampleId.Get() != id) FadeAway(g.grid[k], 6);
            if (!g.grid[k]) g.grid[k] = Start(id, pitch, gain, 6.0f, kGridMix[k]);
            if (g.grid[k]) {
                g.grid[k]->SetPitch(pitch);
                g.grid[k]->SetGain(gain);
            }
        } else {
            FadeAway(g.grid[k], cheat ? 480 : 6);
        }
        if (cheat || !enough) {
            FadeAway(g.gridShot[k], 6);
            continue;
        }
        // STARTGRID2 keeps time with the start.
        if (phase == 5 && !g.gridShot[k] && step < 901) {
            g.gridShot[k] = Start(kSampleStartgrid2, k == 0 ? 0.9f : 1.0f, base, 0.0f, kGridMix[k]);
        }
        Voice* shot = g.gridShot[k];
        if (!shot) continue;
        if (shot->IsIdle() || step >= 901) {
            FadeAway(g.gridShot[k], 6);
            continue;
        }
        const f32 pitch = k == 0 ? 0.9f : 1.0f;
        const SampleRecord* record = Sound::RecordAt(Sound::BankIndexOf(kSampleStartgrid2));
        if (!record) continue;
        const u32 rate = record->Rate();
        const u32 length = record->Frames();
        // Position by the clock, at 60 steps a second and 240 steps in at step 0. Both copies are
        // thus at the same place at the start whatever their pitch. At 44100 Hz, step 60 and pitch
        // 1 give frame 300 x 44100 / 60 = 220500.
        f32 frame = (f32(step) * pitch + 240.0f) * f32(rate) / 60.0f;
        // The length is unsigned, so an empty sample needs its own case: 0 - 1 would wrap to a
        // huge limit.
        frame = std::clamp(frame, 0.0f, length > 0 ? f32(length - 1) : 0.0f);
        shot->SetPosition(frame);
    }
}

void UpdateHelicopter() {
    if (AnyViewOfKind(Camera::kHelicopter)) {
        if (!g.helicopter) g.helicopter = Start(kSampleHelicopter, 1.0f, 1.0f, 6.0f, kAllAround);
    } else {
        FadeAway(g.helicopter, 6);
    }
}

f32 TunnelDamping(const Bike* b) {
    const f32 t = b->tunnelAmount / 255.0f;
    const f32 start = tunnelDampStart.value;
    // A start of 1 or more switches the damping off and keeps the division below from meeting
    // zero. With 0.95, an amount of 249 (t about 0.976) gives about 0.53, and 255 gives 1.
    if (t < start || start >= 1.0f) return 0.0f;
    return (t - start) / (1.0f - start);
}

void SetPanned(Voice* v, const f32 weights[4], f32 level) {
    if (!v) return;
    const f32 mix[8] = {weights[0] * level, weights[1] * level, weights[2] * level, weights[3] * level, 0, 0, 0, 0};
    v->SetMix(mix);
}

// Gasps and horns are not kept in g, so those already sounding play to their end.
void StopCrowd() {
    for (i32 k = 0; k < 2; ++k) {
        FadeAway(g.tannoy[k], fadeTime.Get());
        FadeAway(g.background[k], fadeTime.Get());
        FadeAway(g.cheer[k], fadeTime.Get());
    }
}

void UpdateCrowd() {
    const i32 mode = GameSettings::mode.index;
    const bool hidden = mode == GameSettings::kModeGpPractice || mode == GameSettings::kModeGpQualify ||
                        mode == GameSettings::kModeTraining || mode == GameSettings::kModeTimeTrial ||
                        mode == GameSettings::kModeSplitScreen;
    Camera* view = FirstView();
    Bike* bike = view ? view->target : nullptr;
    // Returning here also leaves the excitement and the crashing latch as they were, and both
    // carry on from there when the crowd comes back.
    if (g_brring.On() || hidden || !bike) {
        StopCrowd();
        return;
    }
    // 1. The excitement.
    f32 target = PositionTarget(RaceClock::frame, bike->racePosition + 1, mode == GameSettings::kModeArcade);
    if (ShowsStunt(*bike)) target += stuntExcitement.value;
    target -= 0.25f;
    // Moves toward the target in limited steps, and min and max stop it from passing the target.
    if (g.excitement < target) g.excitement = std::min(g.excitement + excitementRise.value, target);
    else g.excitement = std::max(g.excitement - excitementFall.value, target);

    // 2. The tunnel.
    const f32 f = 1.0f - TunnelDamping(bike) * tunnelDamp.value;

    // The pan of each side: the track's side axis where the bike rides (the
    // spline's direction turned a quarter in the horizontal plane, towards
    // the left), along which side 1 lies, reversed for side 0; the stands
    // stay where they stand however the bike is turned.
    const Vec3& up = view->up;
    const Vec3& fwd = view->forward;
    Vec3 right;
    Vec3::Cross(right, up, fwd);
    const Vec3 sideDir = TrackSide(*bike);
    f32 weights[2][4];
    PanWeights(sideDir * -1.0f, right, fwd, weights[0]);
    PanWeights(sideDir, right, fwd, weights[1]);

    const f32 crowd[2] = {f32(bike->crowdLevel[0]) / 255.0f, f32(bike->crowdLevel[1]) / 255.0f};
    // 3. The tannoy.
    for (i32 k = 0; k < 2; ++k) {
        // The tannoy keeps a minimum level even where no crowd stands, and the tunnel damping f is
        // applied after that, so a tunnel can push it lower.
        const f32 level = std::max(crowd[k], minTannoy.value) * f;
        if (!g.tannoy[k]) g.tannoy[k] = Start(kSampleCrowdTannoy, 0.9f + 0.2f * f32(k), 1.0f, f32(fadeTime.Get()), Sound::kMixStereo);
        SetPanned(g.tannoy[k], weights[k], level);
    }
    // 4. A fall: the gasp.
    const bool marker = bike->crashCount > 0;
    // crashing lets one gasp sound on each side per fall, however long the fall lasts. Getting up
    // clears it and lifts the excitement at once, past its target if need be; the slow fall then
    // wears it off.
    if (marker && !g.crashing) {
        g.crashing = 1;
        for (i32 k = 0; k < 2; ++k) {
            const f32 level = std::min(crowd[k], 1.0f);
            const f32 mix[8] = {weights[k][0] * level, weights[k][1] * level, weights[k][2] * level,
                                weights[k][3] * level, 0, 0, 0, 0};
            Start(kSampleCrowdGasp, 0.8f + 0.4f * Uniform(), 1.0f, 0.0f, mix, 1);
        }
    } else if (!marker && g.crashing) {
        g.crashing = 0;
        g.excitement += afterCrashExcitement.value;
    }
    // 5, 6. Background and cheers.
    for (i32 k = 0; k < 2; ++k) {
        // Each side hears itself and a quarter of the other: levels of 0.8 and 0.4 give 0.9 on the
        // first side.
        const f32 both = (crowd[k] * 255.0f + 0.25f * crowd[1 - k] * 255.0f) / 255.0f;
        f32 background = std::min(both, 1.0f) - (g.crashing ? crashBackground.value : 0.0f);
        Loop(g.background[k], kSampleCrowdBackground, 0.9f + 0.2f * f32(k), background, Sound::kMixStereo,
             fadeTime.Get());
        SetPanned(g.background[k], weights[k], background);
        // Excitement above 1 makes cheers no louder. During a fall 0.9957 is taken from a level of
        // at most 1, which leaves less than Loop's limit of 0.01, so the cheers fade out.
        f32 cheer = std::min(both * std::min(g.excitement, 1.0f), 1.0f) - (g.crashing ? crashCheer.value : 0.0f);
        Loop(g.cheer[k], kSampleCrowdCheer, 0.9f + 0.2f * f32(k), cheer, Sound::kMixStereo, fadeTime.Get());
        SetPanned(g.cheer[k], weights[k], cheer);
    }
    // 7. Horns.
    if (g.excitement > hornLevel.value && !g.crashing) {
        for (i32 k = 0; k < 2; ++k) {
            // Chance per side and update: a full crowd at excitement 3 gives 2.9093 x 0.0091,
            // about 0.026, or one horn in some 38 updates.
            const f32 p = crowd[k] * (g.excitement - hornLevel.value) * hornProbability.value;
            if (Uniform() >= p) continue;
            // Needs the three horn samples to have consecutive ids.
            const u32 id = kSampleCrowdHorn01 + g_random.Next() % 3u;
            const f32 level = 0.4f + 0.6f * Uniform();
            const f32 mix[8] = {weights[k][0] * level, weights[k][1] * level, weights[k][2] * level,
                                weights[k][3] * level, 0, 0, 0, 0};
            Start(id, 0.8f + 0.4f * Uniform(), 1.0f, 0.0f, mix, 1);
        }
    }
}

void UpdateRain() {
    if (GameSettings::weather.index != kWeatherRainy) {
        FadeAway(g.rain, 60);
        return;
    }
    if (!g.rain) g.rain = Start(kSampleRain, 1.0f, 1.0f, 60.0f, Sound::kMixStereo);
    if (!g.rain) return;
    f32 gain = 1.0f;
    Camera* view = FirstView();
    // There is one rain voice for all views, so it is damped by the tunnel only when a single view
    // of the listed kinds has a target; deep in a tunnel the gain is then 0.73.
    if (Cameras::activeCount == 1 && view && view->target &&
        ((view->kind >= 0 && view->kind <= 4) || (view->kind >= 10 && view->kind <= 18))) {
        gain = 1.0f - TunnelDamping(view->target) * tunnelDamp.value;
    }
    g.rain->SetGain(gain);
}

// The effects test of the sound core without its race-running bit.
bool Audible() { return Sound::EffectsAudibleInRace(); }

}  // namespace

f32 Excitement() { return g.excitement; }

bool ShowsStunt(const Bike& bike) {
    if (bike.wheelie || bike.stoppie) return true;
    // The body's own stunt: a power slide with the back wheel spun up in
    // full.
    const BikeBody* body = bike.body;
    return body && body->powerSliding != 0 && body->wheels[BikeBody::kBack].spinAmount >= 0.9999f;
}

// Returns a level vector of length 1: a track running along (0, 0, 1) gives (-1, 0, 0). If the
// bike's heading is vertical as well, a default Vec3 comes back instead of a division by almost
// nothing.
Vec3 TrackSide(const Bike& bike) {
    Vec3 along = bike.splinePos.forward;
    along.y = 0.0f;
    // Off the spline (or straight up it) the bike's heading stands in.
    if (Vec3::Length(along) < 1e-5f) along = Vec3(bike.forward.x, 0.0f, bike.forward.z);
    Vec3 side(-along.z, 0.0f, along.x);
    const f32 length = Vec3::Length(side);
    return length < 1e-5f ? Vec3() : side * (1.0f / length);
}

f32 PositionTarget(i32 raceStep, i32 position, bool arcade) {
    if (arcade) return 0.0f;
    // The leader's target is 1 at step 0 and 4 from step 450 on; second place gets half of that.
    // Positions below 1 count as 1, so there is no division by zero.
    return std::min(0.25f + f32(raceStep) / 600.0f, 1.0f) * 4.0f / f32(std::max(position, 1));
}

void PanWeights(const Vec3& direction, const Vec3& right, const Vec3& forward, f32 out[4]) {
    const f32 r = Vec3::Dot(direction, right);
    const f32 f = Vec3::Dot(direction, forward);
    constexpr f32 kHalfRoot2 = 0.70710678f;
    // Front-left, front-right, rear-left, rear-right.
    const f32 toward[4] = {(f - r) * kHalfRoot2, (f + r) * kHalfRoot2, (-f - r) * kHalfRoot2, (-f + r) * kHalfRoot2};
    // A side straight to the right gives about 0.85 to both right speakers. The left ones would
    // get 0.15 and are held at 0.25, so a stand is heard a little from everywhere.
    for (i32 q = 0; q < 4; ++q) out[q] = std::clamp(0.5f + 0.5f * toward[q], 0.25f, 1.0f);
}

// Null means either an unknown name or a slot with no voice; the two can't be told apart. The name
// itself must not be null, as it goes to strcmp.
Voice* OwnedVoice(const char* name) {
    struct Named {
        const char* name;
        Voice* voice;
    };
    const Named all[] = {{"tannoy0", g.tannoy[0]},         {"tannoy1", g.tannoy[1]},   {"background0", g.background[0]},
                         {"background1", g.background[1]}, {"cheer0", g.cheer[0]},     {"cheer1", g.cheer[1]},
                         {"grid0", g.grid[0]},             {"grid1", g.grid[1]},       {"gridshot0", g.gridShot[0]},
                         {"gridshot1", g.gridShot[1]},     {"helicopter", g.helicopter}, {"rain", g.rain}};
    for (const Named& n : all) {
        if (std::strcmp(n.name, name) == 0) return n.voice;
    }
    return nullptr;
}

// A fresh State also zeroes the update count, so Update stays quiet again for its next few calls.
// lastStep is set to the present step so that the reset isn't taken for another jump.
void Reset() {
    Sound::StopSounds(2);
    g = State();
    g.lastStep = RaceClock::frame;
    BikeSounds::DetachAll();
}

void Update() {
    if (!Sound::enable) return;
    const i32 step = RaceClock::frame;
    // A clock that runs back or skips more than two steps means another race or a jump in time:
    // after step 100, 102 goes on while 99 or 103 starts over.
    if (step < g.lastStep || step > g.lastStep + 2) Reset();
    g.lastStep = step;
    ++g.updates;
    // The first three updates after a reset start nothing; the sounds begin with the fourth.
    if (g.updates <= 3) return;
    if (Audible()) {
        UpdateGrid();
        UpdateHelicopter();
        UpdateCrowd();
        BikeSounds::AssignNearest();
        UpdateRain();
    } else {
        BikeSounds::RefreshAll();
    }
}

}  // namespace Crowd
