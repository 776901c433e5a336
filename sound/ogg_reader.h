// The Ogg Vorbis reader of the music streams: libvorbisfile decoding a file of
// the game's file system through four callbacks over its Stream, checked for
// the one format the mixer plays (44.1 kHz, one or two channels) when it
// opens and again whenever a chained file moves on to its next section.
//
// Every failure comes back as a short text for the log; nothing here logs,
// as the reader runs on the music stream thread.
#pragma once

#ifndef OV_EXCLUDE_STATIC_CALLBACKS
#define OV_EXCLUDE_STATIC_CALLBACKS
#endif
#include <vorbis/vorbisfile.h>

#include "core/types.h"

class Stream;

namespace OggReader {

constexpr long kRate = 44100;
constexpr u32 kMaxChannels = 2;
// Holes (lost pages) skipped within one Decode call before the file counts
// as broken.
constexpr u32 kMaxHoles = 64;

// The decoder callbacks with a Stream* as the data source: read (never past
// the end of the file), seek (from the start, the current position or the
// end), close (nothing: the file's owner closes it) and tell (the position).
ov_callbacks Callbacks();

// Opens the decoder on source. True when it is an Ogg Vorbis stream at
// 44.1 kHz with one or two channels; channels then holds the count. On
// false the decoder is cleared again and why says what was wrong.
bool Open(OggVorbis_File* decoder, Stream* source, u32* channels, char* why, u32 whySize);

enum class End : u32 { kNone, kEndOfFile, kError };

// Decodes signed 16-bit little-endian frames (interleaved when stereo) into
// out until bytes are filled (rounded down to whole frames), the file ends
// or it breaks. bitstream is the section being read; a later section at
// another rate or channel count is an error, and its samples are dropped.
// Returns the bytes written; end says why it stopped short (why then holds
// the error's text).
u32 Decode(OggVorbis_File* decoder, u8* out, u32 bytes, u32 channels, int* bitstream, End* end, char* why,
           u32 whySize);

}  // namespace OggReader
