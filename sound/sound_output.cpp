// Start-up and shut-down of the sound output, and the mixer thread.
#include "sound/sound_output.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/memory/memory_context.h"
#include "core/shell/log.h"
#include "core/tweak/tweak_kinds.h"
#include "platform/audio/audio.h"
#include "platform/thread.h"
#include "platform/time.h"
#include "platform/window.h"
#include "sound/sound_stream.h"

namespace SoundOutput {

TweakInt channels("sound/channels", 2, 1, 2);
TweakInt freq("sound/freq", 44100, 1000, 100000);
TweakInt bits("sound/bits", 16, 8, 16);
TweakInt bufferSize("sound/buffer_size", 0, 128, 65536);
TweakInt buffers("sound/buffers", 4, 2, 16);

namespace {

using namespace Plat::Audio;

// Made once and never destroyed: the mixer thread may still be blocked on
// its events when the program ends without a shut-down.
struct Output {
    Plat::Audio::Device* device = nullptr;
    Buffer* buffer = nullptr;
    i32* mixBuffer = nullptr;
    u32 mixCapacity = 0;  // frames
    u32 partFrames = 0;
    u32 parts = 0;
    u32 outChannels = 2;
    u32 outBits = 16;
    u32 blockAlign = 4;
    bool releaseCallbackAdded = false;
    bool started = false;
    // Whether anybody hears or keeps what the device plays: without, the
    // mixer only moves the voices on.
    bool heard = true;
    DeviceFactory factory = nullptr;
    Plat::EventGroup events;
    Plat::Thread mixer;
    std::mutex mixLock;
};

Output& Out() {
    static Output* output = new Output;
    return *output;
}

void ShutdownCallback(void*) { Shutdown(); }

bool OpenDevice(Output& o) {
    Log::Printf("Initialising DirectSound\n");
    Result result = kOk;
    if (o.factory) {
        o.device = o.factory();
        if (!o.device) result = kErrNoDriver;
    } else {
        // A VELKOR_AUDIO that names no output falls back to the default one
        // (and says so on stderr): the log says it as well.
        std::string unknown;
        Plat::Audio::EnvironmentChoice(&unknown);
        if (!unknown.empty()) {
            Log::Printf("Sound: VELKOR_AUDIO=%s names no sound output; the default one plays\n", unknown.c_str());
        }
        result = Plat::Audio::CreateDevice(&o.device);
    }
    if (result != kOk || !o.device) {
        Log::Printf("DirectSoundCreate8() returns %x\n", u32(result != kOk ? result : kErrNoDriver));
        return false;
    }
    Log::Printf("Setting DirectSound cooperative level\n");
    result = o.device->SetCooperativeLevel(Plat::NativeWindow());
    if (result != kOk) {
        Log::Printf("dsound->SetCooperativeLevel() returns %x\n", u32(result));
        return false;
    }
    if (!o.releaseCallbackAdded) {
        o.releaseCallbackAdded = Mem::MainContext().AddReleaseCallback(ShutdownCallback, nullptr);
    }
    return true;
}

struct FlagName {
    u32 flag;
    const char* line;
};
const FlagName kFlagLines[] = {
    {kCapsCertified, "\t\tCERTIFIED\n"},         {kCapsContinuousRate, "\t\tCONTINUOUSRATE\n"},
    {kCapsEmulatedDriver, "\t\tEMULDRIVER\n"},   {kCapsPrimary16Bit, "\t\tPRIMARY16BIT\n"},
    {kCapsPrimary8Bit, "\t\tPRIMARY8BIT\n"},     {kCapsPrimaryMono, "\t\tPRIMARYMONO\n"},
    {kCapsPrimaryStereo, "\t\tPRIMARYSTEREO\n"}, {kCapsSecondary16Bit, "\t\tSECONDARY16BIT\n"},
    {kCapsSecondary8Bit, "\t\tSECONDARY8BIT\n"}, {kCapsSecondaryMono, "\t\tSECONDARYMONO\n"},
    {kCapsSecondaryStereo, "\t\tSECONDARYSTEREO\n"},
};
const char* const kFieldNames[kCapsFieldCount] = {
    "MinSecondarySampleRate",      "MaxSecondarySampleRate",      "PrimaryBuffers",
    "MaxHwMixingAllBuffers",       "MaxHwMixingStaticBuffers",    "MaxHwMixingStreamingBuffers",
    "FreeHwMixingAllBuffers",      "FreeHwMixingStaticBuffers",   "FreeHwMixingStreamingBuffers",
    "MaxHw3DAllBuffers",           "MaxHw3DStaticBuffers",        "MaxHw3DStreamingBuffers",
    "FreeHw3DAllBuffers",          "FreeHw3DStaticBuffers",       "FreeHw3DStreamingBuffers",
    "TotalHwMemBytes",             "FreeHwMemBytes",              "MaxContigFreeHwMemBytes",
    "UnlockTransferRateHwBuffers", "PlayCpuOverheadSwBuffers",
};

void ReportCaps(const Caps& caps) {
    Log::SetKeepOpen(true);
    Log::Printf("\nSound device capabilities:\n");
    Log::Printf("\tFlags:\n");
    for (const FlagName& f : kFlagLines) {
        if (caps.flags & f.flag) Log::Printf("%s", f.line);
    }
    Log::Printf("\n");
    for (int i = 0; i < kCapsFieldCount; ++i) {
        char label[64];
        std::snprintf(label, sizeof label, "%s:", kFieldNames[i]);
        Log::Printf("\t%-30s%d\n", label, i32(caps.values[i]));
    }
    Log::Printf("\n");
    Log::SetKeepOpen(false);
}

// The device's capabilities decide the format where it cannot play the
// one asked for. Never fails.
void CheckCaps(Output& o) {
    Caps caps;
    if (o.device->GetCaps(&caps) != kOk) caps = Caps();
    ReportCaps(caps);
    if (!(caps.flags & kCapsSecondary16Bit)) {
        Log::Printf("Forcing sound to 8 bit\n");
        bits.Set(8);
    } else if (!(caps.flags & kCapsSecondary8Bit)) {
        Log::Printf("Forcing sound to 16 bit\n");
        bits.Set(16);
    }
    if (!(caps.flags & kCapsSecondaryMono)) {
        Log::Printf("Forcing sound to stereo\n");
        channels.Set(2);
    } else if (!(caps.flags & kCapsSecondaryStereo)) {
        Log::Printf("Forcing sound to mono\n");
        channels.Set(1);
    }
    const u32 minRate = caps.values[kMinSecondarySampleRate];
    const u32 maxRate = caps.values[kMaxSecondarySampleRate];
    if (minRate != 0 && i64(minRate) > freq.value) {
        Log::Printf("Clamping frequency to %d\n", i32(minRate));
        freq.Set(i32(minRate));
    } else if (maxRate != 0 && i64(maxRate) < freq.value) {
        Log::Printf("Clamping frequency to %d\n", i32(maxRate));
        freq.Set(i32(maxRate));
    }
    // The conversions know 8 and 16 bits only: a depth between the two that
    // the settings allow is played at 16.
    if (bits.value != 8) bits.value = 16;
    channels.value = channels.Clamp(channels.value);
    freq.value = freq.Clamp(freq.value);
}

bool MakeBuffer(Output& o) {
    const u32 rate = u32(freq.value);
    if (bufferSize.value == 0) bufferSize.value = i32(AutomaticPartFrames(rate));
    o.partFrames = u32(bufferSize.Clamp(bufferSize.value));
    o.parts = u32(buffers.Clamp(buffers.value));
    o.outChannels = u32(channels.value);
    o.outBits = u32(bits.value);
    o.blockAlign = o.outBits * o.outChannels / 8;

    Plat::Audio::Format format;
    format.channels = u16(o.outChannels);
    format.rate = rate;
    format.bits = u16(o.outBits);
    format.blockAlign = u16(o.blockAlign);
    format.bytesPerSecond = rate * o.blockAlign;
    Log::Printf("Creating DirectSound audio buffer: %d channels, %dhz, %d bits, size %d (%d sub buffers)\n",
                i32(o.outChannels), i32(rate), i32(o.outBits), i32(o.partFrames), i32(o.parts));
    const Result result = o.device->CreateBuffer(format, o.parts * o.partFrames * o.blockAlign, &o.buffer);
    if (result != kOk || !o.buffer) {
        Log::Printf("dsound->CreateSoundBuffer() returns %x\n", u32(result != kOk ? result : kErrGeneric));
        o.buffer = nullptr;
        return false;
    }
    return true;
}

bool Refill(Output& o, u32 part) {
    const u32 bytes = o.partFrames * o.blockAlign;
    void* first = nullptr;
    void* second = nullptr;
    u32 firstBytes = 0;
    u32 secondBytes = 0;
    if (o.buffer->Lock(part * bytes, bytes, &first, &firstBytes, &second, &secondBytes) != kOk) return false;
    u32 frames = firstBytes / o.blockAlign;
    if (frames > o.partFrames) frames = o.partFrames;
    Convert(o.mixBuffer, frames, o.outChannels, o.outBits, static_cast<u8*>(first));
    o.buffer->Unlock(first, firstBytes, second, secondBytes);
    return true;
}

// One part: the mix, unless a wave bank is being replaced, when it is
// silent; for an output nobody hears, the voices and streams only move on
// and the mix buffer is left alone.
void MixPart(Output& o) {
    std::unique_lock<std::mutex> hold(o.mixLock, std::try_to_lock);
    if (hold.owns_lock() && !o.heard) {
        Advance(o.partFrames);
    } else if (hold.owns_lock()) {
        Mix(o.mixBuffer, o.partFrames);
    } else if (o.heard) {
        std::memset(o.mixBuffer, 0, sizeof(i32) * 2 * o.partFrames);
    }
}

// For an output nobody hears, whose device plays nothing: the voices and
// streams move on a part at a time, each when the part would have been
// played, on the clock alone. Closing the events ends it.
void UnheardMixer(Output& o) {
    const u64 frequency = u64(Plat::PerfFrequency());
    const i64 start = Plat::PerfCounter();
    for (u64 part = 1;; ++part) {
        const u64 frames = part * o.partFrames;
        const u64 rate = u64(freq.value);
        const i64 due = start + i64(frames / rate * frequency + frames % rate * frequency / rate);
        const i64 now = Plat::PerfCounter();
        const int ms = due > now ? int((u64(due - now) * 1000 + frequency - 1) / frequency) : 0;
        if (o.events.WaitAnyMs(ms) == Plat::EventGroup::kClosed) return;
        MixPart(o);
    }
}

// Wakes when the play position reaches a part and writes the part before it,
// the one just played. A failing Lock skips the part: its old sound plays again.
void MixerThread(void*) {
    Output& o = Out();
    if (!o.heard) {
        UnheardMixer(o);
        return;
    }
    for (;;) {
        const int event = o.events.WaitAny();
        if (event == Plat::EventGroup::kClosed) return;
        if (event < 0 || u32(event) >= o.parts) continue;
        MixPart(o);
        Refill(o, (u32(event) + o.parts - 1) % o.parts);
    }
}

bool StartMixer(Output& o) {
    if (o.mixCapacity < o.partFrames) {
        o.mixBuffer = static_cast<i32*>(Mem::MainContext().AllocRaw(sizeof(i32) * 2 * o.partFrames));
        o.mixCapacity = o.mixBuffer ? o.partFrames : 0;
        if (!o.mixBuffer) return false;
    }
    std::memset(o.mixBuffer, 0, sizeof(i32) * 2 * o.partFrames);
    for (u32 part = 0; part < o.parts; ++part) {
        if (!Refill(o, part)) {
            Log::Printf("refill_buffer() failed\n");
            return false;
        }
    }
    o.events.Reset();
    return o.mixer.Start(MixerThread, nullptr, 32 * 1024);
}

bool StartPlaying(Output& o) {
    u32 offsets[Plat::EventGroup::kMaxEvents];
    for (u32 i = 0; i < o.parts; ++i) offsets[i] = i * o.partFrames * o.blockAlign;
    Result result = o.buffer->SetNotifications(offsets, int(o.parts), &o.events);
    if (result != kOk) {
        Log::Printf("dsound_buffer->SetNotificationPositions() returns %x\n", u32(result));
        return false;
    }
    result = o.buffer->Play();
    if (result != kOk) {
        Log::Printf("dsound_buffer->Play() returns %x\n", u32(result));
        return false;
    }
    return true;
}

}  // namespace

u32 AutomaticPartFrames(u32 rate) {
    u32 size = 128;
    while (size < rate / 60 && size < 65536) size *= 2;
    return size;
}

bool Start() {
    Output& o = Out();
    if (o.started) return true;
    if (OpenDevice(o)) {
        o.heard = o.device->Heard();
        CheckCaps(o);
        if (MakeBuffer(o) && StartMixer(o) && StartPlaying(o)) {
            o.started = true;
            Log::Printf("DirectSound init ok!\n");
            return true;
        }
    }
    Shutdown();
    return false;
}

void Shutdown() {
    // The music streams go first: the stream thread ends before the mixer.
    SoundStream::Shutdown();
    Output& o = Out();
    if (o.buffer) {
        Log::Printf("Destroying DirectSound buffer\n");
        o.buffer->Stop();
    }
    o.events.Close();
    o.mixer.Join();
    delete o.buffer;
    o.buffer = nullptr;
    if (o.device) {
        Log::Printf("Shutting down DirectSound\n");
        delete o.device;
        o.device = nullptr;
    }
    o.started = false;
}

bool Started() { return Out().started; }

bool Heard() { return Out().heard; }

u32 PartFrames() { return Out().partFrames; }

bool Lockstep() {
    Output& o = Out();
    return o.device && o.device->Lockstep();
}

void Step() {
    Output& o = Out();
    if (o.started) o.device->Step();
}

std::mutex& MixLock() { return Out().mixLock; }

void SetDeviceFactory(DeviceFactory factory) { Out().factory = factory; }

}  // namespace SoundOutput
