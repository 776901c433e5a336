// Our music tool: its tunes written as Ogg Vorbis and read back through the
// game's own reader (same length, same sound within the codec's loss), the
// formats the game refuses, the sample data it wrote for the game, and the
// lint of the game's pieces (long enough, never repeating within a minute).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "sound/circuit_music.h"
#include "tests/support/ogg_music.h"
#include "tests/support/temp_mounts.h"
#include "tools/music/compose.h"
#include "tools/music/music_files.h"
#include "tools/music/music_lint.h"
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

    // Read back through the game's mounts over the build folder; under the
    // sanitizers, whose reader runs several times slower, the first 40 s of
    // each (the same reads, and the pieces' first verse and chorus).
#if defined(__SANITIZE_ADDRESS__)
    const f64 kSeconds = 40.0;
#else
    const f64 kSeconds = 0.0;
#endif
    FileSystem::SetProgramFolder((root.string() + "/").c_str());
    FileSystem::Start();
    for (const std::string& path : paths) {
        const std::string mounted =
            path.rfind("pcdata/music/", 0) == 0 ? "music|" + path.substr(13) : "soundtracks|" + path.substr(12);
        std::string why;
        u32 channels = 0;
        const std::vector<i16> pcm = OggMusic::DecodeAll(mounted.c_str(), &channels, &why, kSeconds);
        EXPECT_GT(pcm.size(), 44100u * channels) << mounted << ": " << why;
        EXPECT_GT(OggMusic::Peak(pcm), 8000) << mounted;
    }
    FileSystem::ClearMounts();
    FileSystem::SetProgramFolder(nullptr);
}

// The pieces of the sample data as the game decodes them through its
// reader: a race's (in one channel) and the menus' (in two) pass the lint;
// made into a loop of a short tune, a stretch played again and a minute of
// a piece, they do not.
TEST(MusicLint, TheGamesPiecesPassAndALoopARepeatedStretchAndAShortPieceFail) {
    const u32 rate = 44100;
    const std::filesystem::path root(VELKOR_BINARY_DIR);
    FileSystem::SetProgramFolder((root.string() + "/").c_str());
    FileSystem::Start();
    std::vector<i16> race;
    u32 ch = 0;
    // Under the sanitizers, whose lint runs several times slower, the race's
    // piece alone.
#if defined(__SANITIZE_ADDRESS__)
    const char* const names[] = {"circuit01"};
#else
    const char* const names[] = {"circuit01", "frontend"};
#endif
    for (const char* name : names) {
        u32 channels = 0;
        std::string why;
        std::vector<i16> pcm = OggMusic::DecodeAll((std::string("music|") + name + ".ogg").c_str(), &channels, &why);
        ASSERT_FALSE(pcm.empty()) << name << ": " << why;
        const Music::LintReport r = Music::Lint(pcm, channels, rate, Music::kLintSeconds);
        EXPECT_TRUE(r.fault.empty()) << name << ": " << r.fault;
        EXPECT_GE(r.wholeDistance, Music::kLintWholeLimit) << name;
        EXPECT_GE(r.windowDistance, Music::kLintWindowLimit) << name;
        std::printf("%s: %.1f s, nearest repeat %.2f (whole), %.2f (10 s window)\n", name, r.seconds, r.wholeDistance,
                    r.windowDistance);
        if (race.empty()) {
            race = std::move(pcm);
            ch = channels;
        }
    }
    FileSystem::ClearMounts();
    FileSystem::SetProgramFolder(nullptr);
    ASSERT_GT(race.size(), size_t(90) * rate * ch);

    // A four-second tune played over and over as long as the piece.
    const std::vector<i16> tune = Music::MakeTune("loop", {4.0, ch, rate});
    std::vector<i16> looped;
    while (looped.size() < race.size()) looped.insert(looped.end(), tune.begin(), tune.end());
    // Twelve seconds of the piece played again twenty seconds later.
    std::vector<i16> pasted = race;
    std::copy(race.begin() + 30 * rate * ch, race.begin() + 42 * rate * ch, pasted.begin() + 50 * rate * ch);
    // A minute of the piece.
    const std::vector<i16> minute(race.begin(), race.begin() + 60 * rate * ch);
    const struct {
        const char* what;
        const std::vector<i16>* pcm;
        const char* fault;  // words of the fault
    } cases[] = {{"a loop", &looped, "repeats itself every"},
                 {"a stretch played again", &pasted, "come back 20.0 s later"},
                 {"a minute of it", &minute, "shorter than 90 s"}};
    for (const auto& c : cases) {
        const Music::LintReport r = Music::Lint(*c.pcm, ch, rate, Music::kLintSeconds);
        EXPECT_NE(r.fault.find(c.fault), std::string::npos) << c.what << ": " << r.fault;
        if (c.pcm == &looped) {
            EXPECT_NEAR(std::remainder(r.wholeLag, 4.0), 0.0, 0.1);  // the tune's length or a multiple
            EXPECT_LT(r.wholeDistance, 0.1);
        }
    }
}

// Every piece of the game as the composer writes it: long enough, its own
// key and tempo beside its neighbours, and the music of the menus calmer
// (slower, fewer notes) than that of the races.
TEST(MusicLint, EveryPieceIsLongTheMenusCalmerThanTheRaces) {
    f64 fastestMenu = 0.0, slowestRace = 1e9, busiestMenu = 0.0, calmestRace = 1e9;
    i32 races = 0, menus = 0, distinct = 0;
    Music::PieceInfo previous;
    for (const Music::MusicFile& f : Music::GameMusicFiles()) {
        Music::PieceInfo info;
        const Music::Score score = Music::Compose(f.name, f.mood, f.stingSeconds > 0.0 ? f.stingSeconds : Music::kPieceSeconds,
                                                  &info);
        if (f.mood == Music::Mood::kSting) {
            EXPECT_NEAR(score.seconds, f.stingSeconds, 1e-9) << f.path;
            continue;
        }
        EXPECT_GE(score.seconds, Music::kLintSeconds) << f.path;
        EXPECT_GE(info.bars, 32u) << f.path;
        for (const char* part : {"intro", "verse", "chorus", "bridge", "outro"}) {
            EXPECT_NE(info.form.find(part), std::string::npos) << f.path << ": " << info.form;
        }
        // Bass, lead and drums all play.
        bool bass = false, lead = false, drums = false;
        for (const Music::Note& n : score.notes) {
            bass = bass || n.instrument == Music::Instrument::kSawBass || n.instrument == Music::Instrument::kRoundBass;
            lead = lead || n.instrument == Music::Instrument::kSawLead || n.instrument == Music::Instrument::kPulseLead ||
                   n.instrument == Music::Instrument::kKeys;
            drums = drums || n.instrument == Music::Instrument::kKick;
        }
        EXPECT_TRUE(bass && lead && drums) << f.path;
        distinct += info.key != previous.key || info.bpm != previous.bpm ? 1 : 0;
        previous = info;
        const f64 density = f64(score.notes.size()) / score.seconds;
        if (f.mood == Music::Mood::kMenu) {
            ++menus;
            fastestMenu = std::max(fastestMenu, info.bpm);
            busiestMenu = std::max(busiestMenu, density);
        } else if (f.mood == Music::Mood::kRace) {
            ++races;
            slowestRace = std::min(slowestRace, info.bpm);
            calmestRace = std::min(calmestRace, density);
        }
    }
    EXPECT_GE(menus, 2);
    EXPECT_GE(races, 17);
    EXPECT_GE(distinct, menus + races - 2);
    EXPECT_LT(fastestMenu, slowestRace);
    EXPECT_LT(busiestMenu, calmestRace);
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
