/*
 * Turns what a Direct3D 9 object reports about the graphics cards into a list of AdapterInfo, and
 * computes the two ratings that defaults start from. SurveyAdapters drives the work: it reads an
 * adapter's abilities, rates its level from them, takes its name and then gathers its modes, in
 * that order because later steps read fields that earlier ones fill. What a colour format can do
 * is worked out once per adapter and copied into each resolution that lists the format.
 */
#include "launcher/video/adapter_survey.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/gfx/gl/anisotropy.h"

namespace Launcher {

namespace {

// The display formats surveyed, in order.
constexpr D3DFORMAT kSurveyDisplayFormats[] = {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5,
                                               D3DFMT_R5G6B5};
// The depth formats tried with each colour format, in order.
constexpr D3DFORMAT kSurveyDepthFormats[] = {D3DFMT_D32, D3DFMT_D15S1, D3DFMT_D24S8,
                                             D3DFMT_D16, D3DFMT_D24X8, D3DFMT_D24X4S4};
// Non-maskable quality levels the game's "vmode/multisamples" can name.
constexpr u32 kSurveyMaxQualityLevels = 8;
// Bounds on what a graphics object reports, so a broken one cannot make the
// survey run for ever.
constexpr u32 kSurveyMaxAdapters = 16;
constexpr u32 kSurveyMaxModes = 4096;

// The low word holds the major version in its high byte and the minor in its low byte; the mask
// drops the shader-type tag above. 2.0 is 0x0200 and passes, 1.0 is 0x0100 and fails.
bool ShaderVersionAtLeast11(u32 version) { return (version & 0xFFFF) >= 0x0101; }

// The display format a colour format is shown on: the alpha format is a
// back buffer of the plain 32-bit display.
D3DFORMAT DisplayFormatOf(D3DFORMAT colour) { return colour == D3DFMT_A8R8G8B8 ? D3DFMT_X8R8G8B8 : colour; }

// The 32-bit formats with and without alpha are each other's twin; any
// other format is its own.
D3DFORMAT AlphaTwin(D3DFORMAT format) {
    if (format == D3DFMT_A8R8G8B8) return D3DFMT_X8R8G8B8;
    if (format == D3DFMT_X8R8G8B8) return D3DFMT_A8R8G8B8;
    return format;
}

// Stops at the end of the field when it holds no terminating zero, so nothing past the array is
// read.
std::string BoundedText(const char* text, std::size_t size) { return std::string(text, strnlen(text, size)); }

// Works out what a colour format can do on one adapter and keeps the answer for the next
// resolution. It borrows the graphics object and does not release it.
class ColourFormatSurvey {
public:
    ColourFormatSurvey(IDirect3D9* d3d, u32 adapter) : d3d_(d3d), adapter_(adapter) {}

    // The reference stays valid for the life of this object, since later insertions do not move a
    // std::map's elements.
    const ColourFormatInfo& Of(D3DFORMAT colour) {
        const auto found = known_.find(colour);
        if (found != known_.end()) return found->second;
        ColourFormatInfo info;
        const D3DFORMAT display = DisplayFormatOf(colour);
        for (D3DFORMAT depth : kSurveyDepthFormats) {
            if (SUCCEEDED(d3d_->CheckDepthStencilMatch(adapter_, D3DDEVTYPE_HAL, display, colour, depth))) {
                info.depthFormats.insert(depth);
            }
        }
        u32 levels = 0;
        if (SUCCEEDED(d3d_->CheckDeviceMultiSampleType(adapter_, D3DDEVTYPE_HAL, colour, 0,
                                                      D3DMULTISAMPLE_NONMASKABLE, &levels))) {
            levels = std::min(levels, kSurveyMaxQualityLevels);
            // Level 1 is stored as 17 + 1 = 18 and level 8 as 25, clear of the sample counts 2 to
            // 16.
            for (u32 q = 1; q <= levels; ++q) info.antialiasing.push_back(Antialiasing::kSpecial + int(q));
        }
        // Direct3D numbers its sample-count types by the count itself, so the loop counter serves
        // as the type.
        for (u32 samples = 2; samples <= 16; ++samples) {
            if (SUCCEEDED(d3d_->CheckDeviceMultiSampleType(adapter_, D3DDEVTYPE_HAL, colour, 0, samples, nullptr))) {
                info.antialiasing.push_back(int(samples));
            }
        }
        // Without antialiasing every listed mode can be drawn.
        info.antialiasing.push_back(Antialiasing::kNone);
        const D3DFORMAT twin = AlphaTwin(colour);
        // One success, with either twin as texture or as display, is enough. For a format that is
        // its own twin the four pairs are equal.
        const std::pair<D3DFORMAT, D3DFORMAT> textureOnDisplay[] = {
            {colour, colour}, {twin, twin}, {colour, twin}, {twin, colour}};
        for (const auto& [texture, displayFormat] : textureOnDisplay) {
            if (SUCCEEDED(d3d_->CheckDeviceFormat(adapter_, D3DDEVTYPE_HAL, displayFormat, D3DUSAGE_RENDERTARGET,
                                                  D3DRTYPE_TEXTURE, texture))) {
                info.special = true;
                break;
            }
        }
        return known_.emplace(colour, std::move(info)).first->second;
    }

private:
    IDirect3D9* d3d_;
    u32 adapter_;
    std::map<D3DFORMAT, ColourFormatInfo> known_;
};

void SurveyModes(IDirect3D9* d3d, const D3DCAPS9& caps, AdapterInfo* adapter) {
    const u32 a = adapter->ordinal;
    const bool alphaBackBuffer =
        (caps.Caps3 & D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD) &&
        SUCCEEDED(d3d->CheckDeviceFormat(a, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_RENDERTARGET, D3DRTYPE_SURFACE,
                                         D3DFMT_A8R8G8B8));
    for (D3DFORMAT format : kSurveyDisplayFormats) {
        const u32 count = std::min(d3d->GetAdapterModeCount(a, format), kSurveyMaxModes);
        for (u32 m = 0; m < count; ++m) {
            D3DDISPLAYMODE mode{};
            if (FAILED(d3d->EnumAdapterModes(a, format, m, &mode))) continue;
            if (mode.Width == 0 || mode.Height == 0 || mode.Width > 0xFFFF || mode.Height > 0xFFFF) continue;
            ResolutionInfo& r = adapter->resolutions[{int(mode.Width), int(mode.Height)}];
            r.refreshRates.insert(int(std::min(mode.RefreshRate, 1000u)));
            // Indexing alone adds an empty entry for the format; the loop after the mode walk
            // fills it.
            r.colourFormats[format];
            if (format == D3DFMT_X8R8G8B8 && alphaBackBuffer) r.colourFormats[D3DFMT_A8R8G8B8];
        }
    }
    ColourFormatSurvey formats(d3d, a);
    for (auto& [size, r] : adapter->resolutions) {
        for (auto& [colour, info] : r.colourFormats) info = formats.Of(colour);
    }
}

}  // namespace

int PerformanceLevel(const LevelInputs& in) {
    const int desktop = in.desktopWidth < 1024 ? 0 : in.desktopWidth == 1024 ? 1 : 2;
    // A clock beyond any real processor (a broken measurement) rates as the
    // fastest one could, not as an overflow.
    const float mhz = std::clamp(in.cpuMhz, 0.0f, 1e6f);
    // A 1024-wide desktop, 8 textures, hardware T&L, both shader kinds and 2400 MHz give 1 + 4 - 0
    // + 2 + 1 - 0 + 4 + 1 = 13. All inputs at zero give 0.
    return desktop + std::min(in.simultaneousTextures, 4) - (in.hardwareTnl ? 0 : 2) + 2 + (in.pixelShaders ? 1 : 0) -
           (in.vertexShaders ? 0 : 1) + int(mhz * 0.002f) + 1;
}

int DefaultBikeCount(float cpuMhz, bool hardwareTnl) {
    const float mhz = std::clamp(cpuMhz, 0.0f, 1e6f);
    // At 1000 MHz the first term is trunc(12.8) = 12: without hardware T&L the count stays 12,
    // with it the count is 20. At 0 MHz with T&L it is -1 + 8 = 7, which becomes 6 below and ends
    // as 8.
    int bikes = int((mhz - 666.0f) * 0.01438849f + 8.0f) - (hardwareTnl ? 0 : 8) + 8;
    bikes &= ~1;
    if (bikes > 18) return 20;
    if (bikes >= 7) return bikes;
    return 8;
}

void ReadAbilities(const D3DCAPS9& caps, AdapterInfo* adapter) {
    adapter->hardwareTnl = (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0;
    adapter->vertexShaders = ShaderVersionAtLeast11(caps.VertexShaderVersion) && caps.MaxVertexShaderConst >= 96;
    adapter->pixelShaders = ShaderVersionAtLeast11(caps.PixelShaderVersion) && caps.MaxTextureBlendStages > 3 &&
                            caps.MaxSimultaneousTextures > 3;
    adapter->intervalOne = (caps.PresentationIntervals & D3DPRESENT_INTERVAL_ONE) != 0;
    adapter->intervalImmediate = (caps.PresentationIntervals & D3DPRESENT_INTERVAL_IMMEDIATE) != 0;
    adapter->tripleBuffer = true;
    adapter->trilinear = (caps.TextureFilterCaps & D3DPTFILTERCAPS_MIPFLINEAR) != 0;
    adapter->blur = (caps.Caps2 & D3DCAPS2_CANAUTOGENMIPMAP) != 0;
    adapter->videos = caps.MaxTextureWidth >= 1024 && caps.MaxTextureHeight >= 512;
    // A maximum of 1 means no anisotropy. The raster capability is needed as well as the filter
    // bit for each direction.
    const bool anisotropy = caps.MaxAnisotropy > 1 && (caps.RasterCaps & D3DPRASTERCAPS_ANISOTROPY) != 0;
    adapter->anisotropicMin = anisotropy && (caps.TextureFilterCaps & D3DPTFILTERCAPS_MINFANISOTROPIC) != 0;
    adapter->anisotropicMag = anisotropy && (caps.TextureFilterCaps & D3DPTFILTERCAPS_MAGFANISOTROPIC) != 0;
    adapter->simultaneousTextures = int(std::min(caps.MaxSimultaneousTextures, 64u));
    adapter->maxTextureWidth = int(std::min(caps.MaxTextureWidth, 1u << 20));
    adapter->maxTextureHeight = int(std::min(caps.MaxTextureHeight, 1u << 20));
}

SurveyResult SurveyAdapters(IDirect3D9* d3d, float cpuMhz, std::vector<AdapterInfo>* adapters) {
    adapters->clear();
    if (!d3d) return SurveyResult::NoGraphics;
    D3DDISPLAYMODE desktop{};
    // A failed query gives 0, which rates like a desktop narrower than 1024.
    const int desktopWidth =
        SUCCEEDED(d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &desktop)) ? int(std::min(desktop.Width, 0xFFFFu)) : 0;
    const u32 count = std::min(d3d->GetAdapterCount(), kSurveyMaxAdapters);
    for (u32 a = 0; a < count; ++a) {
        D3DCAPS9 caps{};
        // Skipped adapters leave gaps, so an index into the list can differ from the ordinal
        // Direct3D knows the adapter by.
        if (FAILED(d3d->GetDeviceCaps(a, D3DDEVTYPE_HAL, &caps))) continue;
        AdapterInfo info;
        info.ordinal = a;
        ReadAbilities(caps, &info);
        info.level = PerformanceLevel({desktopWidth, info.simultaneousTextures, info.hardwareTnl, info.pixelShaders,
                                       info.vertexShaders, cpuMhz});
        D3DADAPTER_IDENTIFIER9 id{};
        // Without an identifier the adapter is still listed, with an empty name and not marked as
        // drawing on the processor.
        if (SUCCEEDED(d3d->GetAdapterIdentifier(a, 0, &id))) {
            const std::string description = BoundedText(id.Description, sizeof id.Description);
            info.name = description + " - " + BoundedText(id.Driver, sizeof id.Driver);
            info.drawsOnProcessor = Gfx::Gl::IsSoftwareRasteriser(description.c_str());
        }
        // Must follow the identifier check, which sets the flag. It only lowers: 13 becomes 5,
        // while 3 stays 3.
        if (info.drawsOnProcessor) info.level = std::min(info.level, kProcessorDrawnLevel);
        SurveyModes(d3d, caps, &info);
        adapters->push_back(std::move(info));
    }
    return adapters->empty() ? SurveyResult::NoAdapters : SurveyResult::Ok;
}

}  // namespace Launcher
