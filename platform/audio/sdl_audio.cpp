// The SDL2 backend: SDL's audio device pulls the looping buffer from its own
// thread, one callback per device period; SDL converts our format to the
// card's. Headless it uses SDL's dummy driver, which consumes in real time (the
// game itself takes the null output then).
#include <SDL2/SDL.h>

#include <cstdio>
#include <memory>

#include "platform/audio/audio.h"
#include "platform/audio/ring_buffer.h"
#include "platform/window.h"

namespace Plat::Audio {

namespace {

class SdlBuffer final : public RingBuffer {
public:
    using RingBuffer::RingBuffer;
    ~SdlBuffer() override {
        // Closing waits for a running callback, so the bytes outlive it.
        if (device_ != 0) SDL_CloseAudioDevice(device_);
    }

    bool Open() {
        SDL_AudioSpec want{};
        want.freq = int(format().rate);
        want.format = format().bits == 8 ? AUDIO_U8 : AUDIO_S16LSB;
        want.channels = std::uint8_t(format().channels);
        // A device period of about a quarter of the buffer: every part
        // notification then comes within one period of its due time.
        const std::uint32_t frames = Size() / format().blockAlign;
        std::uint32_t period = 256;
        while (period * 2 <= frames / 4 && period < 8192) period *= 2;
        want.samples = std::uint16_t(period);
        want.callback = Callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ == 0) {
            std::fprintf(stderr, "velkor2: SDL audio device: %s\n", SDL_GetError());
            return false;
        }
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

private:
    static void Callback(void* self, Uint8* stream, int len) {
        if (len > 0) static_cast<SdlBuffer*>(self)->Consume(stream, std::uint32_t(len));
    }

    SDL_AudioDeviceID device_ = 0;
};

class SdlDevice final : public DeviceBase {
public:
    SdlDevice() : DeviceBase(SoftwareCaps()) {}
    ~SdlDevice() override {
        if (started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool Start() {
        if (IsHeadless()) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            std::fprintf(stderr, "velkor2: SDL audio: %s\n", SDL_GetError());
            return false;
        }
        started_ = true;
        return true;
    }

    Result CreateBuffer(const Format& format, std::uint32_t bytes, Buffer** buffer) override {
        if (const Result refused = RingBuffer::CheckRequest(format, bytes, buffer); refused != kOk) return refused;
        auto made = std::make_unique<SdlBuffer>(format, bytes);
        if (!made->Open()) return kErrNoDriver;
        *buffer = made.release();
        return kOk;
    }
    const char* Name() const override { return "sdl"; }

private:
    bool started_ = false;
};

}  // namespace

Device* CreateSdlDevice() {
    auto device = std::make_unique<SdlDevice>();
    if (!device->Start()) return nullptr;
    return device.release();
}

}  // namespace Plat::Audio
