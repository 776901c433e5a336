/*
 * Converts wave bank entries between their 20 file bytes and a SampleRecord, and checks a bank's
 * sizes and entries. CheckTable goes first, because the wave data length that CheckEntry needs is
 * the file's length less the table's end. Both return null for a pass, else the first reason
 * found.
 */
#include "sound/wave_bank_format.h"

#include <cstring>

#include "core/files/le_bytes.h"

namespace WaveBank {

SampleRecord ReadEntry(const u8* bytes) {
    SampleRecord r;
    r.format = LeBytes::LoadU32(bytes);
    r.offset = LeBytes::LoadU32(bytes + 4);
    r.bytes = LeBytes::LoadU32(bytes + 8);
    std::memcpy(r.spare, bytes + 12, sizeof r.spare);
    return r;
}

void WriteEntry(const SampleRecord& record, u8* out) {
    LeBytes::StoreU32(out, record.format);
    LeBytes::StoreU32(out + 4, record.offset);
    LeBytes::StoreU32(out + 8, record.bytes);
    std::memcpy(out + 12, record.spare, sizeof record.spare);
}

const char* CheckTable(u32 count, u64 fileBytes) {
    if (fileBytes < kHeaderBytes) return "shorter than its header";
    if (count > kMaxEntries) return "more entries than sample numbers";
    const u64 tableEnd = u64(kHeaderBytes) + u64(kEntryBytes) * count;
    if (fileBytes < tableEnd) return "entry table runs past the end of the file";
    // The check above keeps this subtraction from wrapping below zero.
    if (fileBytes - tableEnd > kWaveBufferBytes) return "wave data larger than the wave buffer";
    return nullptr;
}

const char* CheckEntry(const SampleRecord& record, u64 waveBytes) {
    const u32 kind = record.format & 14u;
    if (kind != kFormatMono && kind != kFormatStereo) return "entry is neither mono nor stereo 16-bit";
    if (record.Rate() == 0) return "entry has no sample rate";
    if (record.offset % 2 != 0) return "entry data is not 16-bit aligned";
    // A stereo entry of 3 bytes gives 3 >> 2 = 0 frames and is refused.
    if (record.Frames() == 0) return "entry has no sample frames";
    // Added in 64 bits, since two large u32 values could wrap to a small sum and pass.
    if (u64(record.offset) + record.bytes > waveBytes) return "entry data runs past the wave data";
    return nullptr;
}

}  // namespace WaveBank
