// Sound output, shaped like the streaming buffer the sound code is written
// against: one looping buffer of PCM bytes divided into equal parts, a
// notification event per part that fires when the play position reaches the
// part's start, and Lock/Unlock to write a part that has just been played.
//
// Backends, chosen by VELKOR_AUDIO:
//   "sdl" (the default)  SDL2's audio device pulls the buffer (SDL's dummy
//                        driver when VELKOR_HEADLESS=1)
//   "null"               nothing is heard; a clock consumes the buffer in
//                        real time so that sounds still end
//   "wav:FILE"           the played bytes go to a WAV file, in lockstep with
//                        the game's fixed step: each Step() plays one step's
//                        worth of frames and waits until the parts it freed
//                        are written again, so the file is the same on every run
//   "wav-free:FILE"      the same file, but played by a real-time clock
//
// Result codes are negative on failure; the game logs them in hex.
#pragma once

#include <cstdint>
#include <string>

namespace Plat {
class EventGroup;
}

namespace Plat::Audio {

using Result = std::int32_t;
inline constexpr Result kOk = 0;
inline constexpr Result kErrGeneric = std::int32_t(0x80004005u);
inline constexpr Result kErrInvalidParam = std::int32_t(0x80070057u);
inline constexpr Result kErrNoDriver = std::int32_t(0x88780078u);
inline constexpr Result kErrBadFormat = std::int32_t(0x88780064u);
inline constexpr Result kErrAllocated = std::int32_t(0x8878000Au);
inline constexpr Result kErrOutOfMemory = std::int32_t(0x8007000Eu);

// Capability flags (the game's log names them).
enum : std::uint32_t {
    kCapsPrimaryMono = 0x1,
    kCapsPrimaryStereo = 0x2,
    kCapsPrimary8Bit = 0x4,
    kCapsPrimary16Bit = 0x8,
    kCapsContinuousRate = 0x10,
    kCapsEmulatedDriver = 0x20,
    kCapsCertified = 0x40,
    kCapsSecondaryMono = 0x100,
    kCapsSecondaryStereo = 0x200,
    kCapsSecondary8Bit = 0x400,
    kCapsSecondary16Bit = 0x800,
};

// The numeric capability fields, in their reporting order.
enum CapsField : int {
    kMinSecondarySampleRate,
    kMaxSecondarySampleRate,
    kPrimaryBuffers,
    kMaxHwMixingAllBuffers,
    kMaxHwMixingStaticBuffers,
    kMaxHwMixingStreamingBuffers,
    kFreeHwMixingAllBuffers,
    kFreeHwMixingStaticBuffers,
    kFreeHwMixingStreamingBuffers,
    kMaxHw3DAllBuffers,
    kMaxHw3DStaticBuffers,
    kMaxHw3DStreamingBuffers,
    kFreeHw3DAllBuffers,
    kFreeHw3DStaticBuffers,
    kFreeHw3DStreamingBuffers,
    kTotalHwMemBytes,
    kFreeHwMemBytes,
    kMaxContigFreeHwMemBytes,
    kUnlockTransferRateHwBuffers,
    kPlayCpuOverheadSwBuffers,
    kCapsFieldCount
};

struct Caps {
    std::uint32_t flags = 0;
    std::uint32_t values[kCapsFieldCount] = {};
};

// What every software backend reports: any rate, 8 or 16 bits, mono or stereo.
Caps SoftwareCaps();

// PCM format of a buffer.
struct Format {
    std::uint16_t channels = 2;
    std::uint32_t rate = 44100;
    std::uint16_t bits = 16;
    std::uint16_t blockAlign = 4;         // bits * channels / 8
    std::uint32_t bytesPerSecond = 176400;  // rate * blockAlign
};

class Buffer {
public:
    virtual ~Buffer() = default;
    // Event i of the group fires when the play position reaches offsets[i].
    // The group must outlive the buffer's playing.
    virtual Result SetNotifications(const std::uint32_t* offsets, int count, EventGroup* group) = 0;
    // Plays in a loop from the current position.
    virtual Result Play() = 0;
    virtual Result Stop() = 0;
    // Gives the bytes offset .. offset + bytes to write (a second region when
    // the range wraps past the end of the buffer, else null and 0).
    virtual Result Lock(std::uint32_t offset, std::uint32_t bytes, void** first, std::uint32_t* firstBytes,
                        void** second, std::uint32_t* secondBytes) = 0;
    virtual Result Unlock(void* first, std::uint32_t firstBytes, void* second, std::uint32_t secondBytes) = 0;
    // Byte offset of the play position.
    virtual std::uint32_t PlayPosition() const = 0;
};

class Device {
public:
    virtual ~Device() = default;
    // The game window the output belongs to (nothing to do on our backends).
    virtual Result SetCooperativeLevel(void* window) = 0;
    virtual Result GetCaps(Caps* caps) = 0;
    // One looping buffer of bytes bytes (a whole number of blocks). The
    // caller deletes it before the device.
    virtual Result CreateBuffer(const Format& format, std::uint32_t bytes, Buffer** buffer) = 0;
    // Once per fixed game step: lockstep backends play one step's frames.
    virtual void Step() {}
    // True for a backend that plays only in Step.
    virtual bool Lockstep() const { return false; }
    // False for a backend whose sound nobody hears or keeps (the null
    // one): its buffer is never played, so no part's notification fires and
    // what is written into it stays unread; its user keeps its own time.
    virtual bool Heard() const { return true; }
    // The backend's name for logs ("sdl", "null", "wav").
    virtual const char* Name() const = 0;
};

// The choice VELKOR_AUDIO makes.
struct Choice {
    enum class Kind { Sdl, Null, Wav };
    Kind kind = Kind::Sdl;
    std::string file;       // Wav: the file written
    bool lockstep = false;  // Wav: lockstep with the game's step
};
// Parses a VELKOR_AUDIO value (null or empty: SDL); false for a value that
// names no backend.
bool ParseChoice(const char* text, Choice* choice);

// The choice VELKOR_AUDIO makes. A value that names no backend chooses the
// default one (SDL); *unknown then holds the value, else it is emptied.
Choice EnvironmentChoice(std::string* unknown);
// Creates the device VELKOR_AUDIO names (the default one for a value that
// names no backend, said on stderr). kErrNoDriver when the backend cannot
// start.
Result CreateDevice(Device** device);
Result CreateDevice(const Choice& choice, Device** device);

// The backends. caps, when given, replaces the caps the device reports
// (tests pose as limited hardware this way).
Device* CreateSdlDevice();
Device* CreateNullDevice(const Caps* caps = nullptr);
Device* CreateWavDevice(const std::string& file, bool lockstep, const Caps* caps = nullptr);

}  // namespace Plat::Audio
