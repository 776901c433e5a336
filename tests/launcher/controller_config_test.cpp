// Controller configuration with a fake desktop and fake devices: the
// identifier forms in the settings file, the player a user name gives, the
// first run, the action rows' names, defaults for a new device once, the
// shortcut warning, and the assignment and mappings written as the game
// reads them.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "core/input/controller_map_store.h"
#include "launcher/controller/controller_assignment.h"
#include "launcher/controller/controller_configuration.h"
#include "launcher/controller/controller_dialog.h"
#include "launcher/launcher_session.h"
#include "tests/launcher/launcher_fakes.h"

namespace {

using Launcher::DialogModel;
using LauncherTest::FakeControllers;
using LauncherTest::ReadAll;
using LauncherTest::WriteAll;
using Plat::Input::kSysKeyboard;
using Plat::Input::kSysMouse;
namespace Cd = Launcher::ControllerDialogId;
namespace Assignment = Launcher::ControllerAssignment;

// The keyboard's identifier in the form the mapping file uses between the user and the entry
// number, as in PLAYER1/identifier/17.
const std::string kKeyboardText = "6F1D2B61-D5A0-11CF-BFC7-444553540000";

// An identifier is stored as four signed 32-bit words taken from its bytes in memory, low byte
// first. For the keyboard the second word joins D5A0 and 11CF to 0x11CFD5A0, which is 298833312.
// The encountered key writes the same words in lower-case hex without leading zeros, so the empty
// identifier shrinks to 0x0000 and a word with all bits set is -1 in one form and ffffffff in the
// other.
TEST(LauncherControllerRecord, IdentifiersAsPortionWordsAndEncounteredKeys) {
    struct Case {
        Guid guid;
        i32 portions[4];
        const char* encountered;
    };
    const Case cases[] = {
        {kSysKeyboard, {1864182625, 298833312, 1162135487, 21587}, "GUID-0x6f1d2b6111cfd5a04544c7bf5453-encountered"},
        {kSysMouse, {1864182624, 298833312, 1162135487, 21587}, "GUID-0x6f1d2b6011cfd5a04544c7bf5453-encountered"},
        {FakeControllers::Pad(1).instance, {305441741, 42861662, 1146112854, 1},
         "GUID-0x1234abcd28e045e44504b561-encountered"},
        {Guid(), {0, 0, 0, 0}, "GUID-0x0000-encountered"},
        {{0xFFFFFFFFu, 0xFFFF, 0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
         {-1, -1, -1, -1},
         "GUID-0xffffffffffffffffffffffffffffffff-encountered"},
    };
    for (const Case& c : cases) {
        i32 p[4];
        Controller::PortionsFromGuid(c.guid, p);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(p[k], c.portions[k]) << c.encountered << " " << k;
        EXPECT_EQ(Controller::EncounteredKey(c.guid), c.encountered);
    }
    // Players count from 0 in the settings keys but from 1 in user names, so player 1 of the store
    // is PLAYER 2.
    EXPECT_EQ(Controller::CountKey(3), "PCcontrol/3/count");
    EXPECT_EQ(Controller::PortionKey(0, 2, 1), "PCcontrol/0/controller2/portion1");
    EXPECT_EQ(Controller::UserName(1), "PLAYER 2");
}

// The word's length and one character more are dropped from the name, and the rest is read as a
// number from 1 to 4, given back as 0 to 3. Because the word itself is not compared, "Spieler 3"
// under "Player" loses "Spieler" and still gives 2. Other numbers, a huge one included, and names
// with nothing left give -1.
TEST(LauncherControllerRecord, OnlyPlayersOneToFourComeFromAUserName) {
    struct Case {
        const char* name;
        const char* word;
        int player;
    };
    const Case cases[] = {
        {"Player 1", "Player", 0},    {"Player 4", "Player", 3},     {"Player 5", "Player", -1},
        {"Player 0", "Player", -1},   {"Player -3", "Player", -1},   {"Player 99999999999", "Player", -1},
        {"PLAYER 2", "Player", 1},    {"Spieler 3", "Spieler", 2},   {"Joueur 4", "Joueur", 3},
        {"Spieler 3", "Player", 2},   // another language's word: its first seven characters go
        {"Player", "Player", -1},     {"garbage", "Player", -1},     {"", "Player", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(Assignment::PlayerOfUserName(c.name, c.word), c.player) << c.name;

    const std::vector<Plat::Input::DeviceInfo> devices = FakeControllers().devices;
    std::vector<Plat::Input::DeviceInfo> three = devices;
    three.push_back(FakeControllers::Pad(1));
    // Names and devices pair up by position: the keyboard takes "Player 1", the mouse "Player 9"
    // and the pad "Player 2".
    const Assignment::PlayerLists lists =
        Assignment::FromUserNames(three, {"Player 1", "Player 9", "Player 2"}, "Player");
    ASSERT_EQ(lists[0].size(), 1u);
    EXPECT_TRUE(Controller::SameGuid(lists[0][0], kSysKeyboard));
    ASSERT_EQ(lists[1].size(), 1u);
    EXPECT_TRUE(Controller::SameGuid(lists[1][0], three[2].instance));
    EXPECT_TRUE(lists[2].empty() && lists[3].empty());  // the mouse's "Player 9" gives it to nobody
}

// The settings, the devices and the folder last for the whole of one test, so a second call of
// Configure sees what the first one stored. Tests use this to tell a first run from a later one.
class ControllerConfig : public ::testing::Test, protected LauncherTest::FakeSession {
protected:
    // Runs Configure Controllers with the dialog driven by user (OK when
    // there is none).
    void Configure(std::function<void(DialogModel&)> user = nullptr) {
        // The desktop runs this when the dialog with that resource opens. OK is pressed only if
        // the user's part has not ended the dialog, so that a Cancel stays a cancel.
        desktop.nestedUsers[Cd::kResource] = [user](DialogModel& d) {
            if (user) user(d);
            if (!d.Ended()) d.Command(Launcher::kIdOk);
        };
        Launcher::ConfigureControllers(session);
    }
    std::string Controls() const { return ReadAll(session.ControlsPath()); }
    // The marker text keeps a key that was never written apart from one with an empty value.
    std::string Value(const std::string& key) const { return config.Get(key, "(missing)"); }
    // The portions of a player's device c as the store holds them.
    Guid Assigned(int player, int c) const {
        i32 p[4];
        // A missing portion reads as 0, so a device that was never written comes back as the empty
        // identifier and matches no real one.
        for (int k = 0; k < 4; ++k) p[k] = config.GetInt(Controller::PortionKey(player, c, k), 0);
        return Controller::GuidFromPortions(p);
    }

};

TEST_F(ControllerConfig, TheFirstRunGivesTheKeyboardToPlayerOne) {
    Configure([](DialogModel& d) {
        EXPECT_EQ(d.Title(), "Configure Controllers");
        EXPECT_EQ(d.Control(Cd::kDevice)->entries, (std::vector<std::string>{"Keyboard", "Mouse"}));
        EXPECT_EQ(d.Control(Cd::kPlayer)->selection, 1);  // the keyboard is player 1's
        d.SelectionChange(Cd::kDevice, 1);
        EXPECT_EQ(d.Control(Cd::kPlayer)->selection, 0);  // the mouse is nobody's
        // A device without a player has no user to map actions for, so its action list is
        // disabled.
        EXPECT_FALSE(d.Control(Cd::kAction)->enabled);
    });
    EXPECT_EQ(Value("PCcontrol/0/count"), "1");
    EXPECT_TRUE(Controller::SameGuid(Assigned(0, 0), kSysKeyboard));
    // Players without devices get a written count of 0, not a missing key. Both devices are then
    // marked as encountered, although the mouse belongs to nobody.
    for (int p = 1; p < 4; ++p) EXPECT_EQ(Value(Controller::CountKey(p)), "0");
    EXPECT_EQ(Value(Controller::EncounteredKey(kSysKeyboard)), "true");
    EXPECT_EQ(Value(Controller::EncounteredKey(kSysMouse)), "true");
    // Nothing was mapped: the game's mapping file is not made.
    EXPECT_FALSE(std::filesystem::exists(session.ControlsPath()));
    EXPECT_TRUE(desktop.messages.empty());
}

// Follows one binding from the dialog through the file to the game's own reader. Row 18 shows its
// default S in the dialog, yet only the changed row 17 reaches the file.
TEST_F(ControllerConfig, AChosenBindingIsWrittenInTheGamesMappingFile) {
    Configure([](DialogModel& d) {
        d.SelectionChange(Cd::kAction, 17);  // shift up, the driving button
        const std::vector<std::string>& keys = d.Control(Cd::kControl)->entries;
        // The key is found by its name in the list, so the test does not depend on where Q stands
        // there.
        d.SelectionChange(Cd::kControl, int(std::find(keys.begin(), keys.end(), "Q") - keys.begin()));
        EXPECT_EQ(d.Control(Cd::kAction)->entries[17], "Shift Up (button): Q");
        EXPECT_EQ(d.Control(Cd::kAction)->entries[18], "Shift Up (key): S");
    });
    EXPECT_EQ(Controls(), "# Action mappings: user/device/entry = control\nPLAYER1/" + kKeyboardText + "/17 = key 16\n");
    // The game's reader finds it under the pad's user name.
    ControllerMapStore game;
    const std::string text = Controls();
    EXPECT_EQ(game.Parse(text.data(), text.size(), nullptr), 0);
    u32 control = 0;
    // The file spells the user PLAYER1 while the lookup asks for "PLAYER 1"; the reader has to
    // bring the two together.
    ASSERT_TRUE(game.Find("PLAYER 1", kSysKeyboard, 17, &control));
    EXPECT_EQ(control, Plat::Input::MakeControl(Plat::Input::kControlKey, 16));
}

// Several rows can drive the same action by axis, button, key or mouse, so the kind in brackets is
// what keeps their names apart.
TEST_F(ControllerConfig, EveryActionRowNamesWhatItDoes) {
    Configure([](DialogModel& d) {
        const std::vector<std::string>& rows = d.Control(Cd::kAction)->entries;
        ASSERT_EQ(rows.size(), size_t(ActionFormat::kActionCount));
        std::set<std::string> names;
        for (const std::string& row : rows) {
            // The name ends at the last ": ", and what follows is the bound control, which may
            // repeat between rows and is left out of the comparison.
            const std::string name = row.substr(0, row.rfind(": "));
            EXPECT_TRUE(names.insert(name).second) << "two rows read " << name;
        }
        // The pedal's axis, its button, its key; the mouse's steering.
        EXPECT_EQ(rows[0], "Accelerate (axis): -");
        EXPECT_EQ(rows[7], "Accelerate (button): -");
        EXPECT_EQ(rows[8], "Accelerate (key): Up arrow");
        EXPECT_EQ(rows[29], "Steering (mouse): -");
    });
}

// A device's encountered flag decides whether its mappings are reset. The keyboard's flag is set
// by hand here and the pad's is not, so the first run drops only the pad's line and then sets its
// flag.
TEST_F(ControllerConfig, ANewDeviceGetsItsDefaultsOnce) {
    const Plat::Input::DeviceInfo pad = FakeControllers::Pad(1);
    controllers.devices.push_back(pad);
    const std::string padText = ControllerMapStore::GuidText(pad.instance);
    const std::string mappings = "PLAYER2/" + padText + "/3 = axis 2\nPLAYER1/" + kKeyboardText + "/18 = key 16\n";
    WriteAll(session.ControlsPath(), mappings);
    config.SetBool(Controller::EncounteredKey(kSysKeyboard), true);
    Configure();
    // The pad's old mappings are gone, the keyboard's are kept.
    EXPECT_EQ(Value(Controller::EncounteredKey(pad.instance)), "true");
    EXPECT_EQ(Controls().find(padText), std::string::npos) << Controls();
    EXPECT_NE(Controls().find("PLAYER1/" + kKeyboardText + "/18 = key 16\n"), std::string::npos);

    // The next run keeps what the user makes of the pad.
    WriteAll(session.ControlsPath(), mappings);
    Configure();
    EXPECT_EQ(Controls(), mappings);
}

// Eight devices are attached: keyboard, mouse and six pads. Seven go to player 2, whose store
// index is 1, and the first four in device order are kept: the keyboard and pads 1 to 3.
TEST_F(ControllerConfig, AtMostFourDevicesAreWrittenForAPlayer) {
    for (unsigned n = 1; n <= 6; ++n) controllers.devices.push_back(FakeControllers::Pad(n));
    config.SetInt("PCcontrol/1/count", 6);  // an older file's count: only four are read
    Configure([](DialogModel& d) {
        for (int i = 0; i < int(d.Control(Cd::kDevice)->entries.size()); ++i) {
            d.SelectionChange(Cd::kDevice, i);
            // The player list has nobody at 0, so selection 2 is player 2.
            d.SelectionChange(Cd::kPlayer, i == 1 ? 0 : 2);  // all but the mouse to player 2
        }
        // The first pad is the third device of the list, and its number follows that place.
        EXPECT_EQ(d.Control(Cd::kDevice)->entries[2], "Pad (3)");  // devices of one name are numbered
    });
    EXPECT_EQ(Value("PCcontrol/0/count"), "0");
    EXPECT_EQ(Value("PCcontrol/1/count"), "4");
    EXPECT_TRUE(Controller::SameGuid(Assigned(1, 0), kSysKeyboard));
    for (int c = 1; c < 4; ++c) {
        EXPECT_TRUE(Controller::SameGuid(Assigned(1, c), FakeControllers::Pad(unsigned(c)).instance)) << c;
    }
    // Slots 4 and 5 must stay unwritten, although the count of 6 stored at the start would have
    // covered them.
    EXPECT_EQ(Value("PCcontrol/1/controller4/portion0"), "(missing)");
    EXPECT_EQ(Value("PCcontrol/1/controller5/portion0"), "(missing)");
}

// Cancel drops the move of the keyboard to player 4, but the assignment is still written anew.
// Player 3's devices were stored as pad, then mouse, and come back as mouse, then pad.
TEST_F(ControllerConfig, CancelAndDevicesTakenOutKeepTheAssignmentAsItWas) {
    const Plat::Input::DeviceInfo pad = FakeControllers::Pad(1);
    controllers.devices.push_back(pad);
    Assignment::PlayerLists lists;
    lists[0] = {kSysKeyboard};
    lists[2] = {pad.instance, kSysMouse};
    Assignment::Write(config, lists);
    Configure([](DialogModel& d) {
        d.SelectionChange(Cd::kDevice, 0);
        d.SelectionChange(Cd::kPlayer, 4);
        d.Cancel();
    });
    EXPECT_EQ(Value("PCcontrol/0/count"), "1");
    EXPECT_EQ(Value("PCcontrol/2/count"), "2");
    EXPECT_TRUE(Controller::SameGuid(Assigned(2, 0), kSysMouse));  // in the order devices are attached
    EXPECT_TRUE(Controller::SameGuid(Assigned(2, 1), pad.instance));

    // A pad taken out while the dialog is open is not written.
    controllers.calls = 0;
    // These are the keyboard and the mouse alone, so player 3 goes from two devices to one and the
    // mouse stays in slot 0.
    controllers.afterDialog = FakeControllers().devices;
    Configure();
    EXPECT_EQ(Value("PCcontrol/2/count"), "1");
    EXPECT_TRUE(Controller::SameGuid(Assigned(2, 0), kSysMouse));
}

// Each case binds entry 20 to one key and runs the dialog without a change, so the warning has to
// come from the mappings in the file.
TEST_F(ControllerConfig, ActionsOnShortcutKeysAreWarnedAbout) {
    struct Case {
        u32 key;
        bool warned;
    };
    // Keys 61 and 62 are neighbours with different answers, as are 15 and 16, so the check goes by
    // single keys and not by a range.
    const Case cases[] = {{15, true},   {29, true},   {56, true},  {62, true},  {83, true},  {157, true},
                          {184, true},  {211, true},  {16, false}, {57, false}, {61, false}, {0xC8, false}};
    config.SetBool(Controller::EncounteredKey(kSysKeyboard), true);  // its mappings are the user's
    for (const Case& c : cases) {
        std::filesystem::remove(session.ControlsPath());
        desktop.messages.clear();
        WriteAll(session.ControlsPath(), "PLAYER1/" + kKeyboardText + "/20 = key " + std::to_string(c.key) + "\n");
        Configure();
        // Only the start of the message is compared, and no case may bring up more than one
        // message.
        const bool warned = !desktop.messages.empty() &&
                            desktop.messages[0].text.rfind("Warning:  By assigning controls", 0) == 0;
        EXPECT_EQ(warned, c.warned) << c.key;
        EXPECT_LE(desktop.messages.size(), 1u);
    }
    // A keyboard that is nobody's warns of nothing.
    desktop.messages.clear();
    WriteAll(session.ControlsPath(), "PLAYER1/" + kKeyboardText + "/20 = key 15\n");
    // Key 15 brought the warning above; the one difference here is that the keyboard is given to
    // nobody before OK.
    Configure([](DialogModel& d) { d.SelectionChange(Cd::kPlayer, 0); });
    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_EQ(Value("PCcontrol/0/count"), "0");
}

// A line that cannot be read would be lost when the file is written again, so the old text is kept
// whole under the name with .old added.
TEST_F(ControllerConfig, ADamagedMappingFileIsKeptBesideTheNewOne) {
    const std::string damaged = "PLAYER1/" + kKeyboardText + "/20 = key 17\nthis line means nothing\n";
    WriteAll(session.ControlsPath(), damaged);
    Configure([](DialogModel& d) {
        d.SelectionChange(Cd::kAction, 20);
        // Choosing no control is written as a line of its own, "none", and not by leaving the
        // entry out.
        d.SelectionChange(Cd::kControl, 0);  // none
    });
    EXPECT_EQ(ReadAll(session.ControlsPath() + ".old"), damaged);
    EXPECT_NE(Controls().find("/20 = none\n"), std::string::npos);
}

}  // namespace
