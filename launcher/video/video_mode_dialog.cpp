/*
 * Shows the shared video settings as lists and check boxes and turns each choice into a wanted
 * value. A choice goes through Command or SelectionChange into settings_.record, then Changed
 * limits it to the adapter and Refresh rebuilds the controls from the current values. Refresh also
 * fills the member vectors that give each list position its value, and SelectionChange reads them
 * back, so a list's entries and its vector must keep the same order.
 */
#include "launcher/video/video_mode_dialog.h"

#include <algorithm>
#include <string>

#include "launcher/video/video_formats.h"
#include "launcher/video/video_lists.h"

namespace Launcher {

namespace VmId = VideoModeId;

namespace {

// Ties a check box to its setting through a pointer to member, so that building, showing and
// toggling can share one loop over the table.
struct VideoSwitch {
    int id;
    LauncherText caption;
    SettingPair VideoRecord::*setting;
};

const VideoSwitch kVideoSwitches[] = {
    {VmId::kHardwareTnl, TextId::kHardwareTnl, &VideoRecord::hardwareTnl},
    {VmId::kVertexShaders, TextId::kVertexShaders, &VideoRecord::vertexShaders},
    {VmId::kPixelShaders, TextId::kPixelShaders, &VideoRecord::pixelShaders},
    {VmId::kRetraceSync, TextId::kRetraceSync, &VideoRecord::retraceSync},
    {VmId::kTripleBuffer, TextId::kTripleBuffered, &VideoRecord::tripleBuffer},
};

// Position of the first match, or -1 when the value is not there, which the lists take as their
// selection.
template <typename T>
int EntryOf(const std::vector<T>& values, T value) {
    const auto it = std::find(values.begin(), values.end(), value);
    return it == values.end() ? -1 : int(it - values.begin());
}

}  // namespace

// Creates the controls with their fixed captions only. The list entries depend on the settings and
// come from Refresh.
VideoModeDialog::VideoModeDialog(LauncherSession& session, VideoSettings& settings)
    : DialogModel(VmId::kResource), session_(session), settings_(settings) {
    const Texts& t = session.texts;
    SetTitle(t.Get(TextId::kAdvancedVideo));
    const struct {
        int list;
        int label;
        LauncherText caption;
    } lists[] = {
        {VmId::kAdapter, VmId::kAdapterLabel, TextId::kAdapter},
        {VmId::kResolution, VmId::kResolutionLabel, TextId::kResolution},
        {VmId::kRefreshRate, VmId::kRefreshRateLabel, TextId::kRefreshRate},
        {VmId::kAntialiasing, VmId::kAntialiasingLabel, TextId::kAntialiasing},
        {VmId::kColourDepth, VmId::kColourDepthLabel, TextId::kColourDepth},
        {VmId::kZDepth, VmId::kZDepthLabel, TextId::kZDepth},
    };
    for (const auto& l : lists) {
        Add(l.list, ControlKind::DropDown);
        Add(l.label, ControlKind::Label).caption = t.Get(l.caption);
    }
    for (const VideoSwitch& s : kVideoSwitches) Add(s.id, ControlKind::CheckBox).caption = t.Get(s.caption);
    Add(VmId::kResetDefaults, ControlKind::Button).caption = t.Get(TextId::kResetDefaults);
    AddOkCancel();
}

// The copy is taken before anything can be changed, since the dialog edits the caller's settings
// in place.
void VideoModeDialog::Open() {
    opened_ = settings_.record;
    Refresh();
}

// Puts back the whole record, wanted values and adapter included, so no later fit can bring a
// cancelled choice back.
void VideoModeDialog::Cancel() {
    settings_.record = opened_;
    End(kDialogCancel);
}

// Rebuilds everything that depends on the adapter, resolution or colour format. The lists nest:
// the resolution decides the refresh rates and colour formats, and the colour format decides the
// depth formats and antialiasing levels.
void VideoModeDialog::Refresh() {
    const Texts& t = session_.texts;
    const VideoRecord& r = settings_.record;
    const AdapterInfo& a = settings_.Adapter();

    VideoLists::Show(settings_, &At(VmId::kAdapter), &At(VmId::kResolution));

    // Rate 0 always comes first, so entry 0 is the default rate even when the resolution is not
    // found.
    refreshRates_ = {0};
    colourFormats_.clear();
    depthFormats_.clear();
    antialiasing_.clear();
    const auto resolution = a.resolutions.find({r.width.current, r.height.current});
    if (resolution != a.resolutions.end()) {
        refreshRates_.insert(refreshRates_.end(), resolution->second.refreshRates.begin(),
                             resolution->second.refreshRates.end());
        for (const auto& [format, info] : resolution->second.colourFormats) colourFormats_.push_back(format);
        if (const auto colour = resolution->second.colourFormats.find(r.colourFormat);
            colour != resolution->second.colourFormats.end()) {
            depthFormats_.assign(colour->second.depthFormats.begin(), colour->second.depthFormats.end());
            antialiasing_ = colour->second.antialiasing;
        }
    }
    // Special effects depend on the texture size limits as well as on the colour format, so the
    // entry is added here after the format's own levels.
    if (settings_.SpecialPossible()) antialiasing_.push_back(Antialiasing::kSpecial);

    ControlState& refresh = At(VmId::kRefreshRate);
    refresh.entries.clear();
    for (int rate : refreshRates_) {
        refresh.entries.push_back(rate == 0 ? t.Get(TextId::kDefault) : std::to_string(rate) + "hz");
    }
    // Rates the list holds twice (0 Hz reported by a display) select the
    // default entry.
    refresh.selection = EntryOf(refreshRates_, r.refreshRate.current);

    const std::string bit = t.Get(TextId::kBit);
    ControlState& colours = At(VmId::kColourDepth);
    colours.entries.clear();
    for (D3DFORMAT f : colourFormats_) colours.entries.push_back(VideoFormats::Label(f, bit));
    colours.selection = EntryOf(colourFormats_, r.colourFormat);
    ControlState& depths = At(VmId::kZDepth);
    depths.entries.clear();
    for (D3DFORMAT f : depthFormats_) depths.entries.push_back(VideoFormats::Label(f, bit));
    depths.selection = EntryOf(depthFormats_, r.depthFormat);

    ControlState& aa = At(VmId::kAntialiasing);
    aa.entries.clear();
    // The special value is tested before the quality range, and plain sample counts come last. A
    // value 3 above kSpecial reads as quality level 3, while a plain 4 reads as "4x".
    for (int value : antialiasing_) {
        if (value == Antialiasing::kNone) {
            aa.entries.push_back(t.Get(TextId::kNoneWord));
        } else if (value == Antialiasing::kSpecial) {
            aa.entries.push_back(t.Get(TextId::kSpecialEffects));
        } else if (value >= Antialiasing::kFirstQuality) {
            aa.entries.push_back(t.Get(TextId::kQualityLevel) + " " + std::to_string(value - Antialiasing::kSpecial));
        } else {
            aa.entries.push_back(std::to_string(value) + "x");
        }
    }
    aa.selection = EntryOf(antialiasing_, r.antialiasing.current);

    // The boxes show the current value, so a switch the adapter refuses appears cleared even while
    // it is still wanted.
    for (const VideoSwitch& s : kVideoSwitches) At(s.id).value = (r.*s.setting).current ? 1 : 0;
    // The same conditions FitMode applies: clearing hardware T&L or pixel shaders also greys the
    // vertex shader box. Retrace sync can be changed only where the adapter can present both ways.
    At(VmId::kHardwareTnl).enabled = a.hardwareTnl;
    At(VmId::kVertexShaders).enabled = a.vertexShaders && r.hardwareTnl.current && r.pixelShaders.current;
    At(VmId::kPixelShaders).enabled = a.pixelShaders;
    At(VmId::kRetraceSync).enabled = a.intervalOne && a.intervalImmediate;
}

// Every accepted change ends here. The detail fit reads the pixel shader and stencil results of
// the mode fit, and Refresh shows the outcome of both.
void VideoModeDialog::Changed() {
    settings_.FitMode();
    settings_.FitDetail();
    Refresh();
}

void VideoModeDialog::Command(int id) {
    if (PressedOkOrCancel(id)) return;
    if (id == VmId::kResetDefaults) {
        settings_.DefaultsVideo();
        Changed();
        return;
    }
    for (const VideoSwitch& s : kVideoSwitches) {
        if (s.id != id) continue;
        SettingPair& pair = settings_.record.*s.setting;
        // Flips what the user sees, not what was wanted. With wanted 1 but current 0, a click asks
        // for 1 again instead of silently dropping the wish.
        pair.wanted = pair.current ? 0 : 1;
        Changed();
        return;
    }
}

// Stores a pick as a wanted value. An index outside the list's vector, such as -1 for no
// selection, changes no wanted value for the rate, format and antialiasing lists.
void VideoModeDialog::SelectionChange(int id, int index) {
    VideoRecord& r = settings_.record;
    // A format's bits become the wanted pair.
    auto wantFormat = [index](const std::vector<D3DFORMAT>& formats, SettingPair& bits, SettingPair& second) {
        if (index < 0 || index >= int(formats.size())) return;
        // The bits are kept rather than the format itself, so after a change of resolution or
        // adapter FitMode can still look for the nearest format there.
        const VideoFormats::FormatBits b = VideoFormats::BitsOf(formats[std::size_t(index)]);
        bits.wanted = b.bits;
        second.wanted = b.second;
    };
    switch (id) {
    // SetAdapter and ChooseResolution fit the settings themselves; the Changed call below repeats
    // that with the same result and adds the Refresh.
    case VmId::kAdapter: settings_.SetAdapter(index); break;
    case VmId::kResolution: VideoLists::ChooseResolution(settings_, index); break;
    case VmId::kRefreshRate:
        if (index >= 0 && index < int(refreshRates_.size())) r.refreshRate.wanted = refreshRates_[std::size_t(index)];
        break;
    case VmId::kColourDepth: wantFormat(colourFormats_, r.colourBits, r.alphaBits); break;
    case VmId::kZDepth: wantFormat(depthFormats_, r.depthBits, r.stencilBits); break;
    case VmId::kAntialiasing:
        if (index >= 0 && index < int(antialiasing_.size())) r.antialiasing.wanted = antialiasing_[std::size_t(index)];
        break;
    // Other controls return here and so skip the fit and the rebuild.
    default: return;
    }
    Changed();
}

}  // namespace Launcher
