// The sound output: every voice is mixed in software, in 32-bit integers, on
// a thread of its own, into one looping streaming buffer of the platform's
// audio layer divided into equal parts. Each time the play position reaches
// a part's start, that part's event wakes the mixer, which mixes one part's
// worth of frames and converts them into the part just played. An output
// nobody hears (the null one) plays nothing: the mixer wakes on the clock
// alone, a part's time apart, and only moves the voices and streams on.
//
// The mix buffer holds two channels of signed 32-bit values whatever the
// output has; a 16-bit sample times a volume of 256 is full scale, and the
// conversion to 16-bit output shifts right by 8.
//
// Start-up runs once from Sound::Init; when a step fails the output is shut
// down again and sound stays off for the run. Shutdown runs when the main
// memory context's base level is released at exit (or when called).
#pragma once

#include <mutex>

#include "core/types.h"

class TweakInt;
struct Voice;

namespace Plat::Audio {
class Device;
}

namespace SoundOutput {

// "sound/channels" (1..2), "sound/freq" (Hz), "sound/bits" (8 or 16),
// "sound/buffer_size" (frames per part, 0 = chosen at start-up),
// "sound/buffers" (parts). Read once at start-up, which writes back what it
// had to change.
extern TweakInt channels;
extern TweakInt freq;
extern TweakInt bits;
extern TweakInt bufferSize;
extern TweakInt buffers;

// Creates the device and the buffer, starts the mixer thread and plays.
// Logs each step; false (after Shutdown) when one fails.
bool Start();
// Stops and releases the buffer and the device, and ends the mixer thread.
void Shutdown();
bool Started();
// Whether anybody hears or keeps what the output plays (not the null
// output's); true before Start.
bool Heard();
// Frames of one part of the buffer (0 before Start).
u32 PartFrames();
// True when the device plays in lockstep with the game's step.
bool Lockstep();
// Once per game step: a lockstep output plays one step's frames.
void Step();

// The part size start-up chooses when "sound/buffer_size" is 0: the
// smallest power of two times 128 frames that holds 1/60 s at rate
// (doubled once more on systems that need it; never here).
u32 AutomaticPartFrames(u32 rate);

// The mixer, run by the mixer thread for each part (tests call it directly).
// Zeroes 2 x frames values, then, while the game window is active, adds
// every playing voice in list order and the music streams.
void Mix(i32* out, u32 frames);
// Adds one playing voice: a non-looping sample that ends goes idle.
void MixVoice(Voice& voice, i32* out, u32 frames);
// For an output nobody hears: moves every playing voice on by frames as
// Mix would, to the same positions, and ends the one-shots that end,
// without reading or adding their samples, and takes the music streams'
// blocks as Mix does, so that their tracks end in time. Nothing is written.
void Advance(u32 frames);
void AdvanceVoice(Voice& voice, u32 frames);
// Converts 2 x frames mix values into output samples (channels 1 or 2,
// bits 8 or 16), clamped; 8-bit output is unsigned.
void Convert(const i32* mix, u32 frames, u32 outChannels, u32 outBits, u8* out);

// Held by the mixer while it mixes a part, and by the wave-bank load while it
// replaces the samples under it (the mixer then leaves that part silent).
std::mutex& MixLock();

// Tests: the function that makes the device (null: from VELKOR_AUDIO).
using DeviceFactory = Plat::Audio::Device* (*)();
void SetDeviceFactory(DeviceFactory factory);

}  // namespace SoundOutput
