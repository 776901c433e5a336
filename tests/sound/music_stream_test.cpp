// The music streams as the game asks for them: requests to the stream thread
// (asynchronous plays, stops, the busy test), what each stream kind does at
// its end, the random choice of circuits and soundtrack files, the
// soundtrack folders the options menu lists, and files that cannot be
// played. The sound output is the lockstep sink, so the stream thread makes
// its round once per step, when the test steps.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "core/files/file_path.h"
#include "core/files/file_task.h"
#include "core/files/loader_progress.h"
#include "core/files/stream.h"
#include "core/text/str.h"
#include "sound/circuit_music.h"
#include "sound/music_pick.h"
#include "sound/sound_stream.h"
#include "sound/soundtracks.h"
#include "sound/stream_player.h"
#include "tests/sound/sound_fixture.h"
#include "tests/support/ogg_music.h"
#include "tests/support/wait_limits.h"

namespace music_stream_test {

using SoundTest::SoundFixture;

// Puts small Ogg files in place, starts the sound core with streaming on, and makes requests while
// stepping the game by hand. A request goes to the stream thread, which carries it out on one of
// two players: kind 6 uses player 1, the other kinds tried here player 0. A player's kind is 0
// while it plays nothing, so the tests read it, the decoded byte count and the log to see what
// happened. The main thread has to keep stepping for music to move on. Settings and hooks are
// global and outlive a test, so they are put back at its end.
class MusicStreams : public SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        Sound::streamEnable.Set(true);
        SoundStream::SetCommandHook(nullptr);
    }
    void TearDown() override {
        SoundFixture::TearDown();
        SoundStream::SetCommandHook(nullptr);
        App::active = 1;
        Sound::streamEnable.Set(true);
    }

    void Start() {
        StartSound();
        ASSERT_TRUE(SoundStream::Started()) << Log();
        // A fixed seed makes the random picks the same on each run.
        SoundStream::SeedPicks(1234);
    }
    // One step is a sixtieth of a second of sound, so the counts below follow from the files'
    // lengths: 0.1 s is 6 steps.
    static void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            ++MainLoop::stepCount;
            Sound::Update();
        }
    }
    static StreamPlayer& Player(u32 index) { return *SoundStream::Player(index); }
    void PutMusic(const std::string& name, f64 seconds, u32 channels = 2, u32 rate = 44100) {
        Mounts().Put("pcdata/music/" + name + ".ogg", OggMusic::Bytes(name, seconds, channels, rate));
    }
    // Moves on by one character after each find, so overlapping matches count too.
    static size_t Count(const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
};

std::atomic<bool> g_playEntered{false};
std::atomic<bool> g_playRelease{false};

// Runs on the stream thread and stops it just before a play is carried out; other commands pass.
// The wait has a limit, so a test that fails before it releases the play does not leave the thread
// stuck.
void HoldPlays(u32 command) {
    if (command != 2) return;
    g_playEntered = true;
    TestSupport::WaitUntil([] { return g_playRelease.load(); }, TestSupport::kAppearLimit, std::chrono::milliseconds(1));
}

TEST_F(MusicStreams, AnAsynchronousPlayReturnsAtOnceAndTheNextRequestWaitsForIt) {
    PutMusic("tune", 1.0);
    Start();
    g_playEntered = false;
    g_playRelease = false;
    SoundStream::SetCommandHook(HoldPlays);
    SoundStream::Play("tune", 1, 1, 0);
    // Back while the stream thread holds the play.
    TestSupport::WaitUntil([] { return g_playEntered.load(); }, TestSupport::kAppearLimit, std::chrono::milliseconds(1));
    ASSERT_TRUE(g_playEntered);
    // Nothing plays yet, but the stream already counts as busy: a request still waiting is enough
    // for IsBusy.
    EXPECT_EQ(Player(0).kind.Get(), 0u);
    EXPECT_TRUE(SoundStream::IsBusy(1));

    std::atomic<bool> stopped{false};
    // Stop has to be called on a thread of its own, because it blocks until the held play is done
    // and the main thread is the one that releases it.
    std::thread second([&] {
        SoundStream::Stop(1);
        stopped = true;
    });
    // Gives Stop time to return if it did not wait. A slow machine cannot make the check below
    // fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(stopped);
    g_playRelease = true;
    second.join();
    EXPECT_TRUE(stopped);
    // The play was carried out, then the stop: neither lost, nor swapped.
    EXPECT_EQ(Player(0).kind.Get(), 0u);
    EXPECT_FALSE(SoundStream::IsBusy(1));
    SoundStream::SetCommandHook(nullptr);
    // With 0 as the third argument the call returns only once the play is carried out, so the kind
    // can be checked at once.
    SoundStream::Play("tune", 1, 0, 0);
    EXPECT_EQ(Player(0).kind.Get(), 1u);
    EXPECT_TRUE(SoundStream::IsBusy(1));
}

TEST_F(MusicStreams, FilesThatCannotBePlayedAreLoggedAndTheGameGoesOnWithoutThem) {
    PutMusic("rate48", 0.5, 2, 48000);
    PutMusic("three", 0.5, 3);
    PutMusic("good", 1.0);
    // Starts with the mark of an Ogg page, so a look at the first four bytes alone would let it
    // through.
    Mounts().Put("pcdata/music/junk.ogg", "OggS but nothing after it that an Ogg reader wants");
    Start();
    for (const char* name : {"missing", "rate48", "three", "junk"}) {
        SoundStream::Play(name, 1, 0, 0);
        // The line is in the log when the request returns.
        EXPECT_NE(Log().find(std::string("|") + name + ".ogg\""), std::string::npos) << name << Log();
        EXPECT_EQ(Player(0).kind.Get(), 0u) << name;
        EXPECT_FALSE(SoundStream::IsBusy(1)) << name;
        // Further rounds after the failure, to show that the stream thread goes on with an empty
        // player.
        Steps(3);
    }
    // The player that refused four files takes a good one.
    SoundStream::Play("good", 1, 0, 0);
    Steps(2);
    EXPECT_EQ(Player(0).kind.Get(), 1u);
    EXPECT_GT(Player(0).Current().decodedBytes, 0u);
}

TEST_F(MusicStreams, MusicStartsAgainAtItsEndAndVideoSoundsClose) {
    PutMusic("short", 0.2);
    Start();
    struct Case {
        u32 kind;
        u32 player;
        bool again;
    };
    // Kind 1 starts again at its end; 4, 5 and 6 close their player. Forty steps are about 0.67 s,
    // more than three times the file's length.
    for (const Case& c : {Case{1, 0, true}, Case{4, 0, false}, Case{5, 0, false}, Case{6, 1, false}}) {
        SoundStream::Play("short", c.kind, 0, 0);
        ASSERT_EQ(Player(c.player).kind.Get(), c.kind);
        // 0.2 s is 12 steps; then it has ended at least once.
        Steps(40);
        EXPECT_EQ(Player(c.player).kind.Get(), c.again ? c.kind : 0u) << c.kind;
        EXPECT_EQ(SoundStream::IsBusy(c.kind), c.again) << c.kind;
        SoundStream::StopAll();
    }
}

// Kind 1 starts again at its end, and a file that ends at once would do so without pause. The
// single log line over 30 steps shows that it is given up after the first try.
TEST_F(MusicStreams, AFileWithoutSoundStopsInsteadOfStartingAgainForever) {
    PutMusic("nothing", 0.0);
    Start();
    SoundStream::Play("nothing", 1, 0, 0);
    Steps(30);
    EXPECT_EQ(Player(0).kind.Get(), 0u);
    EXPECT_EQ(Count(Log(), "holds no sound"), 1u) << Log();
}

TEST_F(MusicStreams, ADamagedFileEndsWhereItBreaksAndIsNotStartedAgain) {
    // Two Ogg streams one after the other in a file, the second mono where the first is stereo.
    // After 30 steps, 0.5 s, the first is still playing; after 90, 1.5 s, its one second is over
    // and the change has been met.
    const std::string a = OggMusic::Bytes("chain a", 1.0, 2, 44100, 1);
    Mounts().Put("pcdata/music/chain.ogg", a + OggMusic::Bytes("chain b", 0.3, 1, 44100, 2));
    Start();
    SoundStream::Play("chain", 1, 0, 0);
    Steps(30);
    EXPECT_EQ(Player(0).kind.Get(), 1u);  // the first part plays
    Steps(60);
    EXPECT_EQ(Player(0).kind.Get(), 0u);
    EXPECT_EQ(Count(Log(), "changes the format"), 1u) << Log();
}

// Stop and IsBusy go by the player a kind belongs to, not by the kind that is playing: Stop(4)
// ends music of kind 1.
TEST_F(MusicStreams, StopClosesThePlayerOfItsKindAndStopAllBoth) {
    PutMusic("long", 2.0);
    Start();
    SoundStream::Play("long", 1, 0, 0);
    SoundStream::Play("long", 6, 0, 0);
    EXPECT_TRUE(SoundStream::IsBusy(2));  // the same player as kind 1
    EXPECT_TRUE(SoundStream::IsBusy(6));
    SoundStream::Stop(6);
    EXPECT_EQ(Player(1).kind.Get(), 0u);
    EXPECT_EQ(Player(0).kind.Get(), 1u);
    SoundStream::Stop(4);  // player 0, whatever it plays
    EXPECT_EQ(Player(0).kind.Get(), 0u);
    SoundStream::Play("long", 1, 0, 0);
    SoundStream::Play("long", 6, 0, 0);
    // Closes both players, unlike SoundStream::Stop(4) above, where the 4 is a stream kind.
    Sound::StopSounds(4);
    EXPECT_EQ(Player(0).kind.Get(), 0u);
    EXPECT_EQ(Player(1).kind.Get(), 0u);
    // With streaming off a request does nothing.
    Sound::streamEnable.Set(false);
    SoundStream::Play("long", 1, 0, 0);
    EXPECT_EQ(Player(0).kind.Get(), 0u);
}

// Each round of n picks, all different and all below n, must have covered every index.
TEST_F(MusicStreams, RandomPicksCoverEveryIndexBeforeAnyRepeatsAndNeverTheLastAgain) {
    for (u32 n : {2u, 3u, 17u, 40u}) {
        SoundStream::SeedPicks(99 + n);
        // Kept across the rounds, so the first pick of a new round is checked against the last one
        // of the round before.
        i32 last = -1;
        for (int round = 0; round < 6; ++round) {
            std::set<u32> seen;
            for (u32 i = 0; i < n; ++i) {
                const u32 pick = SoundStream::PickRandom(n);
                ASSERT_LT(pick, n);
                EXPECT_TRUE(seen.insert(pick).second) << n << " round " << round;
                EXPECT_NE(i32(pick), last) << n;
                last = i32(pick);
            }
        }
    }
    // With a single index a repeat cannot be avoided. An empty range gives 0 too, so the result
    // does not tell a caller that there was nothing to pick.
    EXPECT_EQ(SoundStream::PickRandom(1), 0u);
    EXPECT_EQ(SoundStream::PickRandom(1), 0u);
    EXPECT_EQ(SoundStream::PickRandom(0), 0u);
    // More files than the table remembers: only indices it can mark.
    for (int i = 0; i < 1000; ++i) ASSERT_LT(SoundStream::PickRandom(100000), SoundStream::kPickTableSize);
}

// Each time the player opens a file its decoded count starts again at 0.
std::vector<std::string> OpenedNames(StreamPlayer& p, int steps, void (*step)()) {
    std::vector<std::string> names;
    std::string path;
    // The largest value, so that the first step always counts as an opening.
    u64 decoded = ~0ull;
    for (int i = 0; i < steps; ++i) {
        step();
        MusicStream& s = p.Current();
        // The count falls when a file is opened again, even under the same path, so a file played
        // twice in a row is listed twice. At most one opening a step is seen, so the files must
        // last longer than a step.
        if (s.decodedBytes < decoded || s.path != path) names.push_back(s.path);
        decoded = s.decodedBytes;
        path = s.path;
    }
    return names;
}

void OneStep() {
    ++MainLoop::stepCount;
    Sound::Update();
}

TEST_F(MusicStreams, CircuitMusicPlaysEveryCircuitBeforeAnyTwice) {
    for (u32 row = 0; row < CircuitMusic::kRows; ++row) PutMusic(CircuitMusic::NameOf(row), 0.1, 1);
    Start();
    // No name is given: this kind picks its files itself, the next one at each end.
    SoundStream::Play(nullptr, 2, 0, 0);
    const std::vector<std::string> opened = OpenedNames(Player(0), 400, OneStep);
    // Five openings more than there are circuits, so that the list reaches into the second round.
    ASSERT_GE(opened.size(), size_t(CircuitMusic::kRows + 5)) << Log();
    std::set<std::string> first(opened.begin(), opened.begin() + CircuitMusic::kRows);
    EXPECT_EQ(first.size(), size_t(CircuitMusic::kRows));
    for (u32 row = 0; row < CircuitMusic::kRows; ++row) {
        EXPECT_EQ(first.count(std::string("music(noassert)|") + CircuitMusic::NameOf(row) + ".ogg"), 1u) << row;
    }
    // Holds over the border between two rounds as well.
    for (size_t i = 1; i < opened.size(); ++i) EXPECT_NE(opened[i], opened[i - 1]) << i;
}

// Music counts only directly inside a folder: a loose file beside the folders is not offered, nor
// is a folder whose music lies one level deeper.
TEST_F(MusicStreams, TheOptionsMenuListsOnlySoundtrackFoldersWithMusic) {
    const std::string tune = OggMusic::Bytes("mine", 0.1, 2);
    Mounts().Put("soundtracks/Rock/one.ogg", tune);
    Mounts().Put("soundtracks/Rock/two.ogg", tune);
    Mounts().Put("soundtracks/Notes/readme.txt", "no music here");
    Mounts().Put("soundtracks/Jazz/three.ogg", tune);
    Mounts().Put("soundtracks/loose.ogg", tune);
    std::filesystem::create_directories(Mounts().Folder() / "soundtracks/Empty");
    std::filesystem::create_directories(Mounts().Folder() / "soundtracks/Nested/Deeper");
    Mounts().Put("soundtracks/Nested/Deeper/four.ogg", tune);
    std::set<std::string> listed;
    char name[Soundtracks::kNameSize];
    for (bool more = Soundtracks::FirstFolder(name); more; more = Soundtracks::NextFolder(name)) {
        // A folder listed twice would fail here; the order of the list is left open.
        EXPECT_TRUE(listed.insert(name).second) << name;
    }
    EXPECT_EQ(listed, (std::set<std::string>{"Jazz", "Rock"}));
    // Listing again starts afresh.
    ASSERT_TRUE(Soundtracks::FirstFolder(name));
}

// Names on the disk are bytes, not text: a Latin-1 folder or file (common in
// older collections) is offered and its pick opens that very file, and a
// name that a path would split is not offered at all, so nothing offered
// stays silent after a pick that reported success.
TEST_F(MusicStreams, EverySoundtrackOfferedPicksAFileThatOpensWhateverBytesItsNameHolds) {
    const std::string tune = OggMusic::Bytes("mine", 0.1, 2);
    // A hex escape takes in all the hex digits that follow it, so the character after one must not
    // be such a digit; the slash, the dot and the y here are not.
    Mounts().Put("soundtracks/Caf\xE9/Caf\xE9.ogg", tune);
    Mounts().Put("soundtracks/Plain/Caf\xE9.ogg", tune);
    // C0 AF is an overlong UTF-8 form of the slash. A decoder that accepted it would split the
    // name, so the file opens only if the bytes are passed on untouched.
    Mounts().Put("soundtracks/Slashed/x\xC0\xAFy.ogg", tune);
    Mounts().Put("soundtracks/Backslashed/a\\b.ogg", tune);
    Mounts().Put("soundtracks/Rock\\Pop/one.ogg", tune);
    Start();
    std::set<std::string> listed;
    char name[Soundtracks::kNameSize];
    for (bool more = Soundtracks::FirstFolder(name); more; more = Soundtracks::NextFolder(name)) listed.insert(name);
    // The folder whose only file has a backslash in its name is left out, just like the folder
    // with one in its own.
    EXPECT_EQ(listed, (std::set<std::string>{"Caf\xE9", "Plain", "Slashed"}));
    for (const std::string& folder : listed) {
        Str::CopyN(SavedSettings::sound.soundtrack, folder.c_str(), sizeof SavedSettings::sound.soundtrack);
        Steps(1);
        char path[FilePath::kPathSize];
        ASSERT_TRUE(Soundtracks::PickFile(path, sizeof path)) << folder;
        FileReader reader;
        // The size shows that the path led to the whole tune, not merely to something that opens.
        EXPECT_TRUE(reader.Open(path) && reader.Stream() && reader.Stream()->Size() == tune.size()) << path;
    }
    SavedSettings::sound.soundtrack[0] = 0;
}

TEST_F(MusicStreams, TheSoundtrackPlaysItsFilesInTurnAndAMissingFolderNothing) {
    const std::string tune = OggMusic::Bytes("mine", 0.1, 2);
    Mounts().Put("soundtracks/Rock/one.ogg", tune);
    Mounts().Put("soundtracks/Rock/two.ogg", tune);
    Mounts().Put("soundtracks/Rock/cover.png", "not music");
    Start();
    Str::CopyN(SavedSettings::sound.soundtrack, "Rock", sizeof SavedSettings::sound.soundtrack);
    Steps(1);
    SoundStream::Play(nullptr, 3, 0, 0);
    ASSERT_EQ(Player(0).kind.Get(), 3u) << Log();
    const std::vector<std::string> opened = OpenedNames(Player(0), 120, OneStep);
    // 120 steps are 2 s, time for about twenty files of 0.1 s. With two files and no repeats the
    // names must alternate, and the picture must never turn up.
    ASSERT_GE(opened.size(), 6u);
    for (size_t i = 0; i < opened.size(); ++i) {
        EXPECT_TRUE(opened[i] == "soundtracks(noassert)|Rock/one.ogg" ||
                    opened[i] == "soundtracks(noassert)|Rock/two.ogg")
            << opened[i];
        if (i > 0) {
            EXPECT_NE(opened[i], opened[i - 1]);
        }
    }
    for (const char* folder : {"Gone", ""}) {
        Str::CopyN(SavedSettings::sound.soundtrack, folder, sizeof SavedSettings::sound.soundtrack);
        Steps(1);
        SoundStream::Play(nullptr, 3, 0, 0);
        // The request that fails also leaves nothing of the earlier soundtrack playing.
        EXPECT_EQ(Player(0).kind.Get(), 0u) << folder;
        EXPECT_NE(Log().find(std::string("soundtrack folder \"") + folder + "\""), std::string::npos) << Log();
    }
    SavedSettings::sound.soundtrack[0] = 0;
}

std::atomic<int> g_progressElsewhere{0};
std::thread::id g_mainThread;

// Called on whichever thread is loading, so the counter is atomic; calls on the main thread are
// allowed and not counted.
void CountProgress() {
    if (std::this_thread::get_id() != g_mainThread) ++g_progressElsewhere;
}

// The hook draws the loading screen and pumps the network: the main
// thread's work, even while the stream thread reads its files.
TEST_F(MusicStreams, TheStreamThreadNeverRunsTheLoadersProgressHook) {
    PutMusic("big", 6.0);  // many read buffers long
    Start();
    // Noted before the hook goes in, since the hook compares with it.
    g_mainThread = std::this_thread::get_id();
    g_progressElsewhere = 0;
    Loader::progressHook = CountProgress;
    SoundStream::Play("big", 1, 0, 0);
    Steps(10);
    Loader::progressHook = nullptr;
    // Shows that the stream thread did read and decode; without this, a count of 0 would prove
    // nothing.
    EXPECT_GT(Player(0).Current().decodedBytes, 100000u);
    EXPECT_EQ(g_progressElsewhere, 0);
}

}  // namespace music_stream_test
