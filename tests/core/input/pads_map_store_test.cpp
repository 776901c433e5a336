/*
 * Checks how per-user controller mappings travel between text, the store and a device's bindings.
 * A store is filled by Parse from text, by Load from a file or by Set from code, and is then asked
 * through Find, Entries and Format. The round trips compare the Format text of two stores, so a
 * lost, added or changed entry shows up. ControllerMap::Build finally takes a store and lets its
 * entries replace or remove the built-in bindings of one user.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_mounts.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/input/controller_map.h"
#include "core/input/controller_map_store.h"

namespace {

using namespace Plat::Input;

TEST(ControllerMapStore, ParsesGoodLinesAndReportsBadOnes) {
    const std::string text =
        "# comment\n"
        "PLAYER1/6F1D2B61-D5A0-11CF-BFC7-444553540000/8 = key 200\r\n"
        "player2/{6F1D2B61-D5A0-11CF-BFC7-444553540000}/30 = axis 0x1  # trailing comment\n"
        "\n"
        "PLAYER1/6F1D2B61-D5A0-11CF-BFC7-444553540000/18 = none\n"
        "PLAYER1/6F1D2B61-D5A0-11CF-BFC7-444553540000/31 = key 1\n"     // entry out of range
        "PLAYER1/6F1D2B61-D5A0-11CF-BFC7-44455354000/1 = key 1\n"       // short identifier
        "PLAYER1/6F1D2B61-D5A0-11CF-BFC7-444553540000/1 = key 256\n"    // key out of range
        "PLAYER1/6F1D2B61-D5A0-11CF-BFC7-444553540000/1 = key 0\n"      // no key 0
        "PLAYER1/6F1D2B61-D5A0-11CF-BFC7-444553540000/1 = wheel 3\n"    // unknown control
        "PLAYER1/6F1D2B61-D5A0-11CF-BFC7-444553540000/1 = button 99999999999\n"
        "PLAYER1/6F1D2B61-D5A0-11CF-BFC7-444553540000 = key 3\n"        // no entry
        "just words\n"
        "PLAYER1/6F1D2B61-D5A0-11CF-BFC7-444553540000/8 = key 201\n";  // the last one wins
    ControllerMapStore store;
    std::vector<std::string> errors;
    EXPECT_EQ(store.Parse(text.data(), text.size(), &errors), 8);
    ASSERT_EQ(errors.size(), 8u);
    // Comment and blank lines count in the numbering, so the first bad line is number 6. rfind
    // from position 0 tests for a prefix and leaves the rest of the wording free.
    EXPECT_EQ(errors[0].rfind("line 6:", 0), 0u) << errors[0];
    // Four good lines leave three entries, because the last line overwrites key 200 of PLAYER 1's
    // entry 8 with 201.
    ASSERT_EQ(store.Entries().size(), 3u);
    u32 control = 1234;
    EXPECT_TRUE(store.Find("PLAYER 1", kSysKeyboard, 8, &control));
    EXPECT_EQ(control, MakeControl(kControlKey, 201));
    EXPECT_TRUE(store.Find("PLAYER 2", kSysKeyboard, 30, &control));
    EXPECT_EQ(control, MakeControl(kControlAxis, 1));
    // An entry set to none is still an entry, with control 0: Find returns true for it, unlike for
    // PLAYER 3, who has no entry at all.
    EXPECT_TRUE(store.Find("PLAYER 1", kSysKeyboard, 18, &control));
    EXPECT_EQ(control, 0u);
    EXPECT_FALSE(store.Find("PLAYER 3", kSysKeyboard, 8, &control));
}

TEST(ControllerMapStore, SaveAndLoadRoundTrip) {
    ControllerMapStore store;
    const Guid pad = {0x01020304u, 0x0506, 0x0708, {9, 10, 11, 12, 13, 14, 15, 16}};
    store.Set("PLAYER 1", kSysKeyboard, 8, MakeControl(kControlKey, 0x11));
    store.Set("PLAYER 4", pad, 0, MakeControl(kControlAxis, 5));
    store.Set("PLAYER 4", pad, 11, MakeControl(kControlHat, 15));
    store.Set("PLAYER 4", pad, 17, MakeControl(kControlButton, 31));
    store.Set("PLAYER 4", pad, 19, 0);
    TempMounts mounts("controls");
    const char* path = "save|controls_test.cfg";
    ASSERT_TRUE(store.Save(path));
    ControllerMapStore back;
    std::vector<std::string> errors;
    ASSERT_TRUE(back.Load(path, &errors));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(back.Format(), store.Format());
    ASSERT_EQ(back.Entries().size(), 5u);
    // The first three fields print as numbers, the eight bytes in order, split two and six: 9 and
    // 10 give 090A, 11 to 16 give 0B0C0D0E0F10.
    EXPECT_EQ(ControllerMapStore::GuidText(pad), "01020304-0506-0708-090A-0B0C0D0E0F10");
    // With the file removed, Load has to report failure through its return value.
    std::filesystem::remove(mounts.Folder() / "save" / "controls_test.cfg");
    EXPECT_FALSE(back.Load("save(noassert)|controls_test.cfg", &errors));
    EXPECT_FALSE(back.Load("nomount|x.cfg", &errors));
}

// Whatever is made is written and read back: an entry the file could not
// hold is refused when it is made, from a line or from code. A zero byte in
// the user field made an entry with an empty user, written but rejected on
// reading back.
TEST(ControllerMapStore, EntriesTheFileCannotHoldAreRefusedWhenMade) {
    const std::string guid = "6F1D2B61-D5A0-11CF-BFC7-444553540000";
    // The explicit lengths keep the zero bytes in the strings; built from the bare literal, a
    // string would end at the first one.
    const std::string lines[] = {
        std::string("\0PLAYER1/", 9) + guid + "/8 = key 200\n",
        std::string("PLAY\0ER1/", 10) + guid + "/8 = key 200\n",
        "PLAY\x01ER/" + guid + "/8 = key 200\n",
    };
    for (const std::string& line : lines) {
        ControllerMapStore store;
        std::vector<std::string> errors;
        EXPECT_EQ(store.Parse(line.data(), line.size(), &errors), 1) << line;
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], "line 1: bad user name");
        EXPECT_TRUE(store.Entries().empty());
    }
    ControllerMapStore store;
    const u32 key = MakeControl(kControlKey, 0x11);
    EXPECT_FALSE(store.Set("", kSysKeyboard, 8, key));
    EXPECT_FALSE(store.Set(" \t ", kSysKeyboard, 8, key));
    // The slash, the hash and the equals sign are separators of the line format, so a name holding
    // one could not be read back.
    EXPECT_FALSE(store.Set("A/B", kSysKeyboard, 8, key));
    EXPECT_FALSE(store.Set("A#B", kSysKeyboard, 8, key));
    EXPECT_FALSE(store.Set("A=B", kSysKeyboard, 8, key));
    EXPECT_FALSE(store.Set("A\x7f", kSysKeyboard, 8, key));
    EXPECT_FALSE(store.Set("PLAYER 1", kSysKeyboard, -1, key));
    // Entries run from 0 to 30: -1 and 31 are the nearest values outside, and 30 is accepted
    // below.
    EXPECT_FALSE(store.Set("PLAYER 1", kSysKeyboard, 31, key));
    EXPECT_FALSE(store.Set("PLAYER 1", kSysKeyboard, 8, 0xFFFFFFFFu));
    EXPECT_TRUE(store.Entries().empty());
    // Bytes from 0x80 up, here a UTF-8 letter, are allowed in a name, although 0x7F is not.
    EXPECT_TRUE(store.Set("PLAYER \xC3\xA9", kSysKeyboard, 30, key));
    ControllerMapStore back;
    const std::string text = store.Format();
    // The error list may be null when only the count of bad lines matters.
    EXPECT_EQ(back.Parse(text.data(), text.size(), nullptr), 0);
    EXPECT_EQ(back.Format(), text);
}

TEST(ControllerMapStore, OverridesReplaceDefaultsEntryByEntry) {
    ControllerMapStore store;
    store.Set("PLAYER 1", kSysKeyboard, 8, MakeControl(kControlKey, 0x11));  // accelerate on W
    store.Set("PLAYER 1", kSysKeyboard, 28, 0);                            // Escape unmapped
    store.Set("PLAYER 2", kSysKeyboard, 10, MakeControl(kControlKey, 0x12));  // another user's
    const std::vector<Binding> mine = ControllerMap::Build(DeviceKind::Keyboard, kSysKeyboard, "PLAYER 1", &store);
    const std::vector<Binding> defaults =
        ControllerMap::Build(DeviceKind::Keyboard, kSysKeyboard, "PLAYER 1", nullptr);
    // Entry 8 is replaced one for one and entry 28, set to 0, drops out, which leaves one binding
    // fewer. PLAYER 2's entry has no effect on this list.
    EXPECT_EQ(mine.size() + 1, defaults.size());
    bool onW = false, onUp = false, escape = false;
    for (const Binding& b : mine) {
        // The entry keeps its action 13 when its key changes. The default key 0xC8, the up arrow,
        // must be gone, not merely joined by W.
        onW = onW || (b.control == MakeControl(kControlKey, 0x11) && b.action == 13);
        onUp = onUp || b.control == MakeControl(kControlKey, 0xC8);
        escape = escape || b.action == 20;
    }
    EXPECT_TRUE(onW);
    EXPECT_FALSE(onUp);
    EXPECT_FALSE(escape);
}

}  // namespace
