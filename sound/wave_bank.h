// The loaded wave bank: one at a time, the race bank or a mini-game's. The
// sound core's sample records and the one wave-data buffer (11 MB, made at
// the first load and reused) hold it; the mixer reads both without a lock.
//
// Banks of the program: "sounds/samples_velkor.xwb" (first sample 0, the
// race and the frontend), "sounds/samples_fish.xwb" (68),
// "sounds/samples_speed.xwb" (72), "sounds/samples_cupid.xwb" (77),
// "sounds/samples_pinball.xwb" (86).
#pragma once

#include "core/types.h"
#include "sound/wave_bank_format.h"

namespace Sound {

// The table of 89 records (null before Init allocated it); the loaded bank
// fills records 0 .. loadedCount - 1 in file order.
extern SampleRecord* records;
extern u32 loadedCount;
// The loaded bank's first sample number, -1 before the first load.
extern i32 loadedBaseId;
// The wave data the records point into (null before the first load).
extern const u8* waveData;

// Allocates the sample records (once).
void AllocateRecords();
// The record at a bank index of the loaded bank; null outside it.
const SampleRecord* RecordAt(u32 bankIndex);
// The bank index of a sample number in the loaded bank, or kNoSample when
// the number is not in it.
u32 BankIndexOf(u32 id);

// Loads the bank unless its first sample number is the loaded one. A bank
// loaded before is stopped first (every cue, ambient and positional voice;
// music plays on) and the voices are updated until all are idle. A bank that
// fails its checks is refused with a log line, and the previous bank stays.
void LoadWaveBank(const char* path, i32 baseId);

}  // namespace Sound
