// Choosing the adapter and narrowing the settings to it: the survey at
// graphics start-up, the adapter report in the log, the capability limits,
// and the texture budget chosen after every mode set.
#pragma once

#include "platform/gfx/device.h"

namespace Device {

// The display formats surveyed, in order.
constexpr D3DFORMAT kDisplayFormats[] = {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5,
                                         D3DFMT_R5G6B5};

// Reports every usable adapter, takes the first one when "dx/adapter" is
// negative, narrows the settings to it and applies the card files. Fatal
// when no adapter is usable.
void SurveyAdapters();
// The adapter's identifier and capabilities, written to the log.
void LogAdapterCaps(u32 adapter, const D3DADAPTER_IDENTIFIER9& id, const D3DCAPS9& caps);
// The adapter's display modes and, per display format that occurs, the
// texture and render-target formats it accepts.
void LogAdapterModes(u32 adapter);
// Narrows the "dx/", "vmode/" and texture variables to "dx/adapter"'s
// capabilities.
void AdjustSettingsForCaps();
// After a mode set: load formats for the display format, then the down-size
// level from the texture memory.
void ChooseTextureDownsize();
void ChooseTextureLoadFormats(D3DFORMAT displayFormat);
// "R8G8B8", "A8R8G8B8", "X8R8G8B8", "R5G6B5", "X1R5G5B5", "A1R5G5B5", else
// the number as "0x%X" (in a buffer that lives until the next call).
const char* DisplayFormatName(D3DFORMAT format);

}  // namespace Device

namespace CardConfig {

// The adapter identifier fields a card file's header names.
struct Identity {
    u32 vendor, device, subsystem, revision, driverLow, driverHigh;
};

// Reads the header of one card file from text: true when it matches the
// adapter (and then *settingsStart is where its settings lines begin).
// Unknown identifier keys are logged.
bool MatchHeader(const char* text, size_t length, const Identity& id, size_t* settingsStart);
// Applies every "data|cards/*.cfg" whose header matches "dx/adapter", in the
// order the search returns them.
void LoadMatching();

}  // namespace CardConfig
