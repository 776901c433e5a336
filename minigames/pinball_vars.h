// The tweak variables that shape the pinball game, all under "pinball/".
// They are read every sub-step, so they can be tuned while playing.
#pragma once

#include "core/types.h"

class TweakBool;
class TweakFloat;
class TweakInt;

namespace PinballVars {

constexpr i32 kFlippers = 4;
constexpr i32 kPingers = 10;
constexpr i32 kBars = 6;

extern TweakInt updatesPerFrame;
extern TweakFloat fadeSpeed;
extern TweakFloat gravityX;
extern TweakFloat gravityY;
extern TweakFloat tableBallCoeff;
extern TweakFloat ballSize;
extern TweakInt crossFade;
extern TweakFloat uvOffset;
extern TweakFloat resetX;
extern TweakFloat resetY;
extern TweakBool resetGo;
extern TweakFloat collisionVolume;
extern TweakFloat collisionDelay;
extern TweakFloat collisionWorthPlaying;
extern TweakFloat flipperMaxVel;
extern TweakFloat flipperLarge;
extern TweakFloat flipperSmall;
extern TweakFloat flipperLength;
extern TweakFloat cameraSpeed;
extern TweakBool cameraOverride;
extern TweakFloat cameraOverrideY;
extern TweakInt pingerCount;
extern TweakFloat pingerSize;
extern TweakFloat pingerForce;
extern TweakBool pingerRender;
extern TweakBool barsRender;
extern TweakFloat starterLeft;
extern TweakFloat starterTop;
extern TweakFloat starterRight;
extern TweakFloat starterBottom;
extern TweakFloat starterDeadzone;
extern TweakFloat starterStrength;
extern TweakFloat starterSoundDelay;
extern TweakBool infiniteLives;
extern TweakFloat textSize;
extern TweakBool incrementScore;
extern TweakInt scoreTicks;

// Per flipper (0..3): pivot, base angle, travel.
struct FlipperVars {
    TweakFloat* x;
    TweakFloat* y;
    TweakFloat* angle;
    TweakFloat* travel;
};
FlipperVars Flipper(i32 index);
// Per pinger (0..9): centre.
TweakFloat* PingerX(i32 index);
TweakFloat* PingerY(i32 index);
// Per bar (0..5): centre, angle, width, force.
struct PingBar {
    TweakFloat* x;
    TweakFloat* y;
    TweakFloat* angle;
    TweakFloat* width;
    TweakFloat* force;
};
PingBar Bar(i32 index);

}  // namespace PinballVars
