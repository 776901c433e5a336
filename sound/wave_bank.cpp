/*
 * Keeps one wave bank in memory and replaces it on request. LoadWaveBank first reads and checks
 * the header and entry table into a local BankTable, so a file refused there leaves the old bank
 * in use. It then stops the effect voices, and reads the new wave data over the old while holding
 * the mixer's lock. RecordAt and BankIndexOf answer from the records, count and base number it
 * sets. AllocateRecords has to succeed beforehand, or a load returns at once.
 */
#include "core/files/le_bytes.h"
#include "sound/wave_bank.h"

#include <cstring>
#include <mutex>

#include "core/files/file_task.h"
#include "core/files/stream.h"
#include "core/memory/memory_context.h"
#include "core/shell/log.h"
#include "sound/sound.h"
#include "sound/sound_output.h"
#include "sound/sound_state.h"
#include "sound/voice.h"

namespace Sound {

SampleRecord* records = nullptr;
u32 loadedCount = 0;
// Negative while no bank is loaded; BankIndexOf tests for that before it converts the value to
// unsigned.
i32 loadedBaseId = -1;
const u8* waveData = nullptr;

namespace {

// Allocated once at a fixed size and reused by later loads, so a new bank overwrites the previous
// one in place.
u8* g_waveBuffer = nullptr;

// Bounded so that a voice that never goes idle cannot hang the load.
constexpr int kMaxIdleUpdates = 1000;

void Refuse(const char* path, const char* why) { Log::Printf("Sound: wave bank %s refused: %s\n", path, why); }

bool AllIdle() {
    for (u32 i = 0; i < kVoiceCount; ++i) {
        if (!voices[i].IsIdle()) return false;
    }
    return true;
}

// The header and the entry table, checked against the file's length and
// the wave data before anything loaded is touched.
struct BankTable {
    u32 count = 0;
    u64 waveBytes = 0;
    SampleRecord entries[WaveBank::kMaxEntries];
};

const char* ReadTable(Stream* stream, BankTable* table) {
    const u64 fileBytes = stream->Size();
    u8 header[WaveBank::kHeaderBytes];
    if (fileBytes < WaveBank::kHeaderBytes || stream->Read(header, sizeof header) != sizeof header) {
        return "shorter than its header";
    }
    table->count = LeBytes::LoadU32(header + WaveBank::kCountOffset);
    // The count comes from the file, so it is checked before the subtraction and the loop below
    // rely on it.
    if (const char* why = WaveBank::CheckTable(table->count, fileBytes)) return why;
    table->waveBytes = fileBytes - WaveBank::kHeaderBytes - u64(WaveBank::kEntryBytes) * table->count;
    for (u32 i = 0; i < table->count; ++i) {
        u8 entry[WaveBank::kEntryBytes];
        if (stream->Read(entry, sizeof entry) != sizeof entry) return "entry table cut short";
        table->entries[i] = WaveBank::ReadEntry(entry);
        if (const char* why = WaveBank::CheckEntry(table->entries[i], table->waveBytes)) return why;
    }
    return nullptr;
}

}  // namespace

void AllocateRecords() {
    if (records) return;
    void* block = Mem::MainContext().AllocRaw(sizeof(SampleRecord) * WaveBank::kMaxEntries);
    if (!block) return;
    records = new (block) SampleRecord[WaveBank::kMaxEntries];
}

const SampleRecord* RecordAt(u32 bankIndex) {
    return records && bankIndex < loadedCount ? &records[bankIndex] : nullptr;
}

u32 BankIndexOf(u32 id) {
    // The last test keeps the subtraction from wrapping. With base 100 and 20 records, id 105
    // gives index 5, while 99 and 120 give kNoSample.
    if (id >= kSampleCount || loadedBaseId < 0 || id < u32(loadedBaseId)) return kNoSample;
    const u32 index = id - u32(loadedBaseId);
    return index < loadedCount ? index : kNoSample;
}

void LoadWaveBank(const char* path, i32 baseId) {
    if (!records || baseId == loadedBaseId) return;

    FileReader reader;
    if (!reader.Open(path, 1)) {
        Refuse(path, "cannot be opened");
        return;
    }
    BankTable table;
    if (const char* why = ReadTable(reader.Stream(), &table)) {
        Refuse(path, why);
        return;
    }

    // Without a buffer no bank has been loaded yet, so there is nothing to stop.
    if (g_waveBuffer) {
        StopSounds(3);
        for (int i = 0; i < kMaxIdleUpdates && voices && !AllIdle(); ++i) UpdateVoices();
    }
    if (!g_waveBuffer) {
        g_waveBuffer = static_cast<u8*>(Mem::MainContext().AllocRaw(WaveBank::kWaveBufferBytes));
        if (!g_waveBuffer) {
            Refuse(path, "no memory for the wave buffer");
            return;
        }
    }

    // The mixer stays out while the records and the data change under it.
    const std::lock_guard<std::mutex> hold(SoundOutput::MixLock());
    loadedBaseId = baseId;
    // Zero until the records are copied, so after a failed read RecordAt returns null for each
    // index.
    loadedCount = 0;
    waveData = g_waveBuffer;
    const u32 waveBytes = u32(table.waveBytes);
    // The stream already stands at the wave data, because ReadTable has read the header and the
    // entries in order.
    if (waveBytes > 0 && reader.Stream()->Read(g_waveBuffer, waveBytes) != waveBytes) {
        // The old data is partly overwritten: nothing plays until a bank loads.
        loadedBaseId = -1;
        Refuse(path, "wave data cut short");
        return;
    }
    std::memcpy(records, table.entries, sizeof(SampleRecord) * table.count);
    loadedCount = table.count;
    reader.Close();
}

}  // namespace Sound
