// Our music tool: its tunes written as Ogg Vorbis and read back through the
// game's own reader (same length, same sound within the codec's loss), the
// formats the game refuses, and the sample data it wrote for the game.
#include <gtest/gtest.h>

#include <filesystem>

#include "sound/circuit_music.h"
#include "tests/support/ogg_music.h"
#include "tests/support/temp_mounts.h"
#include "tools/music/ogg_corpus.h"

namespace music_tool_test {

std::vector<f64> Channel(const std::vector<i16>& pcm, u32 channels, u32 c) {
    std::vector<f64> out;
    for (size_t i = c; i < pcm.size(); i += channels) out.push_back(pcm[i]);
    return out;
}

TEST(MusicTool, TunesReadBackThroughTheGamesReader) {
    struct Case {
        const char* tune;
        f64 seconds;
        u32 channels;
    };
    const Case cases[] = {{"mono tune", 1.5, 1}, {"stereo tune", 2.0, 2}, {"short", 0.05, 2}};
    TempMounts mounts("music_tool");
    for (const Case& c : cases) {
        const Music::TuneShape shape{c.seconds, c.channels, 44100};
        const std::vector<i16> made = Music::MakeTune(c.tune, shape);
        ASSERT_EQ(made.size(), size_t(c.seconds * 44100) * c.channels) << c.tune;
        mounts.Put("pcdata/music/t.ogg", OggMusic::Bytes(c.tune, c.seconds, c.channels));
        u32 channels = 0;
        const std::vector<i16> read = OggMusic::DecodeAll("music|t.ogg", &channels);
        EXPECT_EQ(channels, c.channels) << c.tune;
        ASSERT_EQ(read.size(), made.size()) << c.tune;
        for (u32 ch = 0; ch < c.channels; ++ch) {
            EXPECT_GT(OggMusic::Correlation(Channel(made, c.channels, ch), Channel(read, c.channels, ch)), 0.99)
                << c.tune << " channel " << ch;
        }
    }
}

TEST(MusicTool, TheSameNameGivesTheSameFileAndAnotherNameAnotherTune) {
    EXPECT_EQ(OggMusic::Bytes("frontend", 1.0, 2), OggMusic::Bytes("frontend", 1.0, 2));
    EXPECT_NE(Music::MakeTune("frontend", {1.0, 1, 44100}), Music::MakeTune("credits", {1.0, 1, 44100}));
}

TEST(MusicTool, TheReaderRefusesWhatTheMixerCannotPlay) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* why;
    };
    const Case cases[] = {
        {"48 kHz", OggMusic::Bytes("x", 0.2, 2, 48000), "48000 Hz, not 44100"},
        {"22.05 kHz", OggMusic::Bytes("x", 0.2, 1, 22050), "22050 Hz, not 44100"},
        {"three channels", OggMusic::Bytes("x", 0.2, 3), "3 channels, not 1 or 2"},
        {"not Ogg", std::string("RIFF plain bytes of no Ogg stream"), "not an Ogg Vorbis stream"},
        {"empty", std::string(), "not an Ogg Vorbis stream"},
    };
    TempMounts mounts("music_tool_refused");
    for (const Case& c : cases) {
        mounts.Put("pcdata/music/r.ogg", c.bytes);
        std::string why;
        EXPECT_TRUE(OggMusic::DecodeAll("music|r.ogg", nullptr, &why).empty()) << c.what;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.what << ": " << why;
    }
}

// What the sample-data build wrote: every music name the game opens, each
// circuit's, and the sample soundtrack, all playable and audible.
TEST(MusicTool, TheSampleDataHoldsEveryMusicFileThePlayersOpen) {
    const std::filesystem::path root(VELKOR_BINARY_DIR);
    std::vector<std::string> paths;
    for (const Music::MusicFile& f : Music::GameMusicFiles()) paths.push_back(f.path);
    for (u32 row = 0; row < CircuitMusic::kRows; ++row) {
        const std::string path = std::string("pcdata/music/") + CircuitMusic::NameOf(row) + ".ogg";
        EXPECT_NE(std::find(paths.begin(), paths.end(), path), paths.end()) << path;
    }
    for (const char* name : {"frontend", "credits", "halvex", "pellar", "velkor", "pinball", "fishbounce",
                             "strange_symbol", "speed", "cupid1", "cupid2", "cupid3"}) {
        const std::string path = std::string("pcdata/music/") + name + ".ogg";
        EXPECT_NE(std::find(paths.begin(), paths.end(), path), paths.end()) << path;
    }
    u32 soundtrackFiles = 0;
    for (const std::string& path : paths) {
        ASSERT_TRUE(std::filesystem::exists(root / path)) << path;
        if (path.rfind("soundtracks/", 0) == 0) ++soundtrackFiles;
    }
    EXPECT_GE(soundtrackFiles, 2u);

    // Read back through the game's mounts over the build folder.
    FileSystem::SetProgramFolder((root.string() + "/").c_str());
    FileSystem::Start();
    for (const std::string& path : paths) {
        const std::string mounted =
            path.rfind("pcdata/music/", 0) == 0 ? "music|" + path.substr(13) : "soundtracks|" + path.substr(12);
        std::string why;
        u32 channels = 0;
        const std::vector<i16> pcm = OggMusic::DecodeAll(mounted.c_str(), &channels, &why);
        EXPECT_GT(pcm.size(), 44100u * channels) << mounted << ": " << why;
        i32 peak = 0;
        for (i16 s : pcm) peak = std::max(peak, std::abs(i32(s)));
        EXPECT_GT(peak, 8000) << mounted;
    }
    FileSystem::ClearMounts();
    FileSystem::SetProgramFolder(nullptr);
}

TEST(MusicTool, TheFuzzCorpusMakerWritesPlayableAndBrokenSeeds) {
    const auto corpus = Music::OggCorpus();
    ASSERT_GE(corpus.size(), 15u);
    TempMounts mounts("music_tool_corpus");
    u32 playable = 0;
    for (const auto& [name, bytes] : corpus) {
        mounts.Put("pcdata/music/c.ogg", std::string(bytes.begin(), bytes.end()));
        if (!OggMusic::DecodeAll("music|c.ogg").empty()) ++playable;
    }
    EXPECT_GE(playable, 3u);
    EXPECT_LT(playable, corpus.size());
}

}  // namespace music_tool_test
