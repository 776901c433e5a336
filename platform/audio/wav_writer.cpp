/*
 * Writes PCM bytes to a WAV file whose header stays current while it grows. Open puts down a
 * header for zero bytes, and each Write appends data and then has the two size fields patched in
 * place. Any failed write closes the file, after which further writes return false.
 */
#include "platform/audio/wav_writer.h"

#include <cstring>

namespace Plat::Audio {

namespace {

// Bytes are stored low first by shifting, so the result does not depend on the machine's byte
// order.
void Put16(std::uint8_t* at, std::uint32_t v) {
    at[0] = std::uint8_t(v);
    at[1] = std::uint8_t(v >> 8);
}
void Put32(std::uint8_t* at, std::uint32_t v) {
    Put16(at, v & 0xFFFF);
    Put16(at + 2, v >> 16);
}

// RIFF sizes are 32-bit: a longer recording keeps growing on disk, but its
// header stops at the largest whole number of blocks that fits.
std::uint32_t HeaderDataSize(std::uint64_t bytes, const Format& format) {
    // The RIFF size also covers 36 header bytes, so the data may take at most 4294967259. With
    // blocks of 4 bytes that is rounded down to 4294967256.
    const std::uint64_t limit = 0xFFFFFFFFull - 36;
    if (bytes <= limit) return std::uint32_t(bytes);
    const std::uint64_t align = format.blockAlign ? format.blockAlign : 1;
    return std::uint32_t(limit / align * align);
}

}  // namespace

void WavWriter::BuildHeader(const Format& format, std::uint32_t dataBytes, std::uint8_t out[kHeaderBytes]) {
    std::memcpy(out, "RIFF", 4);
    // The RIFF size leaves out its own eight leading bytes: 44 - 8 = 36.
    Put32(out + 4, 36 + dataBytes);
    std::memcpy(out + 8, "WAVEfmt ", 8);
    Put32(out + 16, 16);
    Put16(out + 20, 1);  // PCM
    Put16(out + 22, format.channels);
    Put32(out + 24, format.rate);
    Put32(out + 28, format.bytesPerSecond);
    Put16(out + 32, format.blockAlign);
    Put16(out + 34, format.bits);
    std::memcpy(out + 36, "data", 4);
    Put32(out + 40, dataBytes);
}

bool WavWriter::Open(const std::string& path, const Format& format) {
    Close();
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) return false;
    format_ = format;
    dataBytes_ = 0;
    std::uint8_t header[kHeaderBytes];
    BuildHeader(format, 0, header);
    if (std::fwrite(header, 1, kHeaderBytes, file_) != kHeaderBytes || std::fflush(file_) != 0) {
        Close();
        return false;
    }
    return true;
}

// Patches the sizes at offsets 4 and 40, then returns to the end of the file; without that last
// seek the next Write would overwrite the samples.
bool WavWriter::WriteSizes() {
    std::uint8_t size[4];
    const std::uint32_t data = HeaderDataSize(dataBytes_, format_);
    Put32(size, 36 + data);
    if (std::fseek(file_, 4, SEEK_SET) != 0 || std::fwrite(size, 1, 4, file_) != 4) return false;
    Put32(size, data);
    if (std::fseek(file_, 40, SEEK_SET) != 0 || std::fwrite(size, 1, 4, file_) != 4) return false;
    return std::fseek(file_, 0, SEEK_END) == 0 && std::fflush(file_) == 0;
}

bool WavWriter::Write(const std::uint8_t* bytes, std::uint32_t count) {
    if (!file_) return false;
    if (count > 0 && std::fwrite(bytes, 1, count, file_) != count) {
        Close();
        return false;
    }
    // Counted only after the bytes were accepted, so the sizes written next never include a failed
    // write.
    dataBytes_ += count;
    if (!WriteSizes()) {
        Close();
        return false;
    }
    return true;
}

// May be called repeatedly, as Open, a failed write and the destructor all do.
void WavWriter::Close() {
    if (!file_) return;
    std::fclose(file_);
    file_ = nullptr;
}

}  // namespace Plat::Audio
