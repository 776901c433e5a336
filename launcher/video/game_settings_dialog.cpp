/*
 * Runs the main settings dialog on its own VideoSettings, loaded from the session's configuration
 * in Open and written back only in Ok. The handlers change those settings and then call Refresh,
 * which redraws the controls from the record, so the record and not the controls holds the state.
 * The advanced dialogs get the same settings by reference, and their changes show here as soon as
 * they return.
 */
#include "launcher/video/game_settings_dialog.h"

#include <string>

#include "launcher/video/detail_dialog.h"
#include "launcher/video/video_mode_dialog.h"
#include "launcher/video/video_lists.h"

namespace Launcher {

namespace GsId = GameSettingsId;

GameSettingsDialog::GameSettingsDialog(LauncherSession& session, const VideoMachine& machine)
    : DialogModel(GsId::kResource), session_(session), settings_(machine.adapters, machine.cpuMhz) {
    const Texts& t = session.texts;
    SetTitle(t.Get(TextId::kGameSettings));
    Add(GsId::kAdapter, ControlKind::DropDown);
    Add(GsId::kAdapterLabel, ControlKind::Label).caption = t.Get(TextId::kAdapter);
    Add(GsId::kResolution, ControlKind::DropDown);
    Add(GsId::kResolutionLabel, ControlKind::Label).caption = t.Get(TextId::kResolution);
    Add(GsId::kDetailLabel, ControlKind::Label).caption = t.Get(TextId::kGraphicsDetail);
    ControlState& detail = Add(GsId::kDetail, ControlKind::Slider);
    detail.minimum = 0;
    detail.maximum = 100;
    Add(GsId::kBikesLabel, ControlKind::Label).caption = t.Get(TextId::kNumberOfBikes);
    ControlState& bikes = Add(GsId::kBikes, ControlKind::Slider);
    // The same range as DefaultBikeCount's results, 8 to 20.
    bikes.minimum = 8;
    bikes.maximum = 20;
    Add(GsId::kBikesValue, ControlKind::Label);
    Add(GsId::kNetworkLabel, ControlKind::Label).caption = t.Get(TextId::kNetworkType);
    for (int i = 0; i < kBandwidthChoices; ++i) {
        // Relies on the network captions having consecutive text ids in the same order as the
        // buttons.
        Add(GsId::kFirstNetwork + i, ControlKind::Radio).caption = t.Get(TextId::kBandwidthModem + LauncherText(i));
    }
    Add(GsId::kResetDefaults, ControlKind::Button).caption = t.Get(TextId::kResetDefaults);
    Add(GsId::kAdvancedVideo, ControlKind::Button).caption = t.Get(TextId::kAdvancedVideo);
    Add(GsId::kAdvancedDetail, ControlKind::Button).caption = t.Get(TextId::kAdvancedDetail);
    AddOkCancel();
}

void GameSettingsDialog::Open() {
    settings_.Load(session_.config);
    Refresh();
}

void GameSettingsDialog::Refresh() {
    const VideoRecord& r = settings_.record;
    // Both lists are rebuilt together, since the resolutions on offer depend on the adapter.
    VideoLists::Show(settings_, &At(GsId::kAdapter), &At(GsId::kResolution));
    At(GsId::kDetail).value = r.detail.current;
    At(GsId::kBikes).value = r.maxBikes.current;
    At(GsId::kBikesValue).caption = std::to_string(r.maxBikes.current);
    for (int i = 0; i < kBandwidthChoices; ++i) At(GsId::kFirstNetwork + i).value = r.bandwidth.current == i ? 1 : 0;
}

void GameSettingsDialog::Command(int id) {
    if (PressedOkOrCancel(id)) return;
    if (id >= GsId::kFirstNetwork && id < GsId::kFirstNetwork + kBandwidthChoices) {
        // The stored value is the button's offset: id 1060 gives 1060 - 1058 = 2.
        settings_.record.bandwidth.Set(id - GsId::kFirstNetwork);
    } else if (id == GsId::kResetDefaults) {
        settings_.DefaultsAll();
    } else if (id == GsId::kAdvancedVideo || id == GsId::kAdvancedDetail) {
        OpenAdvanced(id == GsId::kAdvancedVideo);
    }
    // Also picks up whatever an advanced dialog changed before it returned.
    Refresh();
}

void GameSettingsDialog::SelectionChange(int id, int index) {
    if (id == GsId::kAdapter) {
        settings_.SetAdapter(index);
    } else if (id == GsId::kResolution) {
        VideoLists::ChooseResolution(settings_, index);
    }
    Refresh();
}

void GameSettingsDialog::SliderChange(int id, int value) {
    if (id == GsId::kDetail) {
        settings_.DetailPreset(value);
    } else if (id == GsId::kBikes) {
        settings_.record.maxBikes.Set(value);
    }
    Refresh();
}

void GameSettingsDialog::Ok() {
    // The one place this dialog writes to the configuration. Leaving it any other way drops
    // settings_ with the dialog.
    settings_.Save(session_.config);
    End(kDialogOk);
}

void GameSettingsDialog::OpenAdvanced(bool videoMode) {
    // A reference, so that setting it below is remembered in the session after this dialog is
    // gone. Each advanced dialog has its own flag.
    bool& warned = videoMode ? session_.videoModeWarned : session_.detailWarned;
    if (!warned) {
        // Declining opens nothing and leaves the flag clear, so the question comes again next
        // time.
        if (!session_.desktop.AskOkCancel(session_.texts.Get(TextId::kAdvancedWarning), kApplicationName)) return;
        warned = true;
    }
    if (videoMode) {
        VideoModeDialog dialog(session_, settings_);
        session_.desktop.RunDialog(dialog);
    } else {
        DetailDialog dialog(session_, settings_);
        session_.desktop.RunDialog(dialog);
    }
}

}  // namespace Launcher
