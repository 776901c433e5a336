// The sound options menu on a real screen stack, with soundtrack folders in
// a private program folder: the list and its limits, choosing a soundtrack
// and coming back through the history, the volume items, the third button.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "career/saved_settings.h"
#include "core/input/pads.h"
#include "core/memory/memory_context.h"
#include "core/shell/app.h"
#include "core/shell/game_flags.h"
#include "core/shell/main_loop.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "frontend/sound_options_menu.h"
#include "minigames/minigame_modes.h"
#include "platform/input/input.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_mounts.h"
#include "tests/ui/cue_recorder.h"
#include "tests/ui/pad_events.h"
#include "ui/popups.h"
#include "ui/screen_stack.h"

namespace sound_options_menu_test {

// Drives the sound options menu on a real screen stack, with simulated pad presses, and checks
// what the player would read, what is saved and which cues sound. Words stands in for the game's
// texts, so an item's line pairs a label from here with a live value, as in "Music volume: 6". The
// fixture sets up pads, settings, memory and screens for each test, which then shows the menu,
// runs updates until it has settled, presses buttons and reads the menu on layer 1. An id without
// a label here gives an empty string.
const char* Words(TextId id) {
    switch (id) {
    case TextIds::kMusicVolume: return "Music volume";
    case TextIds::kEffectsVolume: return "Effects volume";
    case TextIds::kSoundtrack: return "Soundtrack";
    case TextIds::kSoundtrackNone: return "None";
    case TextIds::kSoundOptionsTitle: return "Sound Options";
    case TextIds::kSoundtracksTitle: return "Soundtracks";
    default: return "";
    }
}

class SoundOptionsTest : public ::testing::Test {
protected:
    // The lookup hook and the settings are in place before any menu is shown, since the item lines
    // are built from both. The memory push is matched by the pop in TearDown.
    void SetUp() override {
        Text::SetLookupHook(Words);
        App::active = 1;
        Pads::Init();
        SavedSettings::Create();
        Mem::MainContext().Push(0);
        Game::flags = Game::kFlagFrontend;
        SoundOptionsMenu::InitScreens();
        Popup::InitScreens();
        ScreenStack::Init(16);
        ScreenStack::SetTrace(true);
    }
    // Undoes SetUp, because the hook, flags and settings are global and outlive the fixture.
    // Creating the settings again keeps a soundtrack or volume chosen in one test from becoming
    // the starting value of the next.
    void TearDown() override {
        ScreenStack::SetTrace(false);
        Mem::MainContext().Pop();
        Pads::Shutdown();
        Plat::Input::Shutdown();
        App::active = 0;
        Game::flags = 0;
        Text::SetLookupHook(nullptr);
        SavedSettings::Create();
    }
    // A soundtrack folder with one music file.
    void Folder(const std::string& name) { mounts.Put("soundtracks/" + name + "/a.ogg", "OggS"); }
    static void Updates(int n) {
        for (int i = 0; i < n; ++i) ScreenStack::Update();
    }
    static void Press(u32 bits) { UiTest::UpdateWithPress(bits); }
    // Formats an item of whichever menu is active on layer 1, even while a pop-up is open on layer
    // 3. The buffer is static, so each call overwrites the text of the one before: compare a
    // result before asking for another. The index isn't checked against the list.
    static const char* ItemText(i32 index) {
        static char text[320];
        const UiMenuItem* items = ScreenStack::Active(1)->params.Pointer<const UiMenuItem>(MenuScreen::kItems);
        UiMenu::ItemText(items[index], text, sizeof text);
        return text;
    }

    TempMounts mounts{"sound_options"};
    TestSupport::LogCapture log;
    UiTest::CueRecorder cues;
};

TEST_F(SoundOptionsTest, TheListHoldsAtMost103Folders) {
    // 105 folders with music are two more than the list takes. Counting from 1000 gives every name
    // the same length.
    for (int i = 0; i < 105; ++i) Folder("Track " + std::to_string(1000 + i));
    // A folder without music is not a soundtrack.
    std::filesystem::create_directories(mounts.Folder() / "soundtracks" / "Empty");
    SoundOptionsMenu::Show(false);
    EXPECT_EQ(SoundOptionsMenu::SoundtrackCount(), 103u);
}

// Needs no fixture, as it calls the name cutting directly. The cut goes by bytes but must not
// split a UTF-8 character: with "a" in front, 1 + 127 * 2 = 255 fills the limit exactly, while the
// accents alone stop at 254.
TEST(SoundOptionsNames, AFolderNameIsCutTo255BytesBetweenCharacters) {
    struct Case {
        std::string name;
        size_t bytes;
    };
    std::string accents;
    for (int i = 0; i < 150; ++i) accents += "\xC3\xA9";
    const Case cases[] = {
        {accents, 254},          // 127 two-byte characters: the 128th would split at byte 255
        {"a" + accents, 255},
        {std::string(255, 'x'), 255},
        {std::string(400, 'x'), 255},
        {"Sample Soundtrack", 17},
    };
    for (const Case& c : cases) {
        char out[OptionsMenu::kNameSize];
        // Filled with non-zero bytes, so that strlen finds the right end only if KeepFolderName
        // wrote the terminator itself.
        std::memset(out, 0x7F, sizeof out);
        SoundOptionsMenu::KeepFolderName(out, c.name.c_str());
        EXPECT_EQ(std::strlen(out), c.bytes);
        EXPECT_EQ(std::string(out), c.name.substr(0, c.bytes));
    }
}

TEST_F(SoundOptionsTest, ChoosingASoundtrackAndComingBackThroughTheHistory) {
    Folder("Sample Soundtrack");
    SoundOptionsMenu::Show(false);
    Updates(20);
    EXPECT_STREQ(ItemText(0), "Music volume: 6");
    EXPECT_STREQ(ItemText(1), "Effects volume: 10");
    EXPECT_STREQ(ItemText(2), "Soundtrack: None");
    // Two moves down, each once the highlight has come to rest.
    Press(0x80);
    Updates(5);
    Press(0x80);
    Updates(5);
    EXPECT_EQ(ScreenStack::Active(1)->params.Int(MenuScreen::kSelection), 2);
    Press(0x100);
    // Choosing the soundtrack line puts the list on the same layer 1 in place of the options menu,
    // so from here ItemText reads folder names.
    ASSERT_EQ(ScreenStack::GetScreen(1)->name, std::string("MenuScreen"));
    EXPECT_EQ(SoundOptionsMenu::SoundtrackCount(), 1u);
    EXPECT_STREQ(ItemText(0), "Sample Soundtrack");
    Updates(20);
    Press(0x100);
    EXPECT_STREQ(SavedSettings::sound.soundtrack, "Sample Soundtrack");
    // Back on the menu it came from, its line telling the choice.
    ASSERT_EQ(ScreenStack::GetScreen(1), &OptionsMenu::Get());
    EXPECT_STREQ(ItemText(2), "Soundtrack: Sample Soundtrack");
    Updates(20);
    // The menu came back as it was left, on the soundtrack line. Into the
    // list again and out with back: nothing changes.
    EXPECT_EQ(ScreenStack::Active(1)->params.Int(MenuScreen::kSelection), 2);
    Press(0x100);
    Updates(20);
    Press(0x200);
    EXPECT_EQ(ScreenStack::GetScreen(1), &OptionsMenu::Get());
    EXPECT_STREQ(SavedSettings::sound.soundtrack, "Sample Soundtrack");
    // Cue 15 is a move and 16 a confirm or back: two moves down, then opening the list, choosing,
    // opening it again and backing out.
    EXPECT_EQ(UiTest::CueRecorder::Cues(), (std::vector<u32>{15, 15, 16, 16, 16, 16}));
}

TEST_F(SoundOptionsTest, AVolumeItemOpensTheValuePopUpThatSetsTheVolumeAsItMoves) {
    SoundOptionsMenu::Show(false);
    Updates(20);
    Press(0x100);
    ASSERT_EQ(ScreenStack::GetScreen(3), &IntPopup::Get());
    Updates(10);
    // Each press raises the value by one, 6 to 9, and both the setting and the menu line beneath
    // follow before anything is confirmed.
    for (int i = 0; i < 3; ++i) Press(0x20);
    EXPECT_EQ(SavedSettings::sound.musicVolume, 9);
    EXPECT_STREQ(ItemText(0), "Music volume: 9");
    // Back: the volume it opened with.
    Press(0x200);
    EXPECT_EQ(SavedSettings::sound.musicVolume, 6);
    Updates(10);
    EXPECT_EQ(ScreenStack::GetScreen(3), nullptr);
    // Again, two steps left and confirm: the new volume stays.
    Press(0x100);
    Updates(10);
    Press(0x10);
    Press(0x10);
    Press(0x100);
    Updates(10);
    EXPECT_EQ(SavedSettings::sound.musicVolume, 4);
    EXPECT_EQ(ScreenStack::GetScreen(3), nullptr);
    EXPECT_EQ(ScreenStack::GetScreen(1), &OptionsMenu::Get());
    // In order: open, three steps up, back, open, two steps down, confirm. The second round starts
    // from the restored 6, so two steps left end at 4.
    EXPECT_EQ(UiTest::CueRecorder::Cues(), (std::vector<u32>{16, 15, 15, 15, 16, 16, 15, 15, 16}));
}

// Kept at namespace scope because the lambda that stands in for requestMode captures nothing and
// still has to hand its argument to the test.
MainLoop::ModeFn g_entered = nullptr;

TEST_F(SoundOptionsTest, TheThirdButtonOpensTheMusicVisualiser) {
    SoundOptionsMenu::Show(false);
    Updates(20);
    const MainLoop::RequestModeFn saved = MainLoop::requestMode;
    // Records the init function instead of switching modes, so the test can tell which mode was
    // asked for without running it.
    MainLoop::requestMode = [](MainLoop::ModeFn init, MainLoop::ModeFn, MainLoop::ModeFn) { g_entered = init; };
    g_entered = nullptr;
    Press(0x400);
    MainLoop::requestMode = saved;
    EXPECT_EQ(g_entered, &BeastGame::Init);
    EXPECT_EQ(UiTest::CueRecorder::Cues(), (std::vector<u32>{16}));
}

}  // namespace sound_options_menu_test
