/*
 * Describes four settings dialogs as tables of control ids, which the GTK front end turns into a
 * grid of widgets and a row of buttons. The order of the rows is the order on screen, and a 0 in a
 * row leaves that column without a widget. FormOf builds the tables on its first call and then
 * finds one by its resource number.
 */
#include "launcher/gtk/settings_forms.h"

#include "launcher/controller/controller_dialog.h"
#include "launcher/video/settings_dialog_ids.h"

namespace Launcher::SettingsForms {

namespace {

Form GameSettingsForm() {
    namespace Id = GameSettingsId;
    Form f;
    f.resource = Id::kResource;
    // The bikes row has a third id, for the label beside its control; the network row is a caption
    // alone, heading the rows added below.
    f.rows = {{Id::kAdapterLabel, Id::kAdapter}, {Id::kResolutionLabel, Id::kResolution},
              {Id::kDetailLabel, Id::kDetail},   {Id::kBikesLabel, Id::kBikes, Id::kBikesValue},
              {Id::kNetworkLabel, 0}};
    // Relies on the five network ids being consecutive, from kFirstNetwork to kFirstNetwork + 4.
    for (int i = 0; i < 5; ++i) f.rows.push_back({0, Id::kFirstNetwork + i});
    f.buttons = {Id::kAdvancedVideo, Id::kAdvancedDetail, Id::kResetDefaults};
    return f;
}

Form VideoModeForm() {
    namespace Id = VideoModeId;
    Form f;
    f.resource = Id::kResource;
    // Six rows with captions, then five without, whose controls span both columns.
    f.rows = {{Id::kAdapterLabel, Id::kAdapter},         {Id::kResolutionLabel, Id::kResolution},
              {Id::kRefreshRateLabel, Id::kRefreshRate}, {Id::kAntialiasingLabel, Id::kAntialiasing},
              {Id::kColourDepthLabel, Id::kColourDepth}, {Id::kZDepthLabel, Id::kZDepth},
              {0, Id::kHardwareTnl},                     {0, Id::kVertexShaders},
              {0, Id::kPixelShaders},                    {0, Id::kRetraceSync},
              {0, Id::kTripleBuffer}};
    f.buttons = {Id::kResetDefaults};
    return f;
}

Form DetailForm() {
    namespace Id = DetailId;
    Form f;
    f.resource = Id::kResource;
    // With sliderEnds set, the three ids are all captions, left, middle and right, and the second
    // one is not a control.
    f.rows = {{Id::kFastestLabel, Id::kAverageLabel, Id::kPrettiestLabel, true},
              {Id::kShrinkLabel, Id::kShrink},
              {Id::kLayersLabel, Id::kLayers},
              {Id::kSharpnessLabel, Id::kSharpness},
              {Id::kDrawDistanceLabel, Id::kDrawDistance},
              {Id::kTrackDetailLabel, Id::kTrackDetail},
              {Id::kBikeDetailLabel, Id::kBikeDetail},
              {Id::kRiderDetailLabel, Id::kRiderDetail},
              {Id::kShadowDetailLabel, Id::kShadowDetail},
              {Id::kParticlesLabel, Id::kParticles},
              {Id::kSkidsLabel, Id::kSkids}};
    for (int id : {Id::kTrilinear, Id::kAnisotropic, Id::kSun, Id::kReflections, Id::kWaterTrails, Id::kDroplets,
                   Id::kRoadBlur, Id::kVideos}) {
        f.rows.push_back({0, id});
    }
    f.buttons = {Id::kResetDefaults};
    return f;
}

// The button list stays empty; the form still gets OK and Cancel, which RunFormDialog adds to
// every form.
Form ControllerForm() {
    namespace Id = ControllerDialogId;
    Form f;
    f.resource = Id::kResource;
    f.rows = {{0, Id::kDevice}, {Id::kPlayerLabel, Id::kPlayer}, {0, Id::kAction}, {0, Id::kControl}};
    return f;
}

}  // namespace

const Form* FormOf(int resource) {
    // Built once and kept until the program ends, so the returned pointer stays valid.
    static const Form kForms[] = {GameSettingsForm(), VideoModeForm(), DetailForm(), ControllerForm()};
    for (const Form& f : kForms) {
        if (f.resource == resource) return &f;
    }
    return nullptr;
}

}  // namespace Launcher::SettingsForms
