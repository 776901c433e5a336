// Settings lines, settings files and command-line settings.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/shell/log.h"
#include "core/tweak/tweak_file.h"
#include "core/tweak/tweak_kinds.h"
#include "tests/support/temp_mounts.h"

namespace {

// The null entry ends the list. Indexes count from 0, so frontend is 1 and pinball is 5.
const char* const kModes[] = {"attract", "frontend", "game", "fish", "beast", "pinball", "cupid", nullptr};

// A fresh set of variables of every kind for each test.
class TweakFile : public ::testing::Test {
protected:
    // Members are built in this order, which is also the order a save writes them in, so moving
    // one changes the texts expected below. Saved filters on the shared "tweaktest/" prefix.
    TweakFloat speed{"tweaktest/run/speed", 1.0f, 0.01f, 10.0f};
    TweakInt step{"tweaktest/run/step", 0, 0, 10000};
    TweakEnum mode{"tweaktest/main/start_mode", 0u, kModes};
    TweakBool telnet{"tweaktest/telnet", false};
    TweakVec3 offset{"tweaktest/offset", 0.0f, 0.0f, 0.0f};
    TweakFloatArray curve{"tweaktest/curve", 20u, 0.0f, 1.0f};
    TweakString text{"tweaktest/text", 2048u, ""};
    TweakInt a{"tweaktest/a", 0, 0, 9};

    // The lines a save writes for this fixture's variables only.
    static std::string Saved(bool all) {
        // Lines without the fixture's prefix are dropped, so variables from elsewhere cannot
        // disturb a comparison. getline takes the newline off, and it is put back to compare byte
        // for byte.
        std::istringstream in(Tweak::SaveText(all));
        std::string line, out;
        while (std::getline(in, line)) {
            if (line.rfind("tweaktest/", 0) == 0) out += line + "\n";
        }
        return out;
    }

    void ClearFlags() {
        // The casts give the list one element type, without which the loop would not compile.
        // Assigning 0 drops all flags, so a later Saved(false) shows only what was marked since. A
        // variable added to the fixture belongs here too.
        for (TweakVar* var : {static_cast<TweakVar*>(&speed), static_cast<TweakVar*>(&step),
                              static_cast<TweakVar*>(&mode), static_cast<TweakVar*>(&telnet),
                              static_cast<TweakVar*>(&offset), static_cast<TweakVar*>(&curve),
                              static_cast<TweakVar*>(&text), static_cast<TweakVar*>(&a)}) {
            var->flags = 0;
        }
    }

    void Load(const std::string& file, bool modified = true) { Tweak::LoadText(file.data(), file.size(), modified); }
};

TEST_F(TweakFile, ApplyLineCases) {
    // The second argument marks the variable as modified and the third locks it. Names match in
    // any case.
    Tweak::ApplyLine("TweakTest/Run/Speed=2", false, false);
    EXPECT_EQ(speed.value, 2.0f);

    Tweak::ApplyLine("tweaktest/a tweaktest/run/step = 1", false, false);  // name ends at white space
    EXPECT_EQ(a.value, 1);
    EXPECT_EQ(step.value, 0);

    Tweak::ApplyLine("tweaktest/run/step 5", false, false);  // no "="
    EXPECT_EQ(step.value, 0);
    Tweak::ApplyLine("tweaktest/nothing = 5", false, false);  // unknown name
    Tweak::ApplyLine("= 5", false, false);
    Tweak::ApplyLine("", false, false);

    // Blanks after "=" are dropped and trailing ones kept, which is why a text with leading blanks
    // cannot be saved as it stands.
    Tweak::ApplyLine("tweaktest/text =   two words  ", false, false);
    EXPECT_STREQ(text.Get(), "two words  ");

    char line[] = "tweaktest/run/step\t=\t7";
    Tweak::ApplyLine(line, false, false);
    EXPECT_EQ(step.value, 7);
    EXPECT_FALSE(step.IsModified());
    Tweak::ApplyLine("tweaktest/run/step=8", true, false);
    EXPECT_TRUE(step.IsModified());
}

TEST_F(TweakFile, CommentsAndBlendClausesInFiles) {
    // "#" starts a comment even inside a word, so step gets 3, but "#!" starts a blend clause and
    // reaches the variable. With a factor of 0 the first blend value, 0.25, replaces the plain
    // 0.5.
    Load("tweaktest/run/speed = 2 # faster\n"
         "# tweaktest/run/step = 4\n"
         "tweaktest/run/step = 3#4\n"
         "\n"
         "tweaktest/curve = [ 0.5 ] #! tr [ 0.25 ] [ 0.75, 1 ]\n");
    EXPECT_EQ(speed.value, 2.0f);
    EXPECT_EQ(step.value, 3);
    EXPECT_EQ(curve.Text(), "[ 0.25 ]");  // factor "tr" is 0
}

TEST_F(TweakFile, LineEnds) {
    const char* files[] = {
        "tweaktest/run/step = 4\r\ntweaktest/a = 5\r\n",
        "tweaktest/run/step = 4\ntweaktest/a = 5",
        "tweaktest/run/step = 4\rtweaktest/a = 5\r",
    };
    for (const char* file : files) {
        SCOPED_TRACE(file);
        // Reset for each file, or the values from the last one would hide a load that did nothing.
        step.value = 0;
        a.value = 0;
        Load(file);
        EXPECT_EQ(step.value, 4);
        EXPECT_EQ(a.value, 5);
    }
}

TEST_F(TweakFile, OverLongLineIsCutAndContinues) {
    const std::string head = "tweaktest/run/speed=";
    // The name with "=" takes 20 bytes, then come 1002 zeros and the "2". If the line were cut one
    // byte earlier, speed would read 0 and be clamped to 0.01.
    std::string file = head + std::string(1023 - head.size() - 1, '0') + "2";  // exactly 1023 bytes
    file += "tweaktest/run/step=6\n";  // read as the next line
    // The first 1023 bytes hold the name and a number far past the range, which is clamped to 9.
    // The pieces after it have no "=" and are ignored.
    file += "tweaktest/a = " + std::string(5000, '1') + "\n";
    Load(file);
    EXPECT_EQ(speed.value, 2.0f);
    EXPECT_EQ(step.value, 6);
    EXPECT_EQ(a.value, 9);
}

TEST_F(TweakFile, CommandLineSettingWinsOverFileAndConsole) {
    // Once locked, the variable ignores later texts, and these do not mark it as modified either.
    // A setting given for one run thus stays out of a save of modified variables.
    Tweak::ApplyLine("tweaktest/telnet=1", false, true);
    Tweak::ApplyLine("tweaktest/main/start_mode=frontend", false, true);
    EXPECT_TRUE(telnet.IsLocked());
    Load("tweaktest/telnet = 0\ntweaktest/main/start_mode = game\n");
    mode.SetFromText("fish", true);  // the console
    EXPECT_TRUE(telnet.Get());
    EXPECT_EQ(mode.index, 1u);
    EXPECT_FALSE(telnet.IsModified());
    EXPECT_EQ(Saved(false), "");
}

TEST_F(TweakFile, SaveWritesModifiedInRegistrationOrder) {
    Load("tweaktest/a = 3\ntweaktest/run/speed = 0.5\n");
    Tweak::ApplyLine("tweaktest/run/step = 2", false, false);  // not marked
    EXPECT_EQ(Saved(false), "tweaktest/run/speed = 0.5\ntweaktest/a = 3\n");

    const std::string all = Saved(true);
    // One search for the whole block also proves that the lines follow each other with nothing
    // between. An empty text still leaves the blank after "=".
    EXPECT_NE(all.find("tweaktest/run/speed = 0.5\n"
                       "tweaktest/run/step = 2\n"
                       "tweaktest/main/start_mode = attract\n"
                       "tweaktest/telnet = false\n"
                       "tweaktest/offset = (0.0, 0.0, 0.0)\n"
                       "tweaktest/curve = [ ]\n"
                       "tweaktest/text = \n"
                       "tweaktest/a = 3\n"),
              std::string::npos);
}

TEST_F(TweakFile, LongValueLineIsCutToFit) {
    // Too long for a line, the text is refused; written into the variable
    // directly, its line is cut to fit.
    const std::string longText(1500, 'y');
    EXPECT_FALSE(text.Set(longText.c_str()));
    EXPECT_STREQ(text.Get(), "");
    text.current = longText.c_str();
    // The direct write marks nothing, so the flag is set by hand; without it Saved(false) would
    // leave the line out.
    text.flags |= TweakVar::kModified;
    const std::string saved = Saved(false);
    EXPECT_EQ(saved.size(), Tweak::kWrittenLineSize - 1);
    // The newline has to survive the cut, or the next setting would run on into this line.
    EXPECT_EQ(saved.back(), '\n');
    EXPECT_EQ(saved.rfind("tweaktest/text = yyy", 0), 0u);
}

TEST_F(TweakFile, SaveThenLoadRoundTripsEveryKind) {
    TempMounts mounts("tweak_round_trip");
    Load("tweaktest/run/speed = 2.75\n"
         "tweaktest/run/step = 42\n"
         "tweaktest/main/start_mode = pinball\n"
         "tweaktest/telnet = on\n"
         "tweaktest/offset = (1.5, -2, 0.125)\n"
         "tweaktest/curve = [ 0.1, 0.2, 0.3 ]\n"
         "tweaktest/text = some words\n"
         "tweaktest/a = 7\n");
    const std::string expected = Saved(false);
    ASSERT_TRUE(Tweak::SaveFile("exe|velkor.cfg", false));
    EXPECT_TRUE(std::filesystem::exists(mounts.Folder() / "velkor.cfg"));
    // The save goes through this temporary file, which must be gone once the real one stands.
    EXPECT_FALSE(std::filesystem::exists(mounts.Folder() / "velkor.cfg.tmp"));

    // Every value is moved off the saved one and the flags are cleared, so a match afterwards can
    // only come from the file. The load then marks what it sets, which Saved(false) needs.
    speed.value = 1.0f;
    step.value = 0;
    mode.index = 0;
    telnet.index = 0;
    offset.Set(0.0f, 0.0f, 0.0f);
    curve.count = 0;
    text.Set("");
    a.value = 0;
    ClearFlags();

    ASSERT_TRUE(Tweak::LoadFile("exe|velkor.cfg", true));
    EXPECT_EQ(Saved(false), expected);
    EXPECT_EQ(speed.value, 2.75f);
    EXPECT_EQ(mode.index, 5u);
    EXPECT_EQ(curve.count, 3u);
    EXPECT_STREQ(text.Get(), "some words");
}

// What a setting takes is what the file writes and what a reload reads
// back: vectors are kept finite and read whole numbers ("1e39" is one
// number), and a text the file cannot hold as it stands is refused.
TEST_F(TweakFile, EverySettingTakenReadsBackFromTheFile) {
    std::string logged;
    // The hook lambda has no captures, so it can pass as a plain function pointer; it reaches the
    // local string through this static pointer.
    static std::string* s_logged;
    s_logged = &logged;
    Log::SetLineHook([](const char* line) { *s_logged += line; });
    const std::string tooLong(600, 'z');
    struct Case {
        TweakVar* var;
        const char* value;
        const char* written;  // the saved line's value
    };
    // 1e39 is above the largest float and ends at that limit, -nan becomes 0, and 1e-50 is too
    // small for a float. The refused texts would change on reading: "x\rtweaktest/a = 5" would
    // come back as two lines, the second one setting a.
    const Case cases[] = {
        {&offset, "1 1e39 2", "(1.0, 340282346638528859811704183484516925440.0, 2.0)"},
        {&offset, "(-inf, -nan, 1e-50)", "(-340282346638528859811704183484516925440.0, 0.0, 0.0)"},
        {&offset, "(1e-3, -2.5e2, 0x10)", "(0.001, -250.0, 16.0)"},
        {&curve, "[ 1e39, -1e39, 5e-1 ]", "[ 1.0, 0.0, 0.5 ]"},
        {&text, "trailing blanks  ", "trailing blanks  "},
        {&text, "a=b\tc", "a=b\tc"},
        {&text, "cut # here", "kept"},
        {&text, "two\nlines", "kept"},
        {&text, "x\rtweaktest/a = 5", "kept"},
        {&text, "  leading", "kept"},
        {&text, tooLong.c_str(), "kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        text.Set("kept");
        // Comes after the Set, so that only this row's variable is marked and Saved(false) gives
        // one line. A refused text still marks its variable, and the "kept" rows rely on that.
        ClearFlags();
        logged.clear();
        c.var->SetFromText(c.value, true);
        const std::string first = Saved(false);
        EXPECT_EQ(first, std::string(c.var->Name()) + " = " + c.written + "\n");
        if (std::strcmp(c.written, "kept") == 0 && c.var == &text) {
            EXPECT_NE(logged.find("Settings: tweaktest/text keeps its value: the settings file cannot hold"),
                      std::string::npos)
                << logged;
        }
        // Loaded back, the file gives the same values and the same text.
        Load(first);
        EXPECT_EQ(Saved(false), first);
    }
    // logged ends with this test, so the hook that writes to it has to be removed first.
    Log::SetLineHook(nullptr);
}

// Values a settings file must carry unchanged: plain decimals that no float
// holds exactly (0.9, 0.001 * i), and floats of every size from their bits.
std::vector<f32> TweakFileFloatSamples() {
    std::vector<f32> values;
    // The array test takes exactly these first 1000, all inside curve's range, so they must stay
    // in front.
    for (int i = 0; i < 1000; ++i) values.push_back(f32(i) * 0.001f);
    for (int i = 0; i < 1000; ++i) values.push_back(f32(i) / 7.0f - 50.0f);
    std::uint32_t bits = 12345;
    while (values.size() < 4000) {
        // Unsigned arithmetic wraps at 32 bits, and the fixed start gives the same floats on each
        // run, so a failure can be repeated. Infinities and NaN are skipped and do not count
        // towards the 4000.
        bits = bits * 1664525u + 1013904223u;
        f32 v;
        std::memcpy(&v, &bits, sizeof v);
        if (std::isfinite(v)) values.push_back(v);
    }
    values.push_back(0.9f);
    values.push_back(FLT_MAX);
    values.push_back(-FLT_MAX);
    values.push_back(FLT_MIN);
    values.push_back(FLT_TRUE_MIN);
    return values;
}

TEST_F(TweakFile, FloatsSurviveSaveAndReloadUnchanged) {
    // The range spans all finite floats, so no sample is clamped.
    TweakFloat wide{"tweaktest/wide", 0.0f, -FLT_MAX, FLT_MAX};
    wide.flags |= TweakVar::kModified;
    offset.flags |= TweakVar::kModified;
    int changed = 0;
    for (f32 v : TweakFileFloatSamples()) {
        wide.value = v;
        offset.Set(v, -v, v * 0.5f);
        const std::string first = Saved(false);
        // Overwritten before the load, so that the old value cannot pass for a reloaded one.
        wide.value = 1.0f;
        offset.Set(1.0f, 1.0f, 1.0f);
        Load(first);
        // wide must match bit for bit. offset is compared with == because -v is -0.0 for a sample
        // of 0, which is written as "0.0" and comes back without its sign.
        const bool same = std::memcmp(&wide.value, &v, sizeof v) == 0 && offset.x == v && offset.y == -v &&
                          offset.z == v * 0.5f;
        // A second round writes the same text: nothing drifts.
        const std::string second = Saved(false);
        // changed counts every sample that differs, but only the first five are printed.
        if ((!same || second != first) && ++changed <= 5) ADD_FAILURE() << first << "then\n" << second;
    }
    EXPECT_EQ(changed, 0);

    wide.value = 0.9f;
    EXPECT_NE(Saved(false).find("tweaktest/wide = 0.9\n"), std::string::npos) << Saved(false);
}

// Arrays hold small values; a whole array of them fits a settings line.
TEST_F(TweakFile, FloatArraysSurviveSaveAndReloadUnchanged) {
    curve.flags |= TweakVar::kModified;
    std::vector<f32> values = TweakFileFloatSamples();
    values.resize(1000);  // 0.000 to 0.999
    for (size_t start = 0; start + 20 <= values.size(); start += 20) {
        curve.Set(values.data() + start, 20);
        const std::string first = Saved(false);
        curve.count = 0;
        Load(first);
        // Setting count to 0 leaves the old numbers in values, so the count is what shows that the
        // load filled the array, and it is checked first.
        ASSERT_EQ(curve.count, 20u) << first;
        for (u32 i = 0; i < 20; ++i) EXPECT_EQ(curve.values[i], values[start + i]) << first;
    }
}

TEST_F(TweakFile, FileFailures) {
    TempMounts mounts("tweak_failures");
    EXPECT_FALSE(Tweak::SaveFile(nullptr, true));
    EXPECT_FALSE(Tweak::LoadFile(nullptr, true));
    EXPECT_FALSE(Tweak::LoadFile("exe(noassert)|missing.cfg", true));
    EXPECT_FALSE(Tweak::SaveFile("exe(noassert)|no/such/folder/x.cfg", true));
    EXPECT_FALSE(Tweak::LoadFile("nomount(noassert)|velkor.cfg", true));

    // A failed save leaves the old file as it was.
    mounts.Put("keep.cfg", "tweaktest/a = 4\n");
    std::filesystem::create_directory(mounts.Folder() / "keep.cfg.tmp");  // blocks the temporary file
    EXPECT_FALSE(Tweak::SaveFile("exe(noassert)|keep.cfg", true));
    EXPECT_EQ(mounts.Get("keep.cfg"), "tweaktest/a = 4\n");
    // A failed save must not clear away something it did not create.
    EXPECT_TRUE(std::filesystem::is_directory(mounts.Folder() / "keep.cfg.tmp"));

    // Bare paths are the data folder's.
    mounts.Put("pcdata/params.cfg", "tweaktest/a = 6");
    ASSERT_TRUE(Tweak::LoadFile("params.cfg", false));
    EXPECT_EQ(a.value, 6);
}

TEST(TweakPaths, MountsResolveUnderTheirRoots) {
    TempMounts mounts("tweak_paths");
    const std::string program = mounts.Folder().string() + "/";
    EXPECT_EQ(Tweak::ResolvePath("exe|velkor.cfg"), program + "velkor.cfg");
    EXPECT_EQ(Tweak::ResolvePath("exe(noassert)|a/b.cfg"), program + "a/b.cfg");
    EXPECT_EQ(Tweak::ResolvePath("plain/file.cfg"), program + "pcdata/plain/file.cfg");
    EXPECT_EQ(Tweak::ResolvePath("save|x"), program + "save/x");
    // An unknown mount gives an empty path, and so does a path that climbs out of its mount's
    // folder.
    EXPECT_EQ(Tweak::ResolvePath("nomount|x"), "");
    EXPECT_EQ(Tweak::ResolvePath("exe|../outside.cfg"), "");
}

}  // namespace
