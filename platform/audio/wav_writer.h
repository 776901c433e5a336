// A PCM WAV file written as it grows: the header's two sizes are brought up
// to date after every write, so the file is complete whenever the program stops.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/audio/audio.h"

namespace Plat::Audio {

class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter() { Close(); }
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Creates (or truncates) the file and writes the 44-byte header.
    bool Open(const std::string& path, const Format& format);
    bool IsOpen() const { return file_ != nullptr; }
    // Appends PCM bytes. False (and the file closed) on a write error.
    bool Write(const std::uint8_t* bytes, std::uint32_t count);
    void Close();
    std::uint64_t DataBytes() const { return dataBytes_; }

    static constexpr std::uint32_t kHeaderBytes = 44;
    // The header for dataBytes of PCM in format (little-endian, field by field).
    static void BuildHeader(const Format& format, std::uint32_t dataBytes, std::uint8_t out[kHeaderBytes]);

private:
    bool WriteSizes();

    std::FILE* file_ = nullptr;
    Format format_;
    std::uint64_t dataBytes_ = 0;
};

}  // namespace Plat::Audio
