// A bike sound object's wind, rumble, skids, scrapes and impacts.
#include <cmath>

#include "core/maths/random.h"
#include "core/tweak/owned_tweak.h"
#include "core/tweak/tweak_kinds.h"
#include "race/state/camera.h"
#include "race/state/game_settings.h"
#include "racers/bike.h"
#include "sound/bike_sound.h"
#include "sound/listener.h"
#include "sound/sound.h"
#include "sound/voice.h"
#include "sound/voice_let_go.h"
#include "track/circuit_table.h"

namespace bike_sound_surfaces {

TweakInt enableWind("sound/bike/EnableWind", 1, 0, 1);
TweakInt enableRumble("sound/bike/EnableRumble", 1, 0, 1);
TweakInt enableSkid("sound/bike/EnableSkid", 1, 0, 1);
TweakFloat windBasePitch("sound/bike/wind/WindBasePitch", 1.0023f, 0.1f, 10.0f);
TweakFloat windPitchRange("sound/bike/wind/WindPitchRange", 1.0052f, 1.0f, 10.0f);
TweakInt rumbleDecay("sound/bike/rumble/RumbleDecayTime", 20, 0, 120);
TweakInt rumbleAttack("sound/bike/rumble/RumbleAttackTime", 10, 0, 120);
TweakFloat rumbleBasePitch("sound/bike/rumble/RumbBasePitch", 0.8f, 0.0f, 1.0f);
TweakFloat rumblePitchRange("sound/bike/rumble/RumbPitchRange", 0.5f, 0.0f, 5.0f);
TweakFloat grassBase("sound/bike/rumble/GrassRumbBaseVol", 0.0f, 0.0f, 1.0f);
TweakFloat grassRange("sound/bike/rumble/GrassRumbVolRange", 5.0f, 0.0f, 15.0f);
TweakFloat gravelBase("sound/bike/rumble/GravelRumbBaseVol", 0.0f, 0.0f, 1.0f);
TweakFloat gravelRange("sound/bike/rumble/GravelRumbVolRange", 200.0f, 0.0f, 500.0f);
TweakFloat roadBase("sound/bike/rumble/RoadRumbBaseVol", 0.0f, -1.0f, 1.0f);
TweakFloat roadRange("sound/bike/rumble/RoadRumbVolRange", 2.0f, 0.0f, 15.0f);
TweakFloat wetBase("sound/bike/rumble/WetRumbBaseVol", 0.0f, 0.0f, 1.0f);
TweakFloat wetRange("sound/bike/rumble/WetRumbVolRange", 0.9025f, 0.0f, 15.0f);
TweakFloat kerbBase("sound/bike/rumble/KerbRumbBaseVol", 0.0f, 0.0f, 1.0f);
TweakFloat kerbRange("sound/bike/rumble/KerbRumbVolRange", 5.0003f, 0.0f, 15.0f);
TweakInt skidDecay("sound/bike/skid/SkidDecayTime", 15, 0, 120);
TweakInt skidAttack("sound/bike/skid/SkidAttackTime", 15, 0, 120);
TweakFloat skidBasePitch("sound/bike/skid/SkidBasePitch", 0.0303f, 0.0f, 1.0f);
TweakFloat skidPitchRange("sound/bike/skid/SkidPitchRange", 0.2632f, 0.0f, 5.0f);
TweakFloat skidBaseVol("sound/bike/skid/SkidBaseVol", 0.0f, 0.0f, 1.0f);
TweakFloat skidVolRange("sound/bike/skid/SkidVolRange", 1.2f, 0.0f, 5.0f);
TweakFloat skidMinPitch("sound/bike/skid/MinimumSkidPitch", 0.9781f, 0.0f, 1.0f);
TweakFloat spinMultiplier("sound/bike/skid/SpinMultiplier", 1.0f, 0.0f, 10.0f);
TweakFloat lockMultiplier("sound/bike/skid/LockMultiplier", 2.0f, 0.0f, 10.0f);
TweakInt scrapeDecay("sound/bike/scrape/ScrapeDecayTime", 14, 0, 120);
TweakInt scrapeAttack("sound/bike/scrape/ScrapeAttackTime", 4, 0, 120);
TweakFloat scrapeBasePitch("sound/bike/scrape/ScrapeBasePitch", 0.5298f, 0.0f, 5.0f);
TweakFloat scrapePitchRange("sound/bike/scrape/ScrapePitchRange", 1.5f, 0.0f, 5.0f);
TweakFloat scrapeBaseVol("sound/bike/scrape/ScrapeBaseVol", 0.25f, 0.0f, 5.0f);
TweakFloat scrapeVolRange("sound/bike/scrape/ScrapeVolRange", 5.0f, 0.0f, 5.0f);
// Start and stop speeds lie far apart, so that a scrape near one threshold doesn't switch on and
// off from step to step.
TweakFloat scrapeStartVel("sound/bike/scrape/start_min_vel", 0.0755f, 0.0f, 1.0f);
TweakFloat scrapeStopVel("sound/bike/scrape/ stop_vel", 0.001f, 0.0f, 1.0f);
// At 0 an object's impact has the same gain whatever the strength; at 1 the gain follows the
// strength alone. See the last branch of UpdateCollisions.
TweakFloat objectMagnitude("sound/collisions/object_collision_magnitude_amount", 0.0f, 0.0f, 1.0f);
TweakFloat objectVol("sound/collisions/object_collision_vol", 1.0f, 0.0f, 1.0f);
// Indexed by the impact size 0 to 2 that UpdateCollisions works out, as is bikeVol.
TweakFloat surfaceVol[3] = {{"sound/collisions/surface_coll_small_vol", 1.0f, 0.0f, 1.0f},
                            {"sound/collisions/surface_coll_med_vol", 1.0f, 0.0f, 1.0f},
                            {"sound/collisions/surface_coll_large_vol", 1.0f, 0.0f, 1.0f}};
TweakFloat bikeVol[3] = {{"sound/collisions/bike2bike_coll_small_vol", 0.55f, 0.0f, 1.0f},
                         {"sound/collisions/bike2bike_coll_med_vol", 0.65f, 0.0f, 1.0f},
                         {"sound/collisions/bike2bike_coll_large_vol", 0.9f, 0.0f, 1.0f}};
// Compared with sizes 0 to 2, so 0 doubles surface and bike impacts of each size and 3 doubles
// none of them. Object impacts go by doubleObject instead.
TweakInt doubleMinSize("sound/collisions/double_min_size", 0, 0, 3);
TweakFloat doubledPitch("sound/collisions/doubled_pitch_offset", 0.0f, -1.0f, 1.0f);
// By object kind 3..7: cone, barrel, board, marker, checkpoint.
TweakBool doubleObject[5] = {{"sound/collisions/double_cone_impacts", true},
                             {"sound/collisions/double_barrel_impacts", true},
                             {"sound/collisions/double_aboard_impacts", true},
                             {"sound/collisions/double_cmarker_impacts", true},
                             {"sound/collisions/double_checkpoint_impacts", true}};

NamedSwitch brringCheat("cheats/render/brringadingding");
Random random;

// Squared length of the displacement. Wind and rumble use it as it is, so they grow with the
// square of the speed: twice as fast gives four times the value.
f32 Speed2(const Bike* b) { return Vec3::Dot(b->displacement, b->displacement); }

bool Raining() { return GameSettings::weather.index == kWeatherRainy; }

// The surface classes of scrapes and impacts: 1 barrier, 2 tyre wall,
// boards and fencing, 3 the hard ground, 4 the soft ground, 0 none.
i32 SurfaceClass(i32 surface) {
    // Class 0 means no sound: UpdateCollisions returns on it and UpdateScrape ends up with sample
    // 0. The other classes, less one, index impactIds, so a new class needs a row there too.
    switch (surface) {
        case 9: return 1;
        case 8: case 11: case 12: return 2;
        case kSurfaceTrack: case kSurfaceDarkTrack: case kSurfacePitlane: case kSurfaceKerb: case 10: return 3;
        case kSurfaceGrass: case kSurfaceSand: case kSurfaceGravel: return 4;
        default: return 0;
    }
}

// The wheel that touches: the back one first.
i32 ContactSurface(const Bike* b) {
    // With both wheels in the air the result is kSurfaceNone, for which UpdateRumble picks no
    // sample and its loop fades out.
    if (b->wheels[1].onGround) return b->wheels[1].surface;
    if (b->wheels[0].onGround) return b->wheels[0].surface;
    return kSurfaceNone;
}

// One step of a two-slot loop: sample id (0 none) at pitch and gain.
void Drive(SurfaceLoop& loop, u32 listener, u32 id, f32 pitch, f32 gain, i32 attack, i32 decay) {
    // A reference to the slot in use now. It still means the old slot after loop.current flips
    // below, so the fade must be asked for through it and the new voice stored through
    // loop.voices.
    Voice*& current = loop.voices[loop.current];
    const i32 wanted = id != 0 ? i32(id) : -1;
    // No sample wanted: the playing voice fades over decay and the surface is forgotten, so the
    // next wanted sample counts as a change and starts afresh with its attack.
    if (wanted < 0) {
        Sound::LetGo(current, f32(decay));
        loop.surface = -1;
        return;
    }
    // A new sample goes into the other slot and fades in over attack while the old one fades out
    // over decay, which makes a crossfade between surfaces. An empty slot takes the same path, so
    // a voice that could not be started is tried again at the next step.
    if (wanted != loop.surface || !current) {
        Sound::LetGo(current, f32(decay));
        loop.current ^= 1;
        loop.surface = wanted;
        loop.voices[loop.current] = Sound::PlaySample(id, &listener, pitch, gain, f32(attack), Sound::kMixPositional,
                                                      &Sound::kNoExtraA, &Sound::kNoExtraB, 0);
        return;
    }
    // Same sample still playing: only its pitch and gain follow the bike, and the attack is not
    // run again.
    current->SetPitch(pitch);
    current->SetGain(gain);
}

void Impact(u32 listener, u32 id, f32 gain, bool doubled, bool beep) {
    // A random pitch from 1.0 to 1.249 keeps repeated hits from sounding alike. The doubled copy
    // is built on the same draw, so the two differ by doubledPitch alone.
    const f32 pitch = 1.0f + f32(random.Next() % 250u) * 0.001f;
    Sound::PlaySample(id, &listener, pitch, gain, 0.0f, Sound::kMixPositional, &Sound::kNoExtraA, &Sound::kNoExtraB, 1);
    if (doubled) {
        Sound::PlaySample(id, &listener, pitch + doubledPitch.value, gain, 0.0f, Sound::kMixPositional,
                          &Sound::kNoExtraA, &Sound::kNoExtraB, 1);
    }
    if (beep) {
        // The beep draws its own pitch, from 0.75 to 1.25, and is half a unit of gain above the
        // impact it goes with.
        Sound::PlaySample(kSampleBrringBeep, &listener, 0.75f + f32(random.Next() % 256u) / 510.0f, gain + 0.5f, 0.0f,
                          Sound::kMixPositional, &Sound::kNoExtraA, &Sound::kNoExtraB, 1);
    }
}

}  // namespace bike_sound_surfaces

void BikeSound::UpdateWind() {
    namespace bs = bike_sound_surfaces;
    Listener* l = GetListener();
    if (!l) return;
    const f32 s2 = bs::Speed2(bike);
    f32 gain = 0.0f;
    // Wind has a gain only in these three views. In the others the voice goes on at gain 0, so a
    // change of view needs no new start and no 60-step fade-in.
    if (view->kind == Camera::kCockpit1 || view->kind == Camera::kCockpit2 || view->kind == Camera::kFrontWheel) {
        gain = s2;
    }
    if (bs::enableWind.Get() == 0) gain = 0.0f;
    // A displacement of 0.5 gives s2 = 0.25 and, with the numbers above, a pitch of 0.25 x 1.0052
    // + 1.0023, about 1.25, before the doppler factor.
    const f32 pitch = (s2 * bs::windPitchRange.value + bs::windBasePitch.value) * l->doppler;
    if (!wind) {
        wind = Sound::PlaySample(kSampleWindNoise, &listenerIndex, pitch, gain, 60.0f, Sound::kMixPositional,
                                 &Sound::kNoExtraA, &Sound::kNoExtraB, 0);
    }
    if (wind) {
        wind->SetPitch(pitch);
        wind->SetGain(gain);
    }
}

void BikeSound::UpdateRumble() {
    namespace bs = bike_sound_surfaces;
    Listener* l = GetListener();
    if (!l) return;
    const f32 s2 = bs::Speed2(bike);
    u32 id = 0;
    f32 base = 0.0f, range = 0.0f;
    const bool wet = bs::Raining();
    // The surface picks the sample. A surface not listed leaves id at 0, which Drive takes as
    // silence. Rain changes the sample on track, pit lane and dark track only.
    switch (bs::ContactSurface(bike)) {
        case kSurfaceTrack:
        case kSurfacePitlane:
            id = wet ? kSampleRumbleWetTarmac01 : kSampleRumbleTarmac01;
            break;
        case kSurfaceDarkTrack: id = wet ? kSampleRumbleWetTarmac02 : kSampleRumbleTarmac02; break;
        case kSurfaceGrass: id = kSampleRumbleGrass; base = bs::grassBase.value; range = bs::grassRange.value; break;
        case kSurfaceSand:
        case kSurfaceGravel:
            id = kSampleRumbleGravel;
            base = bs::gravelBase.value;
            range = bs::gravelRange.value;
            break;
        case kSurfaceKerb: id = kSampleRumbleKerb; base = bs::kerbBase.value; range = bs::kerbRange.value; break;
        default: break;
    }
    // Tarmac volumes go by the chosen sample, so dry and wet road each have their own base and
    // range. This has to follow the switch and come before the enable test, which may clear id.
    if (id == kSampleRumbleTarmac01 || id == kSampleRumbleTarmac02) {
        base = bs::roadBase.value;
        range = bs::roadRange.value;
    } else if (id == kSampleRumbleWetTarmac01 || id == kSampleRumbleWetTarmac02) {
        base = bs::wetBase.value;
        range = bs::wetRange.value;
    }
    if (bs::enableRumble.Get() == 0) id = 0;
    const f32 pitch = (s2 * bs::rumblePitchRange.value + bs::rumbleBasePitch.value) * l->doppler;
    // The gain is base plus range times the squared speed: on grass a displacement of 0.4 gives
    // 0.16 x 5 = 0.8, while gravel with its range of 200 reaches 32.
    bs::Drive(rumble, listenerIndex, id, pitch, s2 * range + base, bs::rumbleAttack.Get(), bs::rumbleDecay.Get());
}

void BikeSound::UpdateSkid() {
    namespace bs = bike_sound_surfaces;
    Listener* l = GetListener();
    if (!l) return;
    const BikeWheelInfo& w = bike->wheels[1];
    // Lock is left out when the bike hardly moves (squared displacement under 0.001). Spin has no
    // such test, so a wheel spinning on the spot still skids.
    const f32 lock = bs::Speed2(bike) < 0.001f ? 0.0f : bs::lockMultiplier.value * std::fabs(w.sliding[1]);
    const f32 spin = bs::spinMultiplier.value * std::fabs(w.sliding[0]);
    // The stronger of spin and lock drives the sound; they are not added up.
    const f32 s = spin > lock ? spin : lock;
    u32 id = 0;
    // The skid needs the back wheel on the ground and a slide above 0.01; otherwise id stays 0 and
    // Drive fades the loop out.
    if (w.onGround && s > 0.01f) {
        switch (w.surface) {
            case kSurfaceTrack: case kSurfaceDarkTrack: case kSurfacePitlane: case kSurfaceKerb: case 10:
                id = kSampleSkidTarmac;
                break;
            case kSurfaceGrass: id = kSampleSkidGrass; break;
            case kSurfaceSand: case kSurfaceGravel: id = kSampleSkidGravel; break;
            default: break;
        }
    }
    f32 pitch = bs::skidPitchRange.value * s + bs::skidBasePitch.value;
    // The floor governs most slides: with the numbers above the pitch passes 0.9781 only once s is
    // above about 3.6.
    if (pitch < bs::skidMinPitch.value) pitch = bs::skidMinPitch.value;
    f32 gain = bs::skidVolRange.value * s + bs::skidBaseVol.value;
    // With a range of 1.2 the gain reaches its cap of 1 at a slide of about 0.83.
    if (gain > 1.0f) gain = 1.0f;
    // Switching skids off mutes the loop but leaves it running, whereas UpdateRumble clears id and
    // lets its loop fade.
    if (bs::enableSkid.Get() == 0) gain = 0.0f;
    bs::Drive(skid, listenerIndex, id, pitch * l->doppler, gain, bs::skidAttack.Get(), bs::skidDecay.Get());
}

void BikeSound::UpdateScrape() {
    namespace bs = bike_sound_surfaces;
    const f32 speed = Vec3::Length(bike->displacement);
    // Scraping is a latch. It sets from the 31st crash count on at the start speed or faster, and
    // holds until the count drops below 31 or the speed falls under the much lower stop speed.
    if (!scraping && bike->crashCount >= 31 && speed >= bs::scrapeStartVel.value) scraping = 1;
    if (scraping && (bike->crashCount < 31 || speed < bs::scrapeStopVel.value)) scraping = 0;
    u32 id = 0;
    if (scraping) {
        // A back wheel with no surface counts as track, so a sliding bike that has left the ground
        // for a moment keeps its concrete scrape.
        const i32 cls = bs::SurfaceClass(bike->wheels[1].surface != kSurfaceNone ? bike->wheels[1].surface : kSurfaceTrack);
        id = cls == 1 || cls == 3 ? kSampleScrapeConcrete : cls == 2 ? scrapeIds[0] : cls == 4 ? scrapeIds[1] : 0;
    }
    // Here the base is added to the speed before the range multiplies, unlike in the other loops:
    // a speed of 0.2 gives a pitch of 0.7298 x 1.5, about 1.09, and a gain of 0.45 x 5 = 2.25.
    const f32 pitch = (speed + bs::scrapeBasePitch.value) * bs::scrapePitchRange.value;
    const f32 gain = (speed + bs::scrapeBaseVol.value) * bs::scrapeVolRange.value;
    // The first scrape fades in over 60 steps and later ones over ScrapeAttackTime. The attack
    // must be read before scrapedBefore is set on the next line, or the first scrape would get the
    // short one too.
    const i32 attack = scrapedBefore ? bs::scrapeAttack.Get() : 60;
    if (id != 0) scrapedBefore = 1;
    bs::Drive(scrape, listenerIndex, id, pitch, gain, attack, bs::scrapeDecay.Get());
}

void BikeSound::UpdateCollisions() {
    namespace bs = bike_sound_surfaces;
    const f32 strength = bike->collisionStrength;
    // Written as a negated test so that a NaN strength returns as well.
    if (!(strength >= 1.0f)) return;
    const bool beep = bs::brringCheat.On() && view && view->target == bike;
    const i32 kind = bike->collisionKind;
    if (kind == 0 || kind == 1) {
        // A surface: the barrier for kind 1, else the ground under the bike.
        const i32 cls = kind == 1 ? 1 : bs::SurfaceClass(bike->wheels[1].surface);
        if (cls == 0) return;
        // c is 0 while riding and reaches 1 at a crash count of 60. Riding, the value is the
        // strength itself; fully crashed it shrinks with the speed: a displacement of 0.4 and a
        // strength of 10 give (0.2 + 0.1) x 10 = 3, a small impact.
        const f32 c = std::fmin(f32(bike->crashCount) / 60.0f, 1.0f);
        const f32 value = (Vec3::Length(bike->displacement) * 0.5f * c + 0.1f * c + (1.0f - c)) * strength;
        if (value < 1.0f) return;
        const i32 size = value < 5.0f ? 0 : value < 10.0f ? 1 : 2;
        // cls is 1 to 4 here, since 0 has returned, so cls - 1 is a valid row of impactIds.
        bs::Impact(listenerIndex, impactIds[cls - 1][size], bs::surfaceVol[size].value, size >= bs::doubleMinSize.Get(),
                   beep);
    } else if (kind == 2) {
        // Bike against bike uses the raw strength with limits of 10 and 20, and borrows the
        // samples of surface class 1.
        const i32 size = strength < 10.0f ? 0 : strength < 20.0f ? 1 : 2;
        bs::Impact(listenerIndex, impactIds[0][size], bs::bikeVol[size].value, size >= bs::doubleMinSize.Get(), beep);
    } else if (kind >= 3 && kind <= 7) {
        const f32 m = bs::objectMagnitude.value;
        // Mixes a gain that follows the strength, full from 10 on, with a fixed one: m = 0.5,
        // strength 4 and a volume of 1 give 0.2 + 0.5 = 0.7.
        const f32 gain = std::fmin(strength, 10.0f) * 0.1f * bs::objectVol.value * m + (1.0f - m) * bs::objectVol.value;
        // objectIds is read for kinds 3 to 6 only; kind 7 has the concrete sample in its place.
        const u32 id = kind == 7 ? u32(kSampleImpactConcreteMedium) : objectIds[kind - 3];
        bs::Impact(listenerIndex, id, gain, bs::doubleObject[kind - 3].Get(), beep);
    }
}
