// Full-screen and menu video playback: one movie at a time, decoded into a
// 1024 x 512 texture at 25 frames a second of game time (60 update steps)
// and drawn as a screen-space sprite.
//
// A movie that cannot be opened leaves no movie: one log line names the
// file, Decode and Draw do nothing, and TimeLeft is at or below zero so that
// whoever waits for the movie's end moves on at once.
#pragma once

#include "core/types.h"

class Texture;

namespace VideoPlayer {

// The movie's texture size.
constexpr u32 kTextureWidth = 1024, kTextureHeight = 512;
// Seconds a frame.
constexpr f32 kFrameSeconds = 0.04f;

// No movie, paused off, whole screen; creates the texture from the current
// memory level.
void Init();
// Closes any open movie and opens name (a mount path) from its first frame.
void Open(const char* name, bool loop);
// Advances the movie; once per update step.
void Decode();
// Draws the current frame at the stored rectangle, brightness and fade.
void Draw();
// In UI units (0..1 across, 0..0.75 down).
void SetRect(f32 x, f32 y, f32 w, f32 h);
void SetFlags(u8 brightness, u8 fade);
void Pause();
void Resume();
// Seconds to the end; below zero once a non-looping movie has ended.
f32 TimeLeft();
// Seconds from the start to the current frame.
f32 Position();
// Stops and closes the video being shown, if any.
void Close();
void Shutdown();

// What tests and the drawing read.
bool IsOpen();
Texture* GetTexture();
u32 MovieWidth();
u32 MovieHeight();
// The sprite's texture rectangle for a movie of width x height.
void TextureRect(u32 width, u32 height, f32* u0, f32* v0, f32* u1, f32* v1);

}  // namespace VideoPlayer
