// The three settings dialogs with a fake desktop over posed cards: OK
// writes the keys, Cancel forgets them, the advanced dialogs warn once a run
// and put back on Cancel what they changed, and the lists and switches show
// what the card offers.
#include <gtest/gtest.h>

#include <string>

#include "launcher/launcher_session.h"
#include "launcher/main_dialog.h"
#include "launcher/video/detail_dialog.h"
#include "launcher/video/game_settings_dialog.h"
#include "launcher/video/settings_dialog_ids.h"
#include "launcher/video/video_mode_dialog.h"
#include "tests/launcher/card_fixtures.h"
#include "tests/launcher/launcher_fakes.h"

namespace {

using Launcher::DialogModel;
namespace Gs = Launcher::GameSettingsId;
namespace Vm = Launcher::VideoModeId;
namespace Dt = Launcher::DetailId;
namespace Cards = LauncherTest::Cards;

// Drives the dialogs as a user would, by calling SelectionChange, SliderChange and Command on
// their models, then reads back the control states, the settings record or the stored keys. Tests
// get in by one of two ways. Some run the main dialog's configure command, with a function in
// desktop.nestedUsers playing the user of the dialog that opens. Others call Open, which surveys
// the posed display and builds the game-settings dialog directly. The survey happens inside Open,
// so a test that poses another card must do so first.
class VideoDialogs : public ::testing::Test, protected LauncherTest::FakeSession {
protected:
    // The game-settings dialog over the settings text, opened.
    Launcher::GameSettingsDialog& Open(const std::string& settings) {
        config.LoadText(settings);
        // Start from an empty survey, so nothing of an earlier machine is left in it.
        machine = {};
        // This is EXPECT because the fatal ASSERT macros need a function that returns void. A
        // failed survey is recorded and the dialog is opened all the same.
        EXPECT_TRUE(Launcher::SurveyVideoMachine(session, &machine));
        dialog = std::make_unique<Launcher::GameSettingsDialog>(session, machine);
        dialog->Open();
        return *dialog;
    }
    // The pointer is not checked, so the id must belong to the dialog passed in.
    const Launcher::ControlState& C(const DialogModel& d, int id) { return *d.Control(id); }

    Launcher::VideoMachine machine;
    // Declared after machine, so it is destroyed before it.
    std::unique_ptr<Launcher::GameSettingsDialog> dialog;
};

TEST_F(VideoDialogs, ConfigureGameEditsTheKeysAndOkWritesThem) {
    // With dx/adapter stored, opening the main dialog does not write first-run defaults. The
    // language key is there to show that OK leaves keys it does not edit alone.
    config.LoadText("dx/adapter = 0\nlanguage = 9\n");
    Launcher::MainDialog main(session);
    main.Open();
    // Keyed by the dialog's resource and put in place before the command, because the nested
    // dialog runs to its end inside main.Command.
    desktop.nestedUsers[Gs::kResource] = [](DialogModel& d) {
        EXPECT_EQ(d.Title(), "Game Settings");
        d.SelectionChange(Gs::kResolution, 1);  // 800x600
        d.SliderChange(Gs::kBikes, 12);
        // The third radio is bandwidth choice 2, which is stored as 48 bytes and not as the index.
        d.Command(Gs::kFirstNetwork + 2);
        d.Command(Launcher::kIdOk);
    };
    main.Command(Launcher::MainDialogId::kConfigureGame);
    EXPECT_EQ(config.Get("vmode/width", ""), "800");
    EXPECT_EQ(config.Get("vmode/height", ""), "600");
    EXPECT_EQ(config.Get("game/max_bikes", ""), "12");
    EXPECT_EQ(config.Get("net/bandwidth", ""), "48");
    EXPECT_EQ(config.Get("language", ""), "9");

    // Cancel leaves the store as it was.
    const std::string before = config.Text();
    desktop.nestedUsers[Gs::kResource] = [](DialogModel& d) {
        // Change something first, so that Cancel has an edit to forget.
        d.SelectionChange(Gs::kResolution, 0);
        d.Cancel();
    };
    main.Command(Launcher::MainDialogId::kConfigureGame);
    EXPECT_EQ(config.Text(), before);
    EXPECT_TRUE(desktop.messages.empty());
}

TEST_F(VideoDialogs, WithoutGraphicsTheDialogDoesNotOpen) {
    config.LoadText("dx/adapter = 0\n");
    Launcher::MainDialog main(session);
    main.Open();
    // The two failures are posed one at a time: first no graphics at all, then graphics that open
    // but list no adapter. Each has its own message.
    display.noGraphics = true;
    main.Command(Launcher::MainDialogId::kConfigureGame);
    display.noGraphics = false;
    display.card.adapterCount = 0;
    main.Command(Launcher::MainDialogId::kConfigureGame);
    EXPECT_EQ(desktop.dialogsRun, 0);
    // An ASSERT, because the next lines index both messages.
    ASSERT_EQ(desktop.messages.size(), 2u);
    EXPECT_EQ(desktop.messages[0].text, "Error: DirectX 9 is not installed on this computer");
    EXPECT_EQ(desktop.messages[1].text, "Error: no DirectX 9 graphics drivers are installed on this computer");
    EXPECT_EQ(config.Text(), "dx/adapter = 0\n");
}

TEST_F(VideoDialogs, TheFirstRunWritesTheDefaultsOfTheFirstAdapter) {
    // Set before the main dialog opens, since the empty store makes it survey the machine and
    // choose defaults by level. Level 8 gives 800 wide, detail 50 and 12 bikes.
    display.mhz = 400;  // level 8 on the capable card
    Launcher::MainDialog main(session);
    main.Open();
    EXPECT_EQ(config.Get("dx/adapter", ""), "0");
    EXPECT_EQ(config.Get("vmode/width", ""), "800");
    EXPECT_EQ(config.Get("gfx_detail", ""), "50");
    EXPECT_EQ(config.Get("game/max_bikes", ""), "12");
    // The whole record is written, not just the keys checked above.
    EXPECT_EQ(config.Entries().size(), 36u);
    EXPECT_TRUE(config.Dirty());
    // Once set up, opening again surveys nothing.
    const int surveys = display.opened;
    // A second dialog on the same session finds dx/adapter set, so the count of display openings
    // must not move.
    Launcher::MainDialog again(session);
    again.Open();
    EXPECT_EQ(display.opened, surveys);
}

TEST_F(VideoDialogs, SlidersRadiosAndResetDefaults) {
    Launcher::GameSettingsDialog& d = Open("dx/adapter = 0\ngfx_detail = 100\n");
    EXPECT_EQ(C(d, Gs::kDetail).value, 100);
    EXPECT_EQ(C(d, Gs::kDetail).maximum, 100);
    // 33 is the last position of the lowest preset: one texture layer and no sun. At 34 there
    // would be two layers and the sun.
    d.SliderChange(Gs::kDetail, 33);
    EXPECT_EQ(d.Settings().record.textureLayers.current, 1);
    EXPECT_EQ(d.Settings().record.sun.current, 0);
    d.SliderChange(Gs::kBikes, 14);
    EXPECT_EQ(C(d, Gs::kBikesValue).caption, "14");
    EXPECT_EQ(C(d, Gs::kBikes).minimum, 8);
    d.Command(Gs::kFirstNetwork);
    // The five radios exclude each other: choosing the first must clear the other four.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(C(d, Gs::kFirstNetwork + i).value, i == 0 ? 1 : 0);
    EXPECT_EQ(C(d, Gs::kFirstNetwork + 1).caption, "single channel ISDN (64k)");
    // Reset goes to the defaults for the machine and drops the edits above: bandwidth from choice
    // 0 to 4, detail from 33 to 100, bikes from 14 to 20.
    d.Command(Gs::kResetDefaults);
    EXPECT_EQ(C(d, Gs::kFirstNetwork + 4).value, 1);
    EXPECT_EQ(C(d, Gs::kDetail).value, 100);
    EXPECT_EQ(C(d, Gs::kBikes).value, 20);
}

TEST_F(VideoDialogs, TheAdvancedDialogsWarnOnceARunAndCancelRestores) {
    Launcher::GameSettingsDialog& d = Open("dx/adapter = 0\nvmode/width = 1024\nvmode/height = 768\n");
    // A copy and not a reference, or the comparisons below would compare the record with itself.
    const Launcher::VideoRecord opened = d.Settings().record;
    int videoShown = 0;
    desktop.nestedUsers[Vm::kResource] = [&](DialogModel& v) {
        ++videoShown;
        v.SelectionChange(Vm::kResolution, 0);
        v.Command(Vm::kTripleBuffer);
        v.SelectionChange(Vm::kAntialiasing, 0);
        v.Cancel();
    };
    // The fake desktop's reply to the warning: false stands for Cancel, true for OK.
    desktop.answer = false;
    d.Command(Gs::kAdvancedVideo);
    EXPECT_EQ(videoShown, 0);  // Cancel on the warning opens nothing
    ASSERT_EQ(desktop.questions.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests how the text
    // begins.
    EXPECT_EQ(desktop.questions[0].text.rfind("Warning: changing these settings", 0), 0u);
    desktop.answer = true;
    d.Command(Gs::kAdvancedVideo);
    d.Command(Gs::kAdvancedVideo);
    EXPECT_EQ(videoShown, 2);
    EXPECT_EQ(desktop.questions.size(), 2u);  // asked again after a Cancel, then not again
    EXPECT_EQ(d.Settings().record, opened);

    // The detail dialog has a warning of its own; its Cancel restores too.
    desktop.nestedUsers[Dt::kResource] = [](DialogModel& v) {
        v.SliderChange(Dt::kLayers, 1);
        v.Command(Dt::kSun);
        v.Cancel();
    };
    d.Command(Gs::kAdvancedDetail);
    // The third question is the detail dialog's own; the accepted video warning does not cover it.
    EXPECT_EQ(desktop.questions.size(), 3u);
    EXPECT_EQ(d.Settings().record, opened);

    // OK keeps what the advanced dialog set.
    desktop.nestedUsers[Vm::kResource] = [](DialogModel& v) {
        // The switch starts off, so one command turns it on.
        v.Command(Vm::kTripleBuffer);
        v.Command(Launcher::kIdOk);
    };
    d.Command(Gs::kAdvancedVideo);
    EXPECT_EQ(d.Settings().record.tripleBuffer.current, 1);
    EXPECT_EQ(desktop.questions.size(), 3u);
}

TEST_F(VideoDialogs, TheVideoModeListsShowWhatTheModeOffers) {
    Launcher::GameSettingsDialog& d = Open("dx/adapter = 0\nvmode/width = 1024\nvmode/height = 768\n"
                                           "vmode/multisamples = 4\n");
    // A copy for the dialog to edit. It must outlive the dialog, which writes its changes straight
    // into this object.
    Launcher::VideoSettings settings = d.Settings();
    Launcher::VideoModeDialog v(session, settings);
    v.Open();
    EXPECT_EQ(v.Title(), "Advanced Video Mode Settings");
    EXPECT_EQ(C(v, Vm::kRefreshRate).entries, (std::vector<std::string>{"Default", "60hz", "75hz"}));
    EXPECT_EQ(C(v, Vm::kRefreshRate).selection, 0);
    const std::vector<std::string> aa = C(v, Vm::kAntialiasing).entries;
    // Four quality levels, seven sample counts, then "None" and the special effects make 13. An
    // ASSERT, because fixed positions are read below.
    ASSERT_EQ(aa.size(), 13u);
    EXPECT_EQ(aa[0], "Quality level 1");
    EXPECT_EQ(aa[4], "2x");
    EXPECT_EQ(aa[11], "None");
    EXPECT_EQ(aa[12], "Full screen special effects");
    // Looked up through the selection, so the stored 4 must select the row labelled 4x, whatever
    // its position.
    EXPECT_EQ(aa[std::size_t(C(v, Vm::kAntialiasing).selection)], "4x");
    EXPECT_EQ(C(v, Vm::kColourDepth).entries,
              (std::vector<std::string>{"32 bit (8.8.8.8)", "32 bit (x.8.8.8)", "16 bit (5.6.5)"}));
    EXPECT_EQ(C(v, Vm::kZDepth).entries,
              (std::vector<std::string>{"32 bit", "32 bit (24.8)", "24 bit (24.x)", "16 bit"}));
    EXPECT_EQ(C(v, Vm::kZDepth).selection, 1);

    v.SelectionChange(Vm::kColourDepth, 2);  // 16 bits
    EXPECT_EQ(settings.record.colourBits.current, 16);
    v.SelectionChange(Vm::kRefreshRate, 2);
    EXPECT_EQ(settings.record.refreshRate.current, 75);
    // Row 12 is stored as 17, the value for special effects: list positions never reach the
    // record.
    v.SelectionChange(Vm::kAntialiasing, 12);
    EXPECT_EQ(settings.record.antialiasing.current, 17);
    // In a Windows caption a single ampersand marks the shortcut letter, so a visible one is
    // written twice.
    EXPECT_EQ(C(v, Vm::kHardwareTnl).caption, "Use hardware T&&L");
    EXPECT_TRUE(C(v, Vm::kHardwareTnl).enabled);
    EXPECT_TRUE(C(v, Vm::kVertexShaders).enabled);
    v.Command(Vm::kPixelShaders);  // off: vertex shaders need them
    EXPECT_FALSE(C(v, Vm::kVertexShaders).enabled);
    EXPECT_EQ(C(v, Vm::kVertexShaders).value, 0);
}

TEST_F(VideoDialogs, AWeakCardGreysWhatItCannotDo) {
    // Must come before Open, which surveys the card.
    display.card = Cards::Weak();
    Launcher::GameSettingsDialog& d = Open("dx/adapter = 0\n");
    Launcher::VideoSettings settings = d.Settings();
    Launcher::VideoModeDialog v(session, settings);
    v.Open();
    for (int id : {Vm::kHardwareTnl, Vm::kVertexShaders, Vm::kPixelShaders, Vm::kRetraceSync}) {
        EXPECT_FALSE(C(v, id).enabled) << id;
    }
    EXPECT_EQ(C(v, Vm::kRetraceSync).value, 1);  // presented in step with the retrace, always
    EXPECT_TRUE(C(v, Vm::kTripleBuffer).enabled);
    // The special-effects row is left out of the list, not shown greyed.
    EXPECT_EQ(C(v, Vm::kAntialiasing).entries.back(), "None");  // no special effects on 256-pixel textures

    Launcher::DetailDialog detail(session, settings);
    detail.Open();
    EXPECT_EQ(detail.Title(), "Advanced Graphics Detail Settings");
    for (int id : {Dt::kTrilinear, Dt::kAnisotropic, Dt::kReflections, Dt::kRoadBlur, Dt::kVideos}) {
        EXPECT_FALSE(C(detail, id).enabled) << id;
    }
    EXPECT_TRUE(C(detail, Dt::kSun).enabled);
    EXPECT_EQ(C(detail, Dt::kFastestLabel).caption, "Fastest");
    EXPECT_EQ(C(detail, Dt::kSharpness).minimum, -2);
    // The record takes the slider's value as it is. The sign is turned only in the stored mipbias
    // key.
    detail.SliderChange(Dt::kSharpness, -2);
    EXPECT_EQ(settings.record.sharpness.current, -2);
}

}  // namespace
