// Our wave-bank tool: recipes and their mistakes, what the synthesis makes,
// WAV files in and out, the banks it writes, and the sample data's banks,
// which must hold every sample number, audible and with room for the mix.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/audio/wav_writer.h"
#include "sound/sample_table.h"
#include "sound/wave_bank_format.h"
#include "tools/xwb/bank_writer.h"
#include "tools/xwb/recipe.h"
#include "tools/xwb/synth.h"
#include "tools/xwb/wav_file.h"

namespace xwb_test {

// An unopenable file gives an empty string, not an error, so callers must check the size or parse
// the result before reading through it. Binary mode keeps the bytes as stored, which the offsets
// used in these tests depend on.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The tag keeps the tests of one process apart and the process id keeps parallel runs apart. The
// caller removes the folder at its end; a failed ASSERT returns before that and leaves the files
// behind.
std::filesystem::path TempFolder(const char* tag) {
    const auto folder = std::filesystem::temp_directory_path() / ("velkor_xwb_" + std::string(tag) + "_" +
                                                                  std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

// A function that returns a value can't use ASSERT, so a failed parse is recorded and the code
// goes on. That is why an empty bank gives a default recipe here and samples[0] is not touched.
Xwb::SampleRecipe OneSample(const std::string& text) {
    Xwb::BankRecipe bank;
    std::string error;
    EXPECT_TRUE(Xwb::ParseRecipe(text, &bank, &error)) << error;
    return bank.samples.empty() ? Xwb::SampleRecipe() : bank.samples[0];
}

// Runs recipe text through the parser and the synthesiser. A stereo sample comes back interleaved,
// left then right, so its length is twice its frame count.
std::vector<i16> Synth(const std::string& text) {
    std::vector<i16> pcm;
    std::string error;
    EXPECT_TRUE(Xwb::Synthesise(OneSample(text), "", &pcm, &error)) << error;
    return pcm;
}

TEST(XwbRecipe, ReadsSamplesAndTheirLayers) {
    Xwb::BankRecipe bank;
    std::string error;
    ASSERT_TRUE(Xwb::ParseRecipe("bank demo  # the name\n"
                                 "sample A 0.5 rate 44100 stereo loop\n"
                                 "tone saw 110 to 220 gain 0.5 pan -1 at 0.1 for 0.2\n"
                                 "noise lowpass 900\n"
                                 "envelope 0.01 0.1 0.5 0.2\n"
                                 "tremolo 5 0.25\n"
                                 "\n"
                                 "sample B 1\n"
                                 "wav sounds/b.wav gain 2 at 0.5\n",
                                 &bank, &error))
        << error;
    EXPECT_EQ(bank.name, "demo");
    ASSERT_EQ(bank.samples.size(), 2u);
    const Xwb::SampleRecipe& a = bank.samples[0];
    EXPECT_EQ(a.name, "A");
    EXPECT_EQ(a.rate, 44100u);
    EXPECT_TRUE(a.stereo);
    EXPECT_TRUE(a.loop);
    // Four lines follow sample A but only tone and noise count as layers; envelope and tremolo are
    // settings of the sample as a whole.
    ASSERT_EQ(a.layers.size(), 2u);
    EXPECT_EQ(a.layers[0].wave, Xwb::Wave::Saw);
    EXPECT_EQ(a.layers[0].frequencyEnd, 220.0);
    EXPECT_EQ(a.layers[0].pan, -1.0);
    EXPECT_EQ(a.layers[0].duration, 0.2);
    EXPECT_EQ(a.layers[1].kind, Xwb::Layer::Kind::Noise);
    EXPECT_EQ(a.layers[1].lowpass, 900.0);
    EXPECT_TRUE(a.envelope.set);
    EXPECT_EQ(a.tremoloDepth, 0.25);
    // B names no rate, so this is the default. It also shows that A's 44100 does not carry over to
    // the next sample.
    EXPECT_EQ(bank.samples[1].rate, 22050u);
    EXPECT_EQ(bank.samples[1].layers[0].file, "sounds/b.wav");
}

TEST(XwbRecipe, MistakesNameTheirLine) {
    // The messages are compared word for word, so rewording one in the parser means changing it
    // here. Lines count from 1, and the empty recipe has no line to name. A rate of 22050.5 lies
    // within the range yet gets the range message: a rate must be whole. The word 'to' belongs to
    // tones and is refused for noise.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "the recipe has no samples"},
        {"tone sine 440\n", "line 1: 'tone' before the first sample"},
        {"sample A\n", "line 1: missing length"},
        {"sample A 0\n", "line 1: length outside 0..60 seconds"},
        {"sample A 1 rate 22050.5\n", "line 1: rate outside 1000..192000 Hz"},
        {"sample A 1 rate 999\n", "line 1: rate outside 1000..192000 Hz"},
        {"sample A 1 mono\n", "line 1: unknown option 'mono'"},
        {"sample A 1\ntone hum 40\n", "line 2: unknown wave 'hum'"},
        {"sample A 1\ntone sine -5\n", "line 2: frequency must be positive"},
        {"sample A 1\ntone sine 5x\n", "line 2: bad frequency '5x'"},
        {"sample A 1\ntone sine 5 pan 2\n", "line 2: pan outside -1..1"},
        {"sample A 1\nnoise to 40\n", "line 2: unknown option 'to'"},
        {"sample A 1\nnoise for 0\n", "line 2: duration must be positive"},
        {"sample A 1\nwav\n", "line 2: missing file"},
        {"sample A 1\nenvelope 0 0 2 0\n", "line 2: envelope times must not be negative and the sustain level lies in 0..1"},
        {"sample A 1\ntremolo 5\n", "line 2: missing depth"},
        {"sample A 1\ntremolo 5 0.5 0.5\n", "line 2: unexpected '0.5'"},
        {"sample A 1\nchorus\n", "line 2: unknown directive 'chorus'"},
        {"bank\n", "line 1: missing bank name"},
    };
    for (const auto& c : cases) {
        // A fresh bank and message for each case, so that nothing left by the one before can make
        // it pass.
        Xwb::BankRecipe bank;
        std::string error;
        EXPECT_FALSE(Xwb::ParseRecipe(c.text, &bank, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(XwbSynth, TonesNoiseEnvelopesAndLoopsComeOutAsAsked) {
    // A 441 Hz sine over a second crosses zero upwards 441 times.
    const std::vector<i16> sine = Synth("sample S 1 rate 44100\ntone sine 441 gain 0.5\n");
    ASSERT_EQ(sine.size(), 44100u);
    int rises = 0;
    // Counts steps from below zero to zero or above. A cycle cut off by either end of the buffer
    // may not show its rise, hence the tolerance of one.
    for (size_t i = 1; i < sine.size(); ++i) rises += sine[i - 1] < 0 && sine[i] >= 0;
    EXPECT_NEAR(rises, 441, 1);
    // At 44100 Hz a 441 Hz cycle takes 100 frames, so some frame lies close to the crest. Half of
    // 32767 is 16383.5, and the tolerance allows for rounding either way.
    EXPECT_NEAR(*std::max_element(sine.begin(), sine.end()), 16384, 2);
    // The same recipe makes the same bytes, noise included.
    const char* noisy = "sample N 0.2\nnoise gain 0.7 lowpass 2000\ntone square 80 to 160\n";
    // Each call parses and synthesises anew, so noise that carried its state from one call to the
    // next would fail here.
    EXPECT_EQ(Synth(noisy), Synth(noisy));
    // Full scale is a limit, not a wrap.
    const std::vector<i16> loud = Synth("sample L 0.1\ntone square 50 gain 4\n");
    EXPECT_EQ(*std::max_element(loud.begin(), loud.end()), 32767);
    // The limit is the same on both sides: -32767, not the -32768 that an i16 could hold.
    EXPECT_EQ(*std::min_element(loud.begin(), loud.end()), -32767);
    // An envelope starts from silence and a decay to 0 ends in it.
    const std::vector<i16> hit = Synth("sample H 0.3\nnoise\nenvelope 0.01 0.2 0 0\n");
    EXPECT_EQ(hit.front(), 0);
    // Attack and decay take 0.01 + 0.2 = 0.21 s of the 0.3 s, and the sustain level is 0, so the
    // last frame lies well inside the silent part.
    EXPECT_EQ(hit.back(), 0);
    // A loop's end runs into its start as the next frame would.
    const std::vector<i16> loop = Synth("sample O 0.5 loop\ntone sine 100 gain 0.5\nnoise gain 0.2 lowpass 300\n");
    // The last frame is followed by the first when the loop plays, so the two may differ by no
    // more than one frame's step. The sine moves at most 16384 * 2 * pi * 100 / 22050, about 467,
    // per frame; the rest of the 1200 is room for the noise.
    EXPECT_LT(std::abs(loop.back() - loop.front()), 1200);
    // Stereo: pan puts a layer in one channel.
    const std::vector<i16> left = Synth("sample P 0.1 stereo\ntone sine 300 pan -1\n");
    i32 right = 0;
    // Odd indexes are the right channel of the interleaved frames.
    for (size_t i = 1; i < left.size(); i += 2) right = std::max(right, std::abs(i32(left[i])));
    EXPECT_EQ(right, 0);
}

TEST(XwbWav, ReadsPcmFilesAndRefusesDamagedOnes) {
    const auto folder = TempFolder("wav");
    Plat::Audio::Format f;
    f.channels = 1;
    f.bits = 8;
    f.rate = 11025;
    f.blockAlign = 1;
    // The rate times the block size: 11025 frames of one byte each.
    f.bytesPerSecond = 11025;
    {
        // The inner block ends the writer's life before the file is read back; there is no
        // explicit close, so the reading below relies on its destructor.
        Plat::Audio::WavWriter w;
        ASSERT_TRUE(w.Open((folder / "in.wav").string(), f));
        const u8 bytes[4] = {0x80, 0xFF, 0x00, 0x40};
        w.Write(bytes, 4);
    }
    const std::string good = ReadBytes((folder / "in.wav").string());
    Xwb::WavData wav;
    std::string error;
    ASSERT_TRUE(Xwb::ParseWav(reinterpret_cast<const u8*>(good.data()), good.size(), &wav, &error)) << error;
    EXPECT_EQ(wav.rate, 11025u);
    EXPECT_EQ(wav.channels, 1u);
    // 8-bit PCM is unsigned around 0x80, so each byte becomes (byte - 128) * 256: 0xFF gives 127 *
    // 256 = 32512 and 0x40 gives -64 * 256 = -16384.
    EXPECT_EQ(wav.samples, (std::vector<i16>{0, 127 * 256, -128 * 256, -64 * 256}));

    // Overwrites as many bytes as it is given, so everything behind them keeps its offset. Texts
    // with zero bytes need their length spelled out, or the string would end at the first zero.
    const auto broken = [&](size_t at, const std::string& with) {
        std::string b = good;
        b.replace(at, with.size(), with);
        return b;
    };
    // The offsets follow the RIFF layout: the format chunk's size at 16, its format tag at 20, the
    // channel count at 22, and the data chunk from 36, which is why a cut there leaves a whole
    // format chunk and nothing after it.
    const struct {
        const char* what;
        std::string bytes;
        const char* error;
    } cases[] = {
        {"not RIFF", broken(0, "RIFX"), "not a RIFF WAVE file"},
        {"too short", good.substr(0, 8), "not a RIFF WAVE file"},
        {"a chunk past the end", broken(16, std::string("\xFF\xFF\x00\x00", 4)), "a chunk runs past the end of the file"},
        {"not PCM", broken(20, std::string("\x03\x00", 2)), "only 8- or 16-bit PCM, mono or stereo, is read"},
        {"three channels", broken(22, std::string("\x03\x00", 2)), "only 8- or 16-bit PCM, mono or stereo, is read"},
        {"no data chunk", good.substr(0, 36), "no data chunk"},
        {"format chunk too short", broken(16, std::string("\x08\x00\x00\x00", 4)), "format chunk too short"},
    };
    for (const auto& c : cases) {
        // The message string is shared by all cases, so each refusal must replace the text left by
        // the one before.
        EXPECT_FALSE(Xwb::ParseWav(reinterpret_cast<const u8*>(c.bytes.data()), c.bytes.size(), &wav, &error))
            << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }

    // A recipe takes the file as a layer, resampled to the sample's rate.
    std::ofstream((folder / "r.txt").string()) << "bank w\nsample W 0.0003628 rate 22050\nwav in.wav\n";
    ASSERT_TRUE(Xwb::MakeBankFile((folder / "r.txt").string(), (folder / "w.xwb").string(), &error)) << error;
    const std::string bank = ReadBytes((folder / "w.xwb").string());
    // One sample means one table entry, so the wave data starts right behind it.
    const u8* data = reinterpret_cast<const u8*>(bank.data()) + WaveBank::kHeaderBytes + WaveBank::kEntryBytes;
    // Puts together the little-endian 16-bit value of frame i; the sample is mono, so a frame is
    // two bytes.
    const auto at = [&](int i) { return i16(u16(data[2 * i] | data[2 * i + 1] << 8)); };
    EXPECT_EQ(at(0), 0);
    EXPECT_EQ(at(1), 0);  // 22050 frames from 11025: each source frame twice
    // Reading divides by 32768 and writing multiplies by 32767, so 32512 comes out as 32511.
    EXPECT_EQ(at(2), i16(std::lround(127.0 * 256 / 32768 * 32767)));
    std::filesystem::remove_all(folder);
}

TEST(XwbBank, TheToolWritesHeaderEntriesAndData) {
    const auto folder = TempFolder("bank");
    std::ofstream((folder / "r.txt").string()) << "bank mybank\nsample A 0.01\ntone sine 400\n"
                                                  "sample B 0.02 rate 44100 stereo\nnoise\n";
    const std::string tool = std::string(VELKOR_BINARY_DIR) + "/velkor_xwb";
    // The folder "sub" does not exist yet: the tool has to create it.
    const std::string out = (folder / "sub" / "out.xwb").string();
    ASSERT_EQ(std::system((tool + " " + (folder / "r.txt").string() + " " + out).c_str()), 0);
    const std::string bank = ReadBytes(out);
    const u8* b = reinterpret_cast<const u8*>(bank.data());
    // Must hold before the entries are read through raw pointers: a header of 80 bytes and two
    // entries of 20.
    ASSERT_GE(bank.size(), 80u + 40u);
    EXPECT_EQ(bank.substr(0, 4), "VKWB");
    EXPECT_EQ(b[12], 2);
    EXPECT_EQ(std::string(bank.c_str() + WaveBank::kNameOffset), "mybank");
    // The checks return null when they find nothing wrong, otherwise the complaint.
    EXPECT_EQ(WaveBank::CheckTable(2, bank.size()), nullptr);
    const SampleRecord a = WaveBank::ReadEntry(b + 80);
    const SampleRecord s = WaveBank::ReadEntry(b + 100);
    EXPECT_EQ(a.Rate(), 22050u);
    EXPECT_FALSE(a.Stereo());
    // 0.01 s at 22050 Hz is 220.5 frames, which becomes 221.
    EXPECT_EQ(a.Frames(), 221u);
    EXPECT_EQ(s.Rate(), 44100u);
    EXPECT_TRUE(s.Stereo());
    // Offsets count from the start of the wave data, not of the file, so the second sample starts
    // where the first one's bytes end.
    EXPECT_EQ(s.offset, a.bytes);
    EXPECT_EQ(s.Frames(), 882u);
    EXPECT_EQ(bank.size(), 120u + a.bytes + s.bytes);
    const u64 wave = bank.size() - 120;
    EXPECT_EQ(WaveBank::CheckEntry(a, wave), nullptr);
    EXPECT_EQ(WaveBank::CheckEntry(s, wave), nullptr);
    // A bad recipe: a message and no file.
    std::ofstream((folder / "bad.txt").string()) << "sample A 1\ntone\n";
    EXPECT_NE(std::system((tool + " " + (folder / "bad.txt").string() + " " + (folder / "bad.xwb").string() +
                           " 2>/dev/null").c_str()),
              0);
    EXPECT_FALSE(std::filesystem::exists(folder / "bad.xwb"));
    // More samples than sample numbers would not load: refused.
    std::vector<Xwb::BankSample> many(90, Xwb::BankSample{22050, false, {1, 2}});
    std::vector<u8> bytes;
    std::string error;
    EXPECT_FALSE(Xwb::BuildBank("many", many, &bytes, &error));
    std::filesystem::remove_all(folder);
}

TEST(XwbSampleData, EveryBankTheGameLoadsHoldsEverySampleNumberAudibly) {
    const struct {
        const char* file;
        u32 first;
        u32 count;
    } banks[] = {
        {"samples_velkor", 0, 68}, {"samples_fish", 68, 4},    {"samples_speed", 72, 5},
        {"samples_cupid", 77, 9},  {"samples_pinball", 86, 3},
    };
    // The first number not yet covered. Each bank must start exactly there, so a gap or an overlap
    // shows at the bank that causes it: 68, 72, 77, 86 and at last 89.
    u32 next = 0;
    for (const auto& bank : banks) {
        EXPECT_EQ(bank.first, next) << bank.file;
        next = bank.first + bank.count;
        const std::string bytes = ReadBytes(std::string(VELKOR_BINARY_DIR) + "/pcdata/sounds/" + bank.file + ".xwb");
        // Also catches a missing file, which reads as empty, before the header is touched.
        ASSERT_GE(bytes.size(), WaveBank::kHeaderBytes) << bank.file;
        const u8* b = reinterpret_cast<const u8*>(bytes.data());
        const u32 count = u32(b[12]) | u32(b[13]) << 8 | u32(b[14]) << 16 | u32(b[15]) << 24;
        ASSERT_EQ(count, bank.count) << bank.file;
        // Has to come before the subtraction below, which is unsigned and would wrap to a huge
        // size if the table were longer than the file.
        ASSERT_EQ(WaveBank::CheckTable(count, bytes.size()), nullptr) << bank.file;
        const u64 waveBytes = bytes.size() - WaveBank::kHeaderBytes - WaveBank::kEntryBytes * count;
        const u8* wave = b + WaveBank::kHeaderBytes + WaveBank::kEntryBytes * count;
        for (u32 i = 0; i < count; ++i) {
            const SampleRecord r = WaveBank::ReadEntry(b + WaveBank::kHeaderBytes + WaveBank::kEntryBytes * i);
            // An ASSERT, because the loop below reads the wave data through this entry's offset
            // and length without further checks.
            ASSERT_EQ(WaveBank::CheckEntry(r, waveBytes), nullptr) << Sound::NameOf(bank.first + i);
            i32 peak = 0;
            // Goes over 16-bit values, not frames, so a stereo sample's peak is the louder of its
            // two channels.
            for (u32 k = 0; k < r.bytes / 2; ++k) {
                const i16 v = i16(u16(wave[r.offset + 2 * k] | wave[r.offset + 2 * k + 1] << 8));
                peak = std::max(peak, std::abs(i32(v)));
            }
            EXPECT_GT(peak, 3000) << Sound::NameOf(bank.first + i);
            // No sample takes more than 0.7 of full scale (and none is
            // limited there): the mixer adds cues, ambience, engines and
            // music, and each leaves room for the others.
            EXPECT_LE(peak, 22937) << Sound::NameOf(bank.first + i);
            // A fiftieth of the rate is 20 ms of frames: 441 at 22050 Hz.
            EXPECT_GE(r.Frames(), r.Rate() / 50) << Sound::NameOf(bank.first + i);  // at least 20 ms
        }
    }
    EXPECT_EQ(next, 89u);
}

}  // namespace xwb_test
