/*
 * Defines the tuning values that the bike code reads through Get, such as numberVisible when
 * choosing which bikes run. Each has a settings name and a default, and the numeric ones add two
 * limits. The types must match the header's extern declarations.
 */
#include "racers/bike_tweaks.h"

#include "core/tweak/tweak_kinds.h"

namespace BikeTweaks {

// The demo-lap phase bypasses this value and keeps only the bike with index 1.
TweakInt numberVisible("bike/number_visible", 9, 0, 20);
TweakFloat damageSpeed("bike/damage/speed", 0.005f, 0.0f, 0.1f);
TweakFloat damageCollide("bike/damage/collide", 5.0f, 0.0f, 100.0f);
TweakFloat dirtSpeed("bike/damage/dirt_speed", 0.0001f, 0.0f, 0.1f);
TweakFloat dirtFadeout("bike/damage/dirt_fadeout", 0.5f, 0.0f, 1.0f);
TweakFloat maxWheelspin("bike/damage/max_wheelspin", 200.0f, 0.0f, 2000.0f);
TweakFloat backdetectSpeed("bike/backdetect/speed", 0.01f, 0.0001f, 0.1f);
TweakFloat backdetectThreshold("bike/backdetect/threshold", 0.015f, 0.0f, 1.0f);
// Multiplies the throttle fraction, capped at 1: at the default, throttle 13 of 256 gives about
// 0.51.
TweakFloat startSpin("bike/startspin", 10.0f, 0.0f, 100.0f);
TweakInt crashCameraDelay("camera/crash/delay", 25, 0, 500);
TweakInt idlePauseTime("bike/idle_pause_time", 300, 0, 0x7FFFFFFF);
TweakFloat netPauseFadeRate("bike/net_pause_fade/rate", 16.0f, 0.0f, 255.0f);
TweakFloat netPauseFadeMax("bike/net_pause_fade/max", 192.0f, 0.0f, 255.0f);

namespace {
// Registered with the others for the settings files that name them; the
// game reads none of them.
TweakInt qualifyAiControlTime("game/qualify_ai_control_time", 210, 0, 0x7FFFFFFF);
TweakBool alwaysCopyCameras("bike/alwayscopycameras", false);
TweakBool riderCelebrations("rider/celebrations", false);
TweakBool damageDebug("bike/damage/debug", false);
}  // namespace

}  // namespace BikeTweaks
