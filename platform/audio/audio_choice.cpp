// VELKOR_AUDIO: which backend plays the game's sound.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/audio/audio.h"
#include "platform/window.h"

namespace Plat::Audio {

// The prefixes "wav:" and "wav-free:" cannot be confused, as they differ at the fourth character,
// and either one with no file name after it is refused. On false *choice keeps what it held, since
// the result is built in c and copied only at the end.
bool ParseChoice(const char* text, Choice* choice) {
    Choice c;
    if (!text || !text[0] || std::strcmp(text, "sdl") == 0) {
        c.kind = Choice::Kind::Sdl;
    } else if (std::strcmp(text, "null") == 0) {
        c.kind = Choice::Kind::Null;
    } else if (std::strncmp(text, "wav:", 4) == 0 && text[4]) {
        c.kind = Choice::Kind::Wav;
        c.file = text + 4;
        c.lockstep = true;
    } else if (std::strncmp(text, "wav-free:", 9) == 0 && text[9]) {
        c.kind = Choice::Kind::Wav;
        c.file = text + 9;
        c.lockstep = false;
    } else {
        return false;
    }
    *choice = c;
    return true;
}

Result CreateDevice(const Choice& choice, Device** device) {
    if (!device) return kErrInvalidParam;
    switch (choice.kind) {
    // Headless there is no sound card to reach: the null output keeps the
    // same real-time pace without SDL's dummy driver, whose closing waits
    // out its sleeping periods.
    case Choice::Kind::Sdl: *device = IsHeadless() ? CreateNullDevice() : CreateSdlDevice(); break;
    case Choice::Kind::Null: *device = CreateNullDevice(); break;
    case Choice::Kind::Wav: *device = CreateWavDevice(choice.file, choice.lockstep); break;
    }
    // A backend that cannot start comes back as a null device, which becomes an error code here.
    return *device ? kOk : kErrNoDriver;
}

Choice EnvironmentChoice(std::string* unknown) {
    const char* text = std::getenv("VELKOR_AUDIO");
    Choice choice;
    const bool known = ParseChoice(text, &choice);
    // ParseChoice accepts a null text as SDL, so text is never null when known is false and can be
    // assigned to the string. choice still has its defaults then, which select SDL.
    if (unknown) *unknown = known ? "" : text;
    return choice;
}

Result CreateDevice(Device** device) {
    if (!device) return kErrInvalidParam;
    *device = nullptr;
    std::string unknown;
    const Choice choice = EnvironmentChoice(&unknown);
    // Only an unrecognised value gets this message; an unset or empty variable leaves unknown
    // empty.
    if (!unknown.empty()) {
        std::fprintf(stderr, "VELKOR_AUDIO=%s names no sound output (sdl, null, wav:FILE, wav-free:FILE): "
                     "the default one plays\n", unknown.c_str());
    }
    return CreateDevice(choice, device);
}

}  // namespace Plat::Audio
