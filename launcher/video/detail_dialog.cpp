/*
 * Shows the detail settings as sliders and check boxes and edits them directly in the settings
 * shared with the dialog that opened it. Two tables tie each control to a member of VideoRecord,
 * and the constructor, Refresh and both change handlers walk them. A change goes into a setting's
 * wanted value, FitDetail is run on the settings, and Refresh then shows the current values. Open
 * must run before Cancel, because it takes the copy that Cancel restores.
 */
#include "launcher/video/detail_dialog.h"

namespace Launcher {

namespace DtId = DetailId;

namespace {

// One slider with its label. The member pointer picks the setting inside whichever VideoRecord it
// is applied to.
struct DetailSlider {
    int id;
    int label;
    LauncherText caption;
    int minimum;
    int maximum;
    SettingPair VideoRecord::*setting;
};

// A new row is enough to add a slider: creation, display and changes all loop over this table. The
// range limits the control only; values are stored as the slider gives them.
const DetailSlider kDetailSliders[] = {
    {DtId::kShrink, DtId::kShrinkLabel, TextId::kTextureResolution, -3, 3, &VideoRecord::textureShrink},
    {DtId::kLayers, DtId::kLayersLabel, TextId::kTextureLayers, 1, 4, &VideoRecord::textureLayers},
    {DtId::kSharpness, DtId::kSharpnessLabel, TextId::kTextureSharpness, -2, 2, &VideoRecord::sharpness},
    {DtId::kDrawDistance, DtId::kDrawDistanceLabel, TextId::kDrawDistance, 0, 100, &VideoRecord::drawDistance},
    {DtId::kTrackDetail, DtId::kTrackDetailLabel, TextId::kEnvironmentDetail, 0, 100, &VideoRecord::trackDetail},
    {DtId::kBikeDetail, DtId::kBikeDetailLabel, TextId::kBikeDetail, 0, 100, &VideoRecord::bikeDetail},
    {DtId::kRiderDetail, DtId::kRiderDetailLabel, TextId::kRiderDetail, 0, 100, &VideoRecord::riderDetail},
    {DtId::kShadowDetail, DtId::kShadowDetailLabel, TextId::kShadowDetail, 0, 100, &VideoRecord::shadowDetail},
    {DtId::kParticles, DtId::kParticlesLabel, TextId::kParticleDensity, 0, 100, &VideoRecord::particles},
    {DtId::kSkids, DtId::kSkidsLabel, TextId::kSkidmarkDuration, 0, 100, &VideoRecord::skids},
};

// One check box, whose setting is shown as on for a current value other than 0.
struct DetailSwitch {
    int id;
    LauncherText caption;
    SettingPair VideoRecord::*setting;
};

const DetailSwitch kDetailSwitches[] = {
    {DtId::kTrilinear, TextId::kTrilinear, &VideoRecord::trilinear},
    {DtId::kAnisotropic, TextId::kAnisotropic, &VideoRecord::anisotropic},
    {DtId::kSun, TextId::kShowSun, &VideoRecord::sun},
    {DtId::kReflections, TextId::kWetReflections, &VideoRecord::reflections},
    {DtId::kWaterTrails, TextId::kWaterTrails, &VideoRecord::waterTrails},
    {DtId::kDroplets, TextId::kWaterDroplets, &VideoRecord::droplets},
    {DtId::kRoadBlur, TextId::kRoadBlur, &VideoRecord::roadBlur},
    {DtId::kVideos, TextId::kShowVideos, &VideoRecord::videos},
};

}  // namespace

// Only creates the controls; their values and greyed states come from the Refresh in Open.
DetailDialog::DetailDialog(LauncherSession& session, VideoSettings& settings)
    : DialogModel(DtId::kResource), settings_(settings) {
    const Texts& t = session.texts;
    SetTitle(t.Get(TextId::kAdvancedDetail));
    for (const DetailSlider& s : kDetailSliders) {
        ControlState& slider = Add(s.id, ControlKind::Slider);
        slider.minimum = s.minimum;
        slider.maximum = s.maximum;
        Add(s.label, ControlKind::Label).caption = t.Get(s.caption);
    }
    for (const DetailSwitch& s : kDetailSwitches) Add(s.id, ControlKind::CheckBox).caption = t.Get(s.caption);
    Add(DtId::kFastestLabel, ControlKind::Label).caption = t.Get(TextId::kFastest);
    Add(DtId::kAverageLabel, ControlKind::Label).caption = t.Get(TextId::kAverage);
    Add(DtId::kPrettiestLabel, ControlKind::Label).caption = t.Get(TextId::kPrettiest);
    Add(DtId::kResetDefaults, ControlKind::Button).caption = t.Get(TextId::kResetDefaults);
    AddOkCancel();
}

void DetailDialog::Open() {
    // A full copy of the record, taken before this dialog can edit anything.
    opened_ = settings_.record;
    Refresh();
}

void DetailDialog::Cancel() {
    // Edits are already in the shared record, so they must be undone here; merely closing would
    // keep them.
    settings_.record = opened_;
    End(kDialogCancel);
}

// Runs after each change, because one setting can grey another's control.
void DetailDialog::Refresh() {
    const VideoRecord& r = settings_.record;
    const AdapterInfo& a = settings_.Adapter();
    for (const DetailSlider& s : kDetailSliders) At(s.id).value = (r.*s.setting).current;
    for (const DetailSwitch& s : kDetailSwitches) At(s.id).value = (r.*s.setting).current ? 1 : 0;
    // The switches the adapter or the mode rules out cannot be switched on.
    At(DtId::kTrilinear).enabled = a.trilinear;
    At(DtId::kAnisotropic).enabled = a.anisotropicMin || a.anisotropicMag;
    // Either pixel shaders or a stencil buffer of some size is enough for reflections.
    At(DtId::kReflections).enabled = r.pixelShaders.current || r.stencilBits.current != 0;
    // Needs at least three texture layers: moving the layers slider from 3 to 2 greys this box at
    // once.
    At(DtId::kRoadBlur).enabled = a.blur && r.textureLayers.current > 2;
    At(DtId::kVideos).enabled = a.videos;
}

void DetailDialog::Command(int id) {
    if (PressedOkOrCancel(id)) return;
    if (id == DtId::kResetDefaults) {
        settings_.DefaultsDetail();
    } else {
        for (const DetailSwitch& s : kDetailSwitches) {
            if (s.id != id) continue;
            SettingPair& pair = settings_.record.*s.setting;
            // Flips what the box shows, not the earlier wish. If 1 was wanted but 0 is current, a
            // click asks for 1 again.
            pair.wanted = pair.current ? 0 : 1;
            settings_.FitDetail();
        }
    }
    Refresh();
}

void DetailDialog::SliderChange(int id, int value) {
    for (const DetailSlider& s : kDetailSliders) {
        if (s.id != id) continue;
        (settings_.record.*s.setting).wanted = value;
        settings_.FitDetail();
    }
    // Shows the value after fitting, which may differ from where the slider was dropped.
    Refresh();
}

}  // namespace Launcher
