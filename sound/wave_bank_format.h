// The ".xwb" wave bank file, as our wave-bank tool writes it and the game
// reads it (little-endian throughout):
//
//   0    80 bytes   header: the entry count is the u32 at 12. Our tool also
//                   writes "VKWB" at 0, the version (1) at 4 and the bank's
//                   name (zero-ended, at most 63 bytes) at 16; the game
//                   reads none of that
//   80   20 x count entries, in sample order
//   ...             wave data: signed 16-bit PCM, mono or interleaved stereo
//
// Entry: u32 format (bits 1-3 log2 of the bytes per frame: 1 mono, 2 stereo;
// bits 4-30 the sample rate in Hz), u32 byte offset of the sample in the wave
// data, u32 byte length, 8 bytes not read (zero).
//
// Before the game trusts a bank it checks what the mixer relies on: the entry
// count against the table's room and the file's length, every entry's data
// range against the wave data, its format (mono or stereo 16-bit, a rate
// above 0) and its alignment.
#pragma once

#include "core/types.h"

struct SampleRecord {
    u32 format = 0;
    u32 offset = 0;
    u32 bytes = 0;
    u8 spare[8] = {};

    u32 Rate() const { return (format >> 4) & 0x7FFFFFFu; }
    u32 FrameShift() const { return (format >> 1) & 7u; }
    bool Stereo() const { return (format & 14u) == 4u; }
    // Whole sample frames in the data.
    u32 Frames() const { return bytes >> FrameShift(); }
};

namespace WaveBank {

constexpr u32 kHeaderBytes = 80;
constexpr u32 kCountOffset = 12;
constexpr u32 kNameOffset = 16;
constexpr u32 kNameBytes = 64;
constexpr u32 kEntryBytes = 20;
// The sample table's room: one record per sample number.
constexpr u32 kMaxEntries = 89;
// The one wave-data buffer every bank is read into.
constexpr u32 kWaveBufferBytes = 11u * 1048576u;

// Format words of our banks.
constexpr u32 kFormatMono = 2;
constexpr u32 kFormatStereo = 4;
constexpr u32 MakeFormat(bool stereo, u32 rate) { return (rate << 4) | (stereo ? kFormatStereo : kFormatMono); }

SampleRecord ReadEntry(const u8* bytes);
void WriteEntry(const SampleRecord& record, u8* out);

// Null when a bank of count entries fits a file of fileBytes bytes and the
// game's tables, else why not.
const char* CheckTable(u32 count, u64 fileBytes);
// Null when the entry's data lies inside waveBytes of wave data in a format
// the mixer plays, else why not.
const char* CheckEntry(const SampleRecord& record, u64 waveBytes);

}  // namespace WaveBank
