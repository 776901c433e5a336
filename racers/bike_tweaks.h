// The race bikes' tuning, read each time it is used.
#pragma once

class TweakBool;
class TweakFloat;
class TweakInt;

namespace BikeTweaks {

// "bike/number_visible": bikes kept running in practice and qualifying;
// 0 keeps every bike.
extern TweakInt numberVisible;
// Damage and dirt: "bike/damage/...".
extern TweakFloat damageSpeed;
extern TweakFloat damageCollide;
extern TweakFloat dirtSpeed;
extern TweakFloat dirtFadeout;
extern TweakFloat maxWheelspin;
// The backwards detector: "bike/backdetect/speed" and ".../threshold".
extern TweakFloat backdetectSpeed;
extern TweakFloat backdetectThreshold;
// "bike/startspin": the rear wheel's spin at the start with full throttle.
extern TweakFloat startSpin;
// Read by the network presence of the bikes.
extern TweakInt crashCameraDelay;
extern TweakInt idlePauseTime;
extern TweakFloat netPauseFadeRate;
extern TweakFloat netPauseFadeMax;

}  // namespace BikeTweaks
