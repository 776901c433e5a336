// The video and detail settings the three settings dialogs edit, loaded
// from the settings store, checked against what the chosen adapter can do
// and saved back as the 36 keys the game reads as its own variables.
//
// Every setting is a pair: the wanted value (what was loaded or chosen) and
// the current value (the wanted one limited to what the adapter allows).
// The current values are saved; the wanted ones come back when the user
// picks an adapter or mode that allows them again.
#pragma once

#include <string>
#include <vector>

#include "launcher/config_store.h"
#include "launcher/video/adapter_info.h"

namespace Launcher {

struct SettingPair {
    int current = 0;
    int wanted = 0;

    void Set(int value) { current = wanted = value; }
    bool operator==(const SettingPair&) const = default;
};

struct VideoRecord {
    SettingPair adapter;  // index into the adapter list
    SettingPair width, height;
    SettingPair detail;  // "gfx_detail" 0..100
    SettingPair maxBikes;
    SettingPair bandwidth;  // index 0..4 into the bandwidth table
    SettingPair refreshRate;  // Hz, 0 the default
    SettingPair colourBits, alphaBits, depthBits, stencilBits;
    SettingPair antialiasing;  // see Antialiasing
    SettingPair hardwareTnl, vertexShaders, pixelShaders, retraceSync, tripleBuffer;
    SettingPair textureShrink;  // -3..3
    SettingPair textureLayers;  // 1..4
    SettingPair sharpness;      // -2..2; the key holds it negated
    SettingPair trilinear, anisotropic, sun, reflections, waterTrails, droplets, roadBlur, videos;
    SettingPair drawDistance, trackDetail, bikeDetail, riderDetail, shadowDetail, particles, skids;

    // The formats the current bits came from (0 when none was chosen).
    D3DFORMAT colourFormat = 0;
    D3DFORMAT depthFormat = 0;

    bool operator==(const VideoRecord&) const = default;
};

// Bytes per frame of the network's "net/bandwidth" for each choice: 56.6k
// modem, single and dual channel ISDN, cable/DSL, LAN.
constexpr int kBandwidthTable[] = {8, 32, 48, 64, 1024};
constexpr int kBandwidthChoices = 5;
// The choice for a stored byte count: the entries it reaches, less one
// (never below the first).
int BandwidthIndex(int bytes);

// "vmode/multisamples" as text and back: 17 "special", 18 and above "q<n>"
// for quality level value - 17, the rest as numbers.
std::string AntialiasingText(int value);
int ParseAntialiasing(const std::string& text);

class VideoSettings {
public:
    // The adapters the settings are limited by (not empty) and the processor
    // clock the default bike count comes from.
    VideoSettings(const std::vector<AdapterInfo>& adapters, float cpuMhz);

    VideoRecord record;

    const std::vector<AdapterInfo>& Adapters() const { return *adapters_; }
    const AdapterInfo& Adapter() const;

    // From the store: the defaults of adapter 0 stand in for missing keys;
    // a stored adapter that is not on the list gives adapter 0.
    void Load(const Config& config);
    // The 36 keys from the current values.
    void Save(Config& config) const;

    // Chooses an adapter (an index off the list gives adapter 0) and limits
    // both kinds of settings to it.
    void SetAdapter(int index);
    // Limits the mode (resolution, refresh rate, formats, antialiasing and
    // the device switches) to the adapter.
    void FitMode();
    // Limits the detail switches to the adapter and the mode.
    void FitDetail();
    // Whether the current mode can run the full-screen special effects.
    bool SpecialPossible() const;

    // Defaults for the chosen adapter: everything; the video mode; the detail.
    void DefaultsAll();
    void DefaultsVideo();
    void DefaultsDetail();
    // The detail preset for a "gfx_detail" value d (0..100).
    void DetailPreset(int d);

private:
    const ResolutionInfo* CurrentResolution() const;
    const ColourFormatInfo* CurrentColourFormat() const;

    const std::vector<AdapterInfo>* adapters_;
    float cpuMhz_;
};

}  // namespace Launcher
