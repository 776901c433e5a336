// The scripted-play language: good lines to commands (and back through the
// canonical form), bad lines to their number and reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/script_keys.h"
#include "platform/input/script_reader.h"

namespace script_reader_test {

using namespace Plat::Input;

// A command as the table writes it: op, pad, what, x, y, steps, text.
struct Expected {
    ScriptOp op;
    // Stays 0 for commands that name no pad, the same value as pad0.
    u8 pad;
    // Its meaning depends on the op: a control for press, hold and release, a key index for the
    // key commands, 0 or 1 for the left or right stick or trigger, and 0, 1 or 2 for the left,
    // right or middle mouse button.
    int what;
    // Stick travel or mouse position. A trigger's value and the wheel's notches use x alone and
    // leave y at 0.
    i32 x, y;
    // How long the command lasts, or an await's limit. Left out, it is 1 for press and key, 600
    // for await, and 0 for stick and trigger, which then hold until changed or the script ends.
    u32 steps;
    // Quoted text with its quotes and escapes resolved. Set is the exception: it keeps the rest of
    // the line as written, quotes included.
    std::string text;
};

// Key indexes come from the key table by name, so the cases do not depend on its order.
int Key(const char* name) { return ScriptKeyByName(name); }

TEST(ScriptReader, GoodLinesGiveTheirCommands) {
    struct Case {
        std::string line;
        Expected command;
    };
    // Command, pad, control and key names are read in any case, and confirm and cancel come out as
    // the A and B controls. A # inside quotes belongs to the text, while one outside starts a
    // comment. Tabs and a carriage return around a line are dropped.
    const Case cases[] = {
        {"wait 30", {ScriptOp::Wait, 0, 0, 0, 0, 30, ""}},
        {"press pad0 confirm", {ScriptOp::Press, 0, kScriptA, 0, 0, 1, ""}},
        {"PRESS Pad2 Cancel 12", {ScriptOp::Press, 2, kScriptB, 0, 0, 12, ""}},
        {"hold pad1 dpleft", {ScriptOp::Hold, 1, kScriptDpadLeft, 0, 0, 0, ""}},
        {"release pad3 rightshoulder", {ScriptOp::Release, 3, kScriptRightShoulder, 0, 0, 0, ""}},
        {"hold pad0 accelerate", {ScriptOp::Hold, 0, kScriptAccelerate, 0, 0, 0, ""}},
        {"press pad0 up 4", {ScriptOp::Press, 0, kScriptUp, 0, 0, 4, ""}},
        {"stick pad0 left -127 127", {ScriptOp::Stick, 0, 0, -127, 127, 0, ""}},
        {"stick pad1 right +5 -6 7", {ScriptOp::Stick, 1, 1, 5, -6, 7, ""}},
        {"trigger pad0 right 255 3", {ScriptOp::Trigger, 0, 1, 255, 0, 3, ""}},
        {"trigger pad0 left 0", {ScriptOp::Trigger, 0, 0, 0, 0, 0, ""}},
        {"key return", {ScriptOp::Key, 0, Key("return"), 0, 0, 1, ""}},
        {"key kp7 9", {ScriptOp::Key, 0, Key("kp7"), 0, 0, 9, ""}},
        {"keydown LSHIFT", {ScriptOp::KeyDown, 0, Key("lshift"), 0, 0, 0, ""}},
        {"keyup z", {ScriptOp::KeyUp, 0, Key("z"), 0, 0, 0, ""}},
        {"type \"Rider \xC3\xA9\"", {ScriptOp::Type, 0, 0, 0, 0, 0, "Rider \xC3\xA9"}},
        {"type \"say \\\"hi\\\" \\\\ #1\\n\"", {ScriptOp::Type, 0, 0, 0, 0, 0, "say \"hi\" \\ #1\n"}},
        {"type \"\"", {ScriptOp::Type, 0, 0, 0, 0, 0, ""}},
        {"mouse 320 240", {ScriptOp::Mouse, 0, 0, 320, 240, 0, ""}},
        {"mousedown right", {ScriptOp::MouseDown, 0, 1, 0, 0, 0, ""}},
        {"mouseup middle", {ScriptOp::MouseUp, 0, 2, 0, 0, 0, ""}},
        {"click left", {ScriptOp::Click, 0, 0, 0, 0, 0, ""}},
        {"wheel -3", {ScriptOp::Wheel, 0, 0, -3, 0, 0, ""}},
        {"connect pad3", {ScriptOp::Connect, 3, 0, 0, 0, 0, ""}},
        {"disconnect pad1", {ScriptOp::Disconnect, 1, 0, 0, 0, 0, ""}},
        {"grab shots/first", {ScriptOp::Grab, 0, 0, 0, 0, 0, "shots/first"}},
        {"grab \"two words.png\"", {ScriptOp::Grab, 0, 0, 0, 0, 0, "two words.png"}},
        {"set run/speed = 2", {ScriptOp::Set, 0, 0, 0, 0, 0, "run/speed = 2"}},
        {"set name=\"a # b\"  # the comment goes", {ScriptOp::Set, 0, 0, 0, 0, 0, "name=\"a # b\""}},
        {"log \"\"", {ScriptOp::Log, 0, 0, 0, 0, 0, ""}},
        {"await \"Set vmode\"", {ScriptOp::Await, 0, 0, 0, 0, 600, "Set vmode"}},
        {"await \"ready\" 10", {ScriptOp::Await, 0, 0, 0, 0, 10, "ready"}},
        {"  quit   # at last", {ScriptOp::Quit, 0, 0, 0, 0, 0, ""}},
        {"\twait 1000000\r", {ScriptOp::Wait, 0, 0, 0, 0, 1000000, ""}},
    };
    for (const Case& c : cases) {
        std::vector<ScriptCommand> read;
        ScriptError error;
        ASSERT_TRUE(ReadScript("# a comment\n\n" + c.line + "\n", &read, &error)) << c.line << ": " << error.reason;
        ASSERT_EQ(read.size(), 1u) << c.line;
        const ScriptCommand& r = read[0];
        const Expected& e = c.command;
        EXPECT_EQ(r.line, 3u) << c.line;
        EXPECT_EQ(r.op, e.op) << c.line;
        EXPECT_EQ(r.pad, e.pad) << c.line;
        // Cast to int to match the table, where key indexes and control constants share one field.
        EXPECT_EQ(int(r.what), e.what) << c.line;
        EXPECT_EQ(r.x, e.x) << c.line;
        EXPECT_EQ(r.y, e.y) << c.line;
        EXPECT_EQ(r.steps, e.steps) << c.line;
        EXPECT_EQ(r.text, e.text) << c.line;
        // The canonical form reads back to the same command.
        std::vector<ScriptCommand> again;
        const std::string written = WriteScriptCommand(r);
        ASSERT_TRUE(ReadScript(written, &again, &error)) << written << ": " << error.reason;
        ASSERT_EQ(again.size(), 1u) << written;
        EXPECT_TRUE(SameScriptEvents(r, again[0])) << c.line << " -> " << written;
    }
}

TEST(ScriptReader, TheSourceIsTheLineWithoutCommentOrOuterBlanks) {
    std::vector<ScriptCommand> read;
    ScriptError error;
    ASSERT_TRUE(ReadScript("  press   pad0 a 3   # held\n", &read, &error));
    // The source keeps the blanks between words as typed; only the canonical form below narrows
    // them to one.
    EXPECT_EQ(read[0].source, "press   pad0 a 3");
    EXPECT_EQ(WriteScriptCommand(read[0]), "press pad0 a 3");
}

TEST(ScriptReader, BadLinesGiveTheirNumberAndReason) {
    struct Case {
        std::string script;
        // Counted from 1, and it names the line at fault even when good lines come before it.
        u32 line;
        std::string reason;
    };
    // Five bytes up to the opening quote, 996 of text and the closing quote make 1002, just over
    // the limit.
    const std::string longLine = "log \"" + std::string(996, 'x') + "\"";
    // A number too big for 64 bits is still reported as out of range, with its digits as written,
    // and not as something other than a number. The last script is built with an explicit length
    // of 16, since a string made from the bare literal would stop at the zero byte it is there to
    // test.
    const Case cases[] = {
        {"jump 3", 1, "unknown command 'jump'"},
        {"wait 1\nwait 2\npress pad4 a", 3, "unknown pad 'pad4' (pad0..pad3)"},
        {"press pad0 fire", 1, "unknown control 'fire'"},
        {"key enter", 1, "unknown key 'enter'"},
        {"keydown", 1, "missing KEY"},
        {"stick pad0 middle 1 2", 1, "unknown stick 'middle' (left or right)"},
        {"stick pad0 left 128 0", 1, "X out of range (-127..127): 128"},
        {"stick pad0 left 0 -128", 1, "Y out of range (-127..127): -128"},
        {"trigger pad0 left 256", 1, "V out of range (0..255): 256"},
        {"trigger pad0 left -1", 1, "V out of range (0..255): -1"},
        {"wait 0", 1, "N out of range (1..1000000): 0"},
        {"wait 1000001", 1, "N out of range (1..1000000): 1000001"},
        {"wait 99999999999999999999", 1, "N out of range (1..1000000): 99999999999999999999"},
        {"wait", 1, "missing N"},
        {"wait ten", 1, "expected a number for N, got 'ten'"},
        {"wait 1 2", 1, "unexpected '2'"},
        {"press pad0 a 0", 1, "N out of range (1..1000000): 0"},
        {"mouse 10 -1", 1, "Y out of range (0..32767): -1"},
        {"wheel 101", 1, "N out of range (-100..100): 101"},
        {"click up", 1, "unknown mouse button 'up' (left, right or middle)"},
        {"type \"open", 1, "open quote"},
        {"type \"ends in a backslash\\", 1, "open quote"},
        {"type \"tab\\t\"", 1, "unknown escape '\\t'"},
        {"type Rider", 1, "expected a quoted text, got 'Rider'"},
        {"await \"\"", 1, "empty text"},
        {"await \"x\" 0", 1, "N out of range (1..1000000): 0"},
        {"grab \"\"", 1, "empty name"},
        {"grab a\"b\"", 1, "quote inside a name"},
        {"set", 1, "set needs PATH=VALUE"},
        {"set run/speed", 1, "set needs PATH=VALUE"},
        {"set =2", 1, "set needs PATH=VALUE"},
        {"quit now", 1, "unexpected 'now'"},
        {"wait 1\n" + longLine, 2, "line longer than 1000 bytes"},
        {"log \"a\x01\"", 1, "control character in line"},
        {"log \"\xC3\"", 1, "line is not UTF-8"},
        {"log \"\xC0\xAF\"", 1, "line is not UTF-8"},      // overlong
        {"log \"\xED\xA0\x80\"", 1, "line is not UTF-8"},  // a surrogate
        {std::string("wait 1\nlog \"a\0b\"", 16), 2, "control character in line"},
    };
    for (const Case& c : cases) {
        // Starts with one command in it, so that a failed read which cleared the list or added to
        // it would show in the size check below. In the pad4 case two good waits come before the
        // bad line, and they must not reach the caller either.
        std::vector<ScriptCommand> read = {ScriptCommand()};
        ScriptError error;
        EXPECT_FALSE(ReadScript(c.script, &read, &error)) << c.script;
        EXPECT_EQ(error.line, c.line) << c.script;
        EXPECT_EQ(error.reason, c.reason) << c.script;
        EXPECT_EQ(read.size(), 1u) << "an unreadable script leaves the caller's commands";
    }
    // A line of exactly 1,000 bytes still reads.
    std::vector<ScriptCommand> read;
    ScriptError error;
    // 5 + 994 + 1 = 1000 bytes, the longest line allowed. It also has no line end, which the last
    // line of a script may lack.
    EXPECT_TRUE(ReadScript("log \"" + std::string(994, 'x') + "\"", &read, &error)) << error.reason;
}

TEST(ScriptReader, AFileThatCannotBeReadSaysWhy) {
    std::vector<ScriptCommand> read;
    ScriptError error;
    EXPECT_FALSE(ReadScriptFile("/nonexistent/velkor/script.txt", &read, &error));
    EXPECT_EQ(error.line, 0u);
    EXPECT_EQ(error.reason, "No such file or directory");
}

TEST(ScriptReader, EveryKeyNameReadsAndWritesBack) {
    for (int k = 0; k < ScriptKeyCount(); ++k) {
        // Going from index to name and back also proves the names unique: with two keys of one
        // name, the lookup could return only one of the indexes and the other would fail.
        EXPECT_EQ(ScriptKeyByName(ScriptKeyName(k)), k);
        // Both codes go into the window messages for a key, so an entry with either left at 0 is
        // treated as incomplete.
        EXPECT_NE(ScriptKeyCodes(k).virtualKey, 0) << ScriptKeyName(k);
        EXPECT_NE(ScriptKeyCodes(k).scanCode, 0) << ScriptKeyName(k);
    }
}

}  // namespace script_reader_test
