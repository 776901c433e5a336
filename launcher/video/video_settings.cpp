/*
 * Limits the wanted video and detail settings to what the chosen adapter can run, and moves them
 * to and from the store's text keys. What was asked for stays in the wanted half of each pair in
 * record, while FitMode works out the current half for the mode and FitDetail for the detail.
 * FitDetail reads results of FitMode, so it has to run second, and both depend on the adapter
 * chosen before them. Load and Save walk one key table, which keeps the two directions of a key
 * together. The defaults set both halves, then run the fits to bring the current one into range.
 */
#include "launcher/video/video_settings.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "launcher/video/adapter_survey.h"
#include "launcher/video/video_formats.h"

namespace Launcher {

namespace {

// How each key's text stands for its setting.
enum class KeyForm {
    Number,
    OnOff,           // "true" / "false"
    Bandwidth,       // bytes per frame for the choice index
    Antialiasing,    // "special", "q<n>" or the number
    Negated,         // the sharpness slider, negated
    MipFilter,       // "linear" (on) or "point"
    MinFilter,       // "anisotropic" or "linear", when the adapter minifies so
    MagFilter,       // "anisotropic" or "linear", when the adapter magnifies so
};

// One row per key: its form picks the conversion in Load and Save, and the pointer to member picks
// the pair in whichever record is at hand. Two rows may share a setting, as the minification and
// magnification filters do.
struct VideoKey {
    const char* key;
    KeyForm form;
    SettingPair VideoRecord::*setting;
};

// In the order they are saved.
const VideoKey kVideoKeys[] = {
    {"dx/adapter", KeyForm::Number, &VideoRecord::adapter},
    {"vmode/width", KeyForm::Number, &VideoRecord::width},
    {"vmode/height", KeyForm::Number, &VideoRecord::height},
    {"gfx_detail", KeyForm::Number, &VideoRecord::detail},
    {"game/max_bikes", KeyForm::Number, &VideoRecord::maxBikes},
    {"net/bandwidth", KeyForm::Bandwidth, &VideoRecord::bandwidth},
    {"dx/refresh_rate", KeyForm::Number, &VideoRecord::refreshRate},
    {"vmode/color_bits", KeyForm::Number, &VideoRecord::colourBits},
    {"vmode/alpha_bits", KeyForm::Number, &VideoRecord::alphaBits},
    {"vmode/depth_bits", KeyForm::Number, &VideoRecord::depthBits},
    {"vmode/stencil_bits", KeyForm::Number, &VideoRecord::stencilBits},
    {"vmode/multisamples", KeyForm::Antialiasing, &VideoRecord::antialiasing},
    {"dx/hardware_tnl", KeyForm::OnOff, &VideoRecord::hardwareTnl},
    {"dx/vertex_shader", KeyForm::OnOff, &VideoRecord::vertexShaders},
    {"dx/pixel_shader", KeyForm::OnOff, &VideoRecord::pixelShaders},
    {"dx/retracesync", KeyForm::OnOff, &VideoRecord::retraceSync},
    {"dx/triplebuffer", KeyForm::OnOff, &VideoRecord::tripleBuffer},
    {"display/texture/shrink", KeyForm::Number, &VideoRecord::textureShrink},
    {"display/texture/layers", KeyForm::Number, &VideoRecord::textureLayers},
    {"display/texture/mipbias", KeyForm::Negated, &VideoRecord::sharpness},
    {"display/texture/mipfilter", KeyForm::MipFilter, &VideoRecord::trilinear},
    {"display/texture/minfilter", KeyForm::MinFilter, &VideoRecord::anisotropic},
    {"display/texture/magfilter", KeyForm::MagFilter, &VideoRecord::anisotropic},
    {"sun/on", KeyForm::OnOff, &VideoRecord::sun},
    {"display/reflection/draw", KeyForm::OnOff, &VideoRecord::reflections},
    {"watertrail/on", KeyForm::OnOff, &VideoRecord::waterTrails},
    {"display/droplets/draw", KeyForm::OnOff, &VideoRecord::droplets},
    {"display/detail_blur/on", KeyForm::OnOff, &VideoRecord::roadBlur},
    {"dx/videos", KeyForm::OnOff, &VideoRecord::videos},
    {"track/draw_dist", KeyForm::Number, &VideoRecord::drawDistance},
    {"lod/track_bias", KeyForm::Number, &VideoRecord::trackDetail},
    {"lod/bike_bias", KeyForm::Number, &VideoRecord::bikeDetail},
    {"lod/rider_bias", KeyForm::Number, &VideoRecord::riderDetail},
    {"lod/shadow_bias", KeyForm::Number, &VideoRecord::shadowDetail},
    {"particles/density", KeyForm::Number, &VideoRecord::particles},
    {"skids/density", KeyForm::Number, &VideoRecord::skids},
};

// -value without overflowing at the bottom of the int range.
int NegateClamped(int value) { return value == INT_MIN ? INT_MAX : -value; }

// Sum of the two absolute differences, a against b and c against d. Widening to 64 bits before
// subtracting keeps extreme values from a hand-edited store from overflowing.
std::int64_t Distance(int a, int b, int c, int d) {
    return std::llabs(std::int64_t(a) - b) + std::llabs(std::int64_t(c) - d);
}

// The smallest power of two not below value: 640 gives 1024, 1024 stays 1024, and 0 or less gives
// 1. The bound at 1 << 30 keeps the shift from running past the int range.
int NextPowerOfTwo(int value) {
    int p = 1;
    while (p < value && p < (1 << 30)) p <<= 1;
    return p;
}

// Of formats (ascending), the one whose bits are the wanted pair, else the
// nearest by the sum of the differences (the first of equally near ones);
// 0 when there are none.
template <typename Formats, typename FormatOf>
D3DFORMAT NearestFormat(const Formats& formats, FormatOf formatOf, int bits, int second) {
    D3DFORMAT chosen = 0;
    std::int64_t best = INT64_MAX;
    for (const auto& item : formats) {
        const D3DFORMAT f = formatOf(item);
        const VideoFormats::FormatBits b = VideoFormats::BitsOf(f);
        // For wanted bits of 24 and 8, a format of 16 and 0 lies 8 + 8 = 16 away, and an exact
        // match lies 0 away.
        const std::int64_t d = Distance(b.bits, bits, b.second, second);
        // Strictly less, so of equally near formats the earlier one stays.
        if (d < best) {
            best = d;
            chosen = f;
        }
    }
    return chosen;
}

}  // namespace

// Counting works because the table ascends. 50 bytes reach 8, 32 and 48, so the count is 3 and the
// index 2; 5 bytes reach none, and the outer limit turns -1 into 0.
int BandwidthIndex(int bytes) {
    int reached = 0;
    for (int entry : kBandwidthTable) reached += entry <= bytes ? 1 : 0;
    return std::max(std::min(reached, kBandwidthChoices) - 1, 0);
}

// The special value has to be tested apart from the quality levels, which are written by their
// distance from it: 20 becomes "q3".
std::string AntialiasingText(int value) {
    if (value == Antialiasing::kSpecial) return "special";
    if (value >= Antialiasing::kFirstQuality) return "q" + std::to_string(value - Antialiasing::kSpecial);
    return std::to_string(value);
}

// Reverses AntialiasingText, ignoring case: "q3" gives 17 + 3 = 20. A value the mode does not
// offer is accepted here and dropped later by FitMode.
int ParseAntialiasing(const std::string& text) {
    if (ConfigEqualNoCase(text, "special")) return Antialiasing::kSpecial;
    if (!text.empty() && (text[0] == 'q' || text[0] == 'Q')) {
        // A quality level far beyond any card's stays a plain large value.
        const int level = std::clamp(ConfigNumber(std::string_view(text).substr(1)), -(1 << 20), 1 << 20);
        // The limit on level above keeps this sum inside the int range.
        return Antialiasing::kSpecial + level;
    }
    return ConfigNumber(text);
}

// Keeps a pointer to the caller's list, not a copy, so the list must outlive this object.
VideoSettings::VideoSettings(const std::vector<AdapterInfo>& adapters, float cpuMhz)
    : adapters_(&adapters), cpuMhz_(cpuMhz) {}

// An index off the list falls back to the first adapter, which is why the list must not be empty.
const AdapterInfo& VideoSettings::Adapter() const {
    const int index = record.adapter.current;
    if (index >= 0 && index < int(adapters_->size())) return (*adapters_)[std::size_t(index)];
    return adapters_->front();
}

void VideoSettings::Load(const Config& config) {
    // A second settings object works out the defaults, so that they never mix with the record
    // being loaded. It goes to adapter 0 first because the default levels are read from the chosen
    // adapter.
    VideoSettings fallback(*adapters_, cpuMhz_);
    fallback.SetAdapter(0);
    fallback.DefaultsAll();
    const VideoRecord& d = fallback.record;

    // Starts from an empty record so that nothing from an earlier Load survives, including the
    // chosen formats.
    record = VideoRecord();
    // A stored adapter number is an index into this machine's list: one off
    // it (a card taken out, a hand-edited file) must not pick one.
    const int stored = config.GetInt("dx/adapter", 0);
    record.adapter.Set(stored >= 0 && stored < int(adapters_->size()) ? stored : 0);

    for (const VideoKey& k : kVideoKeys) {
        // The adapter was checked and set above; reading it again here would put the unchecked
        // number back.
        if (k.setting == &VideoRecord::adapter) continue;
        // The wanted default is used, not the current one, so that the limits of adapter 0 do not
        // carry over to another stored adapter.
        const int def = (d.*k.setting).wanted;
        int value = 0;
        switch (k.form) {
        case KeyForm::Number: value = config.GetInt(k.key, def); break;
        case KeyForm::OnOff: value = config.GetBool(k.key, def != 0) ? 1 : 0; break;
        case KeyForm::Bandwidth:
            // The default index is turned into bytes for the lookup and the answer back into an
            // index, so a missing key comes back as the default choice.
            value = BandwidthIndex(config.GetInt(k.key, kBandwidthTable[std::clamp(def, 0, kBandwidthChoices - 1)]));
            break;
        case KeyForm::Antialiasing: value = ParseAntialiasing(config.Get(k.key, AntialiasingText(def))); break;
        // Negated on the way in and on the way out: a default slider value of 2 is looked up as
        // -2, and a stored -2 gives 2.
        case KeyForm::Negated: value = NegateClamped(config.GetInt(k.key, NegateClamped(def))); break;
        case KeyForm::MipFilter:
            value = ConfigEqualNoCase(config.Get(k.key, def ? "linear" : "point"), "linear") ? 1 : 0;
            break;
        case KeyForm::MinFilter: {
            const char* text = def ? "anisotropic" : "linear";
            // One setting stands for both filters, and either key is enough to switch it on. Save
            // may write only one of them as anisotropic on an adapter that supports just that one,
            // and the setting still has to come back as on.
            value = ConfigEqualNoCase(config.Get("display/texture/minfilter", text), "anisotropic") ||
                            ConfigEqualNoCase(config.Get("display/texture/magfilter", text), "anisotropic")
                        ? 1
                        : 0;
            break;
        }
        // Continues the key loop rather than leaving the switch, which skips the Set below.
        // Reaching it would overwrite the anisotropic setting just read with 0.
        case KeyForm::MagFilter: continue;  // read with the minification filter
        }
        (record.*k.setting).Set(value);
    }
    // Fitted only after the whole table is read, since width and height, or the two parts of a
    // format, mean something only together.
    FitMode();
    FitDetail();
}

// Writes the current values, so the game is handed only what the fits allowed. A wish the adapter
// refused is therefore not kept in the store.
void VideoSettings::Save(Config& config) const {
    const AdapterInfo& a = Adapter();
    for (const VideoKey& k : kVideoKeys) {
        const int value = (record.*k.setting).current;
        switch (k.form) {
        case KeyForm::Number: config.SetInt(k.key, value); break;
        case KeyForm::OnOff: config.SetBool(k.key, value != 0); break;
        case KeyForm::Bandwidth: config.SetInt(k.key, kBandwidthTable[std::clamp(value, 0, kBandwidthChoices - 1)]); break;
        case KeyForm::Antialiasing: config.Set(k.key, AntialiasingText(value)); break;
        case KeyForm::Negated: config.SetInt(k.key, NegateClamped(value)); break;
        case KeyForm::MipFilter: config.Set(k.key, value ? "linear" : "point"); break;
        // The setting is on when the adapter can do either filter, so each key checks its own
        // capability. With minification alone, this key says "anisotropic" and the magnification
        // key "linear".
        case KeyForm::MinFilter: config.Set(k.key, value && a.anisotropicMin ? "anisotropic" : "linear"); break;
        case KeyForm::MagFilter: config.Set(k.key, value && a.anisotropicMag ? "anisotropic" : "linear"); break;
        }
    }
}

// Only the adapter pair is replaced. The other wanted values stay, so the fits start again from
// what the user asked for and not from what the previous adapter allowed.
void VideoSettings::SetAdapter(int index) {
    record.adapter.Set(index >= 0 && index < int(adapters_->size()) ? index : 0);
    FitMode();
    FitDetail();
}

// Looks up the current size in the adapter's map; null when it is not listed, as on an adapter
// without resolutions. The pointer leads into the adapter list.
const ResolutionInfo* VideoSettings::CurrentResolution() const {
    const auto& resolutions = Adapter().resolutions;
    const auto it = resolutions.find({record.width.current, record.height.current});
    return it == resolutions.end() ? nullptr : &it->second;
}

// Goes by record.colourFormat, which FitMode sets, so the answer is only as fresh as the last fit.
// Null when the resolution or the format is not found.
const ColourFormatInfo* VideoSettings::CurrentColourFormat() const {
    const ResolutionInfo* r = CurrentResolution();
    if (!r) return nullptr;
    const auto it = r->colourFormats.find(record.colourFormat);
    return it == r->colourFormats.end() ? nullptr : &it->second;
}

// Besides a colour format that supports the effects, the adapter needs textures covering the
// screen at power-of-two sizes: 800 x 600 calls for 1024 x 1024.
bool VideoSettings::SpecialPossible() const {
    const ColourFormatInfo* colour = CurrentColourFormat();
    const AdapterInfo& a = Adapter();
    return colour && colour->special && a.maxTextureWidth >= NextPowerOfTwo(record.width.current) &&
           a.maxTextureHeight >= NextPowerOfTwo(record.height.current);
}

// Works from the outside in, as each choice narrows the next: resolution, refresh rate, colour
// format, depth format, antialiasing, then the device switches. It reads wanted values and writes
// current ones, so running it again without a change gives the same result.
void VideoSettings::FitMode() {
    const AdapterInfo& a = Adapter();
    VideoRecord& r = record;

    // The wanted resolution, else 640 x 480, else the nearest one.
    const Resolution wanted{r.width.wanted, r.height.wanted};
    auto it = a.resolutions.find(wanted);
    if (it == a.resolutions.end()) it = a.resolutions.find({640, 480});
    if (it == a.resolutions.end() && !a.resolutions.empty()) {
        std::int64_t best = INT64_MAX;
        for (auto candidate = a.resolutions.begin(); candidate != a.resolutions.end(); ++candidate) {
            const std::int64_t d =
                Distance(candidate->first.first, wanted.first, candidate->first.second, wanted.second);
            if (d < best) {
                best = d;
                it = candidate;
            }
        }
    }
    const ResolutionInfo* resolution = nullptr;
    if (it != a.resolutions.end()) {
        r.width.current = it->first.first;
        r.height.current = it->first.second;
        resolution = &it->second;
    } else {
        // Reached only when the adapter lists no resolutions. The wanted size passes through, the
        // refresh rate becomes 0 and no format is chosen.
        r.width.current = r.width.wanted;
        r.height.current = r.height.wanted;
    }

    r.refreshRate.current =
        resolution && resolution->refreshRates.count(r.refreshRate.wanted) ? r.refreshRate.wanted : 0;

    // The colour format with the wanted bits, else the nearest; likewise
    // the depth format among the colour format's.
    r.colourFormat = 0;
    // Cleared first so that a format from an earlier fit cannot remain when this one finds none.
    r.depthFormat = 0;
    const ColourFormatInfo* colour = nullptr;
    if (resolution) {
        r.colourFormat = NearestFormat(
            resolution->colourFormats, [](const auto& item) { return item.first; }, r.colourBits.wanted,
            r.alphaBits.wanted);
        // With no colour formats the choice is 0 and this lookup misses, so colour stays null and
        // the wanted bits are taken over below.
        if (const auto c = resolution->colourFormats.find(r.colourFormat); c != resolution->colourFormats.end()) {
            colour = &c->second;
        }
    }
    if (colour) {
        // The current bits come from the format that was chosen: if 24 and 8 were wanted but 16
        // and 0 was the nearest, 16 and 0 are shown and saved.
        const VideoFormats::FormatBits bits = VideoFormats::BitsOf(r.colourFormat);
        r.colourBits.current = bits.bits;
        r.alphaBits.current = bits.second;
        r.depthFormat = NearestFormat(
            colour->depthFormats, [](D3DFORMAT f) { return f; }, r.depthBits.wanted, r.stencilBits.wanted);
    } else {
        r.colourBits.current = r.colourBits.wanted;
        r.alphaBits.current = r.alphaBits.wanted;
    }
    if (r.depthFormat) {
        const VideoFormats::FormatBits bits = VideoFormats::BitsOf(r.depthFormat);
        r.depthBits.current = bits.bits;
        r.stencilBits.current = bits.second;
    } else {
        r.depthBits.current = r.depthBits.wanted;
        r.stencilBits.current = r.stencilBits.wanted;
    }

    // The colour format's own levels are tried first. SpecialPossible reads the current size and
    // colour format, so this step must stay below the lines that set them. Any other value falls
    // back to none.
    const int aa = r.antialiasing.wanted;
    if (colour && std::find(colour->antialiasing.begin(), colour->antialiasing.end(), aa) != colour->antialiasing.end()) {
        r.antialiasing.current = aa;
    } else if (aa == Antialiasing::kSpecial && SpecialPossible()) {
        r.antialiasing.current = Antialiasing::kSpecial;
    } else {
        r.antialiasing.current = Antialiasing::kNone;
    }

    // Vertex shaders need both hardware T&L and pixel shaders to be on, so these two results must
    // be ready before the third line.
    r.hardwareTnl.current = r.hardwareTnl.wanted && a.hardwareTnl;
    r.pixelShaders.current = r.pixelShaders.wanted && a.pixelShaders;
    r.vertexShaders.current =
        r.vertexShaders.wanted && a.vertexShaders && r.hardwareTnl.current && r.pixelShaders.current;
    // A card that cannot present both ways has no choice to offer.
    r.retraceSync.current = a.intervalOne && a.intervalImmediate ? r.retraceSync.wanted : a.intervalOne;
    r.tripleBuffer.current = r.tripleBuffer.wanted;
}

// Settings without an adapter limit are copied straight over; the rest are combined with what the
// adapter or the fitted mode allows.
void VideoSettings::FitDetail() {
    const AdapterInfo& a = Adapter();
    VideoRecord& r = record;
    for (SettingPair VideoRecord::*s :
         {&VideoRecord::detail, &VideoRecord::maxBikes, &VideoRecord::bandwidth, &VideoRecord::textureShrink,
          &VideoRecord::textureLayers, &VideoRecord::sharpness, &VideoRecord::sun, &VideoRecord::waterTrails,
          &VideoRecord::droplets, &VideoRecord::drawDistance, &VideoRecord::trackDetail, &VideoRecord::bikeDetail,
          &VideoRecord::riderDetail, &VideoRecord::shadowDetail, &VideoRecord::particles, &VideoRecord::skids}) {
        (r.*s).current = (r.*s).wanted;
    }
    r.trilinear.current = r.trilinear.wanted && a.trilinear;
    r.anisotropic.current = r.anisotropic.wanted && (a.anisotropicMin || a.anisotropicMag);
    // Reflections run with either pixel shaders or a stencil buffer, both taken from the result of
    // FitMode.
    r.reflections.current = r.reflections.wanted && (r.pixelShaders.current || r.stencilBits.current != 0);
    // Needs more than two texture layers, so it has to follow the loop that brings
    // textureLayers.current up to date.
    r.roadBlur.current = r.roadBlur.wanted && a.blur && r.textureLayers.current > 2;
    r.videos.current = r.videos.wanted && a.videos;
}

// Sets the bike count and bandwidth, which no other default covers. The video defaults come before
// the detail, whose fit reads the pixel shader and stencil results. The chosen adapter is left
// alone.
void VideoSettings::DefaultsAll() {
    const int bikes = DefaultBikeCount(cpuMhz_, Adapter().hardwareTnl);
    // An adapter that draws on the processor gets the lower of the computed count and the fixed
    // limit.
    record.maxBikes.Set(Adapter().drawsOnProcessor ? std::min(bikes, kProcessorDrawnBikes) : bikes);
    record.bandwidth.Set(kBandwidthChoices - 1);  // LAN
    DefaultsVideo();
    DefaultsDetail();
}

// Picks a mode by the adapter's level: level 2 gives 640 x 480 with 16 colour bits, level 7 gives
// 800 x 600 with 24 and 8, and level 9 gives 1024 x 768 with special effects. Switches are asked
// for freely here because the fit at the end clears those the adapter lacks. The detail is not
// fitted; a caller changing only the mode has to run FitDetail as well.
void VideoSettings::DefaultsVideo() {
    const int level = Adapter().level;
    VideoRecord& r = record;
    r.width.Set(level <= 5 ? 640 : level <= 8 ? 800 : 1024);
    r.height.Set(level <= 5 ? 480 : level <= 8 ? 600 : 768);
    r.refreshRate.Set(0);
    r.colourBits.Set(level < 3 ? 16 : 24);
    r.alphaBits.Set(level < 3 ? 0 : 8);
    r.depthBits.Set(level < 3 ? 16 : 24);
    r.stencilBits.Set(level < 3 ? 0 : 8);
    r.antialiasing.Set(level < 9 ? Antialiasing::kNone : Antialiasing::kSpecial);
    r.hardwareTnl.Set(1);
    r.vertexShaders.Set(1);
    r.pixelShaders.Set(1);
    r.retraceSync.Set(0);
    r.tripleBuffer.Set(0);
    FitMode();
}

// Levels 6 to 8 get the middle preset of 50.
void VideoSettings::DefaultsDetail() {
    const int level = Adapter().level;
    DetailPreset(level <= 5 ? 0 : level >= 9 ? 100 : 50);
}

// Spreads one number over the detail settings with steps at 33 and 66. A d of 50 gives two texture
// layers, sun and reflections wanted, but no water trails or road blur. Bike count and bandwidth
// are not part of a preset.
void VideoSettings::DetailPreset(int d) {
    VideoRecord& r = record;
    r.detail.Set(d);
    r.textureShrink.Set(0);
    r.textureLayers.Set(d <= 33 ? 1 : d <= 66 ? 2 : 4);
    r.sharpness.Set(0);
    for (SettingPair VideoRecord::*s : {&VideoRecord::trilinear, &VideoRecord::anisotropic, &VideoRecord::sun,
                                         &VideoRecord::reflections, &VideoRecord::droplets}) {
        (r.*s).Set(d > 33);
    }
    r.waterTrails.Set(d > 66);
    r.roadBlur.Set(d > 66);
    r.videos.Set(1);
    // Maps 0..100 onto 33..100 so the view never shrinks to nothing: 50 gives 3350 / 100 = 33,
    // plus 33 makes 66.
    r.drawDistance.Set(d * 67 / 100 + 33);
    for (SettingPair VideoRecord::*s : {&VideoRecord::trackDetail, &VideoRecord::bikeDetail, &VideoRecord::riderDetail,
                                         &VideoRecord::shadowDetail, &VideoRecord::particles, &VideoRecord::skids}) {
        (r.*s).Set(d);
    }
    // Set wrote both halves, so the fit is needed to take back what the adapter or the mode cannot
    // do.
    FitDetail();
}

}  // namespace Launcher
