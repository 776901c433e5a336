// The cupid game's rules: the level build, the craft, the people who throw
// hearts at the ones they love, hearts, arrows, the trails and the camera,
// and the tick that ends the run when nobody is left to love.
#pragma once

#include "minigames/cupid/cupid_world.h"

namespace CupidGame {

// Pad buttons of the game.
constexpr u32 kButtonLeft = 0x10, kButtonRight = 0x20, kButtonThrust = 0x40, kButtonBrake = 0x80,
              kButtonFire = 0x100, kButtonQuit = 0x200;

// Fresh state for the level of the variant; names are the sixteen
// character names (the world's zone sizes must be set first).
void BuildLevel(World& w, i32 variant, const char* const* names);

// The heart a person at sprite-top (sx, sy) throws at (tx, ty) with the
// gravity g: a ballistic arc at the angle halfway between straight up and
// the line to the target. A horizontal offset under one pixel counts as
// one pixel in its direction.
Heart Throw(f32 sx, f32 sy, f32 tx, f32 ty, f32 g);

// The steps; each returns false when its record is to go (the craft step
// and the rules tick: when the run is to end).
bool StepCraft();
bool RulesTick();
bool StepPerson(Person& p);
bool StepHeart(Heart& h);
bool StepArrow(Arrow& a);
void UpdateTrails();
void UpdateCamera();

// Update step 3 with the buttons of the first local player: false when the
// exit begins (the quit button, or the end confirmed).
bool Step(u32 held, u32 pressed);

// Whether any remaining person loves a remaining person.
bool AnyLovePair();
// The person of the id in the pool; null when gone.
Person* FindPerson(i32 id);

}  // namespace CupidGame
