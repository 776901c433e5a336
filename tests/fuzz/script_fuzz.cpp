// Fuzz target of the scripted-play reader: any bytes are read as a script.
// One that does not read names a line of the text and a reason, and leaves
// the caller's commands alone; one that reads is written back in the
// canonical form, which reads to the same commands and writes itself again
// unchanged.
//
// Input: the script's bytes. Build as a libFuzzer target with
// -DVELKOR_FUZZ_SCRIPT; the tests below replay the corpus
// tests/fuzz/corpus/script/.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/input/script_reader.h"
#include "tests/support/fuzz_corpus.h"

namespace ScriptFuzz {

using namespace Plat::Input;

// What went wrong with the input's outcome, or empty.
std::string Run(const u8* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<ScriptCommand> commands(1);
    ScriptError error;
    if (!ReadScript(text, &commands, &error)) {
        if (commands.size() != 1) return "a refused script changed the caller's commands";
        if (error.reason.empty()) return "a refused script without a reason";
        size_t lines = 1;
        for (char c : text) lines += c == '\n';
        if (error.line < 1 || error.line > lines) return "the error names a line the text does not have";
        return "";
    }
    u32 last = 0;
    for (const ScriptCommand& c : commands) {
        if (c.line <= last) return "commands out of line order";
        last = c.line;
        if (c.pad >= kScriptPads) return "a pad out of range";
        if (c.steps > kScriptStepsMax) return "a step count out of range";
    }
    const std::string canonical = WriteScript(commands);
    std::vector<ScriptCommand> again;
    if (!ReadScript(canonical, &again, &error)) {
        return "the canonical form does not read (line " + std::to_string(error.line) + ": " + error.reason +
               "):\n" + canonical;
    }
    if (again.size() != commands.size()) return "the canonical form reads to another number of commands";
    for (size_t i = 0; i < again.size(); ++i) {
        if (!SameScriptEvents(again[i], commands[i])) {
            return "the canonical form plays otherwise: " + WriteScriptCommand(commands[i]) + " / " +
                   WriteScriptCommand(again[i]);
        }
    }
    if (WriteScript(again) != canonical) return "the canonical form is not written the same twice";
    return "";
}

// The seeds: a script of every command as people write it, the canonical
// form of it, and scripts that break off or go wrong in the ways the reader
// names.
std::map<std::string, std::vector<u8>> Seeds() {
    const std::string everything =
        "# every command\r\n"
        "hold pad0 confirm\nwait 20\nrelease pad0 CONFIRM\npress pad1 dpup 3\nstick pad2 right -5 +127 9\n"
        "trigger pad3 left 128\nkeydown lshift\nkey a 2\nkeyup lshift\n  type \"Rider \\\"\xC3\xA9\\\" \\\\\\n\"\n"
        "mouse 10 20\nmousedown right\nmouseup right\nclick middle\nwheel -3\nconnect pad1\ndisconnect pad1\n"
        "grab shots/one\ngrab \"two # words\"\nset run/speed = 2 # faster\nlog \"\"\nawait \"Set vmode\" 90\nquit\n";
    std::map<std::string, std::vector<u8>> seeds;
    seeds["every_command"] = TestSupport::FuzzBytes(everything);
    std::vector<ScriptCommand> commands;
    ScriptError error;
    if (ReadScript(everything, &commands, &error)) seeds["canonical"] = TestSupport::FuzzBytes(WriteScript(commands));
    seeds["keys_and_controls"] = TestSupport::FuzzBytes(
        "key return\nkey kp0 5\nkeydown ralt\nkey f12\nkeyup ralt\npress pad0 accelerate 60\nhold pad0 brake\n"
        "press pad0 up\npress pad0 leftshoulder\nhold pad3 guide\n");
    seeds["open_quote"] = TestSupport::FuzzBytes("wait 1\ntype \"no end\n");
    seeds["out_of_range"] = TestSupport::FuzzBytes("stick pad0 left 128 0\n");
    seeds["long_line"] = TestSupport::FuzzBytes("log \"" + std::string(1200, 'y') + "\"\n");
    seeds["not_utf8"] = TestSupport::FuzzBytes("log \"\xFF\xFE\"\n");
    return seeds;
}

}  // namespace ScriptFuzz

#ifdef VELKOR_FUZZ_SCRIPT
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    TestSupport::FuzzAbortOn(ScriptFuzz::Run(data, size));
    return 0;
}
#endif

namespace {

TEST(ScriptFuzz, ReplaysTheCorpus) {
    int replayed = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("script")) {
        EXPECT_EQ(ScriptFuzz::Run(bytes.data(), bytes.size()), "") << name;
        ++replayed;
    }
    EXPECT_GE(replayed, 7);
}

TEST(ScriptFuzz, TheCorpusHoldsTheSeeds) { TestSupport::ExpectCorpusHoldsSeeds("script", ScriptFuzz::Seeds()); }

}  // namespace
