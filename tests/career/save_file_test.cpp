// Checksum streams and checksummed saves: the filter, the file pair, every
// way a load can go (with the user's answers), and writes that fail.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "core/files/checksum_stream.h"
#include "core/files/file_error.h"
#include "core/files/file_folder.h"
#include "core/files/file_system.h"
#include "core/files/file_task.h"
#include "career/save_file.h"
#include "core/files/save_pair.h"
#include "core/files/stream.h"
#include "core/files/stream_write.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_file.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_mounts.h"
#include "ui/alert_screen.h"

namespace {

namespace fs = std::filesystem;

// --- the checksum filter -------------------------------------------------

TEST(ChecksumStream, TheChecksumOfAbcIsStoredLittleEndianAfterThePayload) {
    // 96354 is what multiplying by 31 and adding the next byte gives, starting from 0: 97, 3105,
    // 96354. That is 0x00017862, so the bytes after the payload are 62 78 01 00.
    EXPECT_EQ(Checksum::Of("abc", 3), 96354u);
    TempMounts mounts("checksum_abc");
    {
        FileWriter writer;
        ASSERT_TRUE(writer.Open("checksum(noassert)|save(noassert)|abc"));
        ASSERT_TRUE(writer.Stream()->Write("abc", 3));
        // The sum is not final until the last byte is in, so the file counts as written only when
        // Close succeeds, not after Write.
        ASSERT_TRUE(writer.Close());
    }
    // The length is given because the literal ends in a zero byte of its own; taken as a C string
    // it would lose it.
    EXPECT_EQ(mounts.Get("save/abc"), std::string("abc\x62\x78\x01\x00", 7));

    FileReader reader;
    ASSERT_TRUE(reader.Open("checksum(noassert)|save(noassert)|abc"));
    // Seven bytes are on disk but the filter shows the reader three: size and end of file both
    // refer to the payload.
    EXPECT_EQ(reader.Stream()->Size(), 3u);
    char text[3];
    EXPECT_EQ(reader.Stream()->Read(text, 3), 3u);
    EXPECT_EQ(std::string(text, 3), "abc");
    EXPECT_EQ(reader.Stream()->ReadU8(), 0u);  // the checksum is not payload
    EXPECT_EQ(reader.Stream()->Error(), FileError::END_OF_FILE);
}

TEST(ChecksumStream, DamagedOrShortFilesFailWithBadChecksum) {
    TempMounts mounts("checksum_bad");
    struct Case {
        const char* what;
        std::string bytes;
        u32 error;
    };
    const Case cases[] = {
        {"last byte changed", std::string("abc\x62\x78\x01\x01", 7), FileError::BAD_CHECKSUM},
        {"payload byte changed", std::string("abd\x62\x78\x01\x00", 7), FileError::BAD_CHECKSUM},
        {"shorter than the checksum", std::string("\x62\x78\x01", 3), FileError::BAD_CHECKSUM},
        {"empty", "", FileError::BAD_CHECKSUM},
        {"just a checksum of nothing", std::string(4, '\0'), FileError::OK},
    };
    for (const Case& c : cases) {
        mounts.Put("save/f", c.bytes);
        FileReader reader;
        // The damage must be found by Open itself, before a caller can read one byte. An empty
        // file fails for want of four checksum bytes, while four zero bytes pass: an empty
        // payload, whose sum is 0.
        EXPECT_EQ(reader.Open("checksum(noassert)|save(noassert)|f"), c.error == FileError::OK) << c.what;
        EXPECT_EQ(reader.Error(), c.error) << c.what;
    }
    FileReader missing;
    EXPECT_FALSE(missing.Open("checksum(noassert)|save(noassert)|nothing"));
    // A missing file keeps the error of the mount underneath; it is not turned into BAD_CHECKSUM.
    EXPECT_EQ(missing.Error(), FileError::FILE_NOT_FOUND);
}

TEST(ChecksumStream, TheHashQualifierSeedsTheChecksum) {
    TempMounts mounts("checksum_seed");
    {
        FileWriter writer;
        ASSERT_TRUE(writer.Open("checksum(hash=7,noassert)|save(noassert)|s"));
        ASSERT_TRUE(writer.Stream()->Write("xy", 2));
        ASSERT_TRUE(writer.Close());
    }
    const u32 sum = Checksum::Of("xy", 2, 7);
    const std::string expected = std::string("xy") + char(u8(sum)) + char(u8(sum >> 8)) + char(u8(sum >> 16)) +
                                 char(u8(sum >> 24));
    EXPECT_EQ(mounts.Get("save/s"), expected);
    FileReader seeded, unseeded;
    EXPECT_TRUE(seeded.Open("checksum(hash=7,noassert)|save(noassert)|s"));
    // The file is intact, but the reader without the seed works out another sum, so to it the file
    // is damaged.
    EXPECT_FALSE(unseeded.Open("checksum(noassert)|save(noassert)|s"));
    EXPECT_EQ(unseeded.Error(), FileError::BAD_CHECKSUM);
}

// --- a mount whose writes fail after a number of bytes -------------------

u64 g_writeBudget = ~0ull;
// The error the system gives every open for writing (OK: none).
u32 g_openError = FileError::OK;

// Writes to a real file until the global budget is spent, then fails as a full disk does, leaving
// the part that fitted behind. The budget is shared by every writer of this class, so one save's
// two files draw on the same count. It is counted where bytes reach the device, not where they are
// handed to Write.
class FlakyWriter : public WriteStream {
public:
    using WriteStream::WriteStream;
    ~FlakyWriter() override {
        if (file_) std::fclose(file_);
    }
    bool DeviceWrite(const void* buffer, u32 count) override {
        // With 5 left and 18 asked for, 5 bytes go to the file, the budget drops to 0 and the
        // write fails; a later write then puts down nothing.
        const u64 n = count < g_writeBudget ? count : g_writeBudget;
        if (n) std::fwrite(buffer, 1, size_t(n), file_);
        g_writeBudget -= n;
        if (n < count) {
            SetError(FileError::DEVICE_FULL);
            return false;
        }
        return true;
    }

protected:
    void DoOpen(const char* fullPath) override {
        // Checked before fopen, so a refused open neither creates the file nor empties one already
        // there.
        if (g_openError != FileError::OK) {
            SetError(g_openError);
            return;
        }
        if (!AllocBuffer(64)) return;
        file_ = std::fopen(fullPath, "wb");  // truncates, as a real write does
        if (!file_) SetError(FileError::PATH_NOT_FOUND);
    }
    void DoClose() override {
        if (file_) std::fclose(file_);
        file_ = nullptr;
    }

private:
    std::FILE* file_ = nullptr;
};

// Replaces just the opening for writing; reading, renaming and removing go to the real folder
// through FolderDriver.
class FlakyDriver : public FolderDriver {
public:
    FlakyDriver() : FolderDriver("flaky", 16384) {}
    FileObject* OpenWrite(FileTask* owner) override { return new FlakyWriter(this, owner); }
};

// --- a mount over the save folder on which the program can die ------------

// Steps that change the disk (a file written whole, a rename, a removal)
// still allowed before the program "dies"; -1: it never does. After its
// death every operation fails, so nothing more changes on disk.
i64 g_stepsToLive = -1;

// Asked before each change of the disk. From 2, two changes are allowed and every later one is
// refused, since the counter stays at 0 until a test sets it again.
bool TakeStep() {
    if (g_stepsToLive < 0) return true;
    if (g_stepsToLive == 0) return false;
    --g_stepsToLive;
    return true;
}

// "mortal|" names the save folder, as "save|" does.
class MortalDriver : public FolderDriver {
public:
    explicit MortalDriver(const TempMounts& mounts) : FolderDriver("mortal", 16384) {
        SetRoot(((mounts.Folder() / "save").string() + "/").c_str());
        EXPECT_TRUE(FileSystem::RegisterMount(this));
    }
    FileObject* OpenRead(FileTask* owner) override {
        // Reading costs no step, but stops as soon as the last one is used, even if no further
        // change has been tried.
        return g_stepsToLive == 0 ? nullptr : FolderDriver::OpenRead(owner);
    }
    // The step is taken when the file is opened, so a death falls between whole operations and
    // does not leave half a file; half-written files are the flaky mount's part.
    FileObject* OpenWrite(FileTask* owner) override { return TakeStep() ? FolderDriver::OpenWrite(owner) : nullptr; }
    FileObject* OpenDelete(FileTask* owner) override { return TakeStep() ? FolderDriver::OpenDelete(owner) : nullptr; }
    u32 Rename(const char* from, const char* to) override {
        return TakeStep() ? FolderDriver::Rename(from, to) : FileError::ACCESS_DENIED;
    }
};

// --- load scenarios -----------------------------------------------------

const char* g_writeFailedText = "Write failed";

// The %1 and %2 are filled from the two names Load passes, giving "Damaged: Player/1". An id
// without a case yields an empty text, and only kNoText yields null.
const char* TestTexts(TextId id) {
    switch (id) {
    case TextIds::kOk: return "OK";
    case TextIds::kSaveCorrupt: return "Damaged: %1/%2";
    case TextIds::kSaveKeep: return "Keep";
    case TextIds::kSaveOverwrite: return "Overwrite";
    case TextIds::kSaveNotLoaded: return "Not loaded: %1/%2";
    case TextIds::kSaveWriteFailed: return g_writeFailedText;
    case TextIds::kSaveCauseNoAccess: return "No access";
    case TextIds::kSaveCauseDiskFull: return "Disk full";
    case TextIds::kSaveCauseNoFolder: return "No folder";
    case TextIds::kSaveCauseOther: return "Refused";
    default: return id == Text::kNoText ? nullptr : "";
    }
}

std::deque<i32> g_script;                  // answers to give, in order
std::vector<ScreenStack::Alert> g_alerts;  // alerts shown
std::vector<i32> g_results;
std::vector<SaveFile::Record> g_records;

// Notes the alert, then gives the next scripted answer by its index. With the script used up it
// returns -1, which leaves the question open until AnswerAlert is called; one test relies on that.
i32 ScriptedAnswer(const ScreenStack::Alert& alert) {
    g_alerts.push_back(alert);
    if (g_script.empty()) return -1;
    const i32 a = g_script.front();
    g_script.pop_front();
    return a;
}

// Copies the record, so that its words can still be checked after the callback has returned.
void OnLoaded(SaveFile::Record* record, i32 result) {
    g_results.push_back(result);
    g_records.push_back(*record);
}

constexpr u16 kVersion = 3;
constexpr u32 kHeaderSize = 8;
constexpr u32 kDataSize = 5;

// The data bytes are one above the header bytes (0x50 gives 0x50 and 0x51), so any header tells
// which data must have come with it, and a pair mixed from two saves shows.
struct Buffers {
    u8 header[kHeaderSize];
    u8 data[kDataSize];
    explicit Buffers(u8 fill) {
        for (u8& b : header) b = fill;
        for (u8& b : data) b = u8(fill + 1);
    }
};

class Saves : public ::testing::Test {
protected:
    // These globals outlive a test, so they are put back before each one. LoadScenarios also calls
    // this by hand between its cases.
    void SetUp() override {
        Text::SetLookupHook(TestTexts);
        ScreenStack::SetAlertHandler(ScriptedAnswer);
        g_script.clear();
        g_alerts.clear();
        g_results.clear();
        g_records.clear();
        g_writeBudget = ~0ull;
        g_openError = FileError::OK;
        g_stepsToLive = -1;
    }
    void TearDown() override {
        Text::SetLookupHook(nullptr);
        ScreenStack::SetAlertHandler(nullptr);
        // A test that switches saving or loading off does not switch it on again; without this the
        // following tests would write and load nothing.
        Tweak::ApplyLine("load/do_save=on", false, false);
        Tweak::ApplyLine("load/do_load=on", false, false);
    }

    // Loads "save(noassert)|Player 1" into buffers filled with the caller's
    // defaults (0x11 header, 0x12 data).
    void Load(bool withData, u8 mustExist, u8 quiet, Buffers* b, const char* name = "save(noassert)|Player 1") {
        // Without data the pointer is null though the size is still passed. 41 and 42 are the
        // caller's own words and come back in words 4 and 5 of the record.
        SaveFile::LoadWithChecksum(name, b->header, kHeaderSize, withData ? b->data : nullptr, kDataSize, kVersion,
                                   OnLoaded, "Player", "1", 41, 42, mustExist, quiet, "misc/player.xbx");
    }
};

TEST_F(Saves, ASaveRoundTripsAndTheRecordCarriesTheUserWords) {
    TempMounts mounts("save_trip");
    Buffers saved(0x50);
    ASSERT_TRUE(SaveFile::SaveWithChecksum("save(noassert)|Player 1", saved.header, kHeaderSize, saved.data,
                                           kDataSize, kVersion));
    // Header file: version, size, bytes, checksum; data file: version, size,
    // bytes, then "PAIR" and the tag of the header it belongs to.
    const std::string head = mounts.Get("save/Player 1");
    // 2 + 4 + 8 + 4 = 18 bytes; the data file below is 2 + 4 + 5 + 4 + 8 = 23, with its mark at
    // the end instead of a checksum.
    ASSERT_EQ(head.size(), 2u + 4 + kHeaderSize + 4);
    EXPECT_EQ(head.substr(0, 6), std::string("\x03\x00\x08\x00\x00\x00", 6));
    const u64 tag = SavePair::HeaderTag(kVersion, saved.header, kHeaderSize);
    std::string mark = "PAIR";
    for (int i = 0; i < 8; ++i) mark += char(u8(tag >> (8 * i)));
    EXPECT_EQ(mounts.Get("save/Player 1_"),
              std::string("\x03\x00\x05\x00\x00\x00", 6) + std::string(5, '\x51') + mark);
    // FNV-1a of the header file's payload.
    u64 fnv = 14695981039346656037ull;
    // Worked out here a second time, independently of HeaderTag, over the first 14 of the 18
    // bytes: version, size and header, without the checksum. The cast to u8 keeps a byte above
    // 0x7F from being sign-extended into the high bits of the hash.
    for (char c : head.substr(0, head.size() - 4)) fnv = (fnv ^ u8(c)) * 1099511628211ull;
    EXPECT_EQ(tag, fnv);
    for (const char* leftover : {"Player 1.tmp", "Player 1_.tmp", "Player 1_.prev"}) {
        EXPECT_FALSE(fs::exists(mounts.Folder() / "save" / leftover)) << leftover;
    }

    Buffers b(0x11);
    Load(true, 0, 0, &b);
    ASSERT_EQ(g_results, std::vector<i32>{SaveFile::kLoaded});
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b.header), kHeaderSize), std::string(kHeaderSize, '\x50'));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b.data), kDataSize), std::string(kDataSize, '\x51'));
    for (int w = 0; w < 14; ++w) EXPECT_EQ(g_records[0].words[w], w == 4 ? 41u : w == 5 ? 42u : 0u) << w;
    EXPECT_TRUE(g_alerts.empty());
    EXPECT_FALSE(SaveFile::LoadPending());
}

// One table of load scenarios: what is on disk before, the user's answers,
// and what the caller, the user and the disk see afterwards.
TEST_F(Saves, LoadScenarios) {
    enum Disk { kGood, kNone, kFlippedByte, kWrongVersion, kWrongSize, kBadData, kNoData, kUnreadable };
    struct Case {
        const char* what;
        Disk disk;
        u8 mustExist, quiet;
        std::vector<i32> answers;
        // 0 means the caller can go on, with the loaded save or with its defaults just written; 1
        // that a save which must exist did not load; 2 that the user chose to keep the damaged
        // file.
        i32 result;
        // Only the good save changes the caller's buffers. With a bad data file the header alone
        // is intact, and it too must not reach the caller.
        u8 headerAfter;          // the caller's header bytes after the load
        const char* alert;       // the alert's message, or null for none
        bool fileRewritten;      // the save on disk now holds the caller's defaults
        bool fileKept;           // the save on disk is the one there before
    };
    const Case cases[] = {
        {"good", kGood, 0, 0, {}, 0, 0x50, nullptr, false, true},
        {"missing", kNone, 0, 0, {}, 0, 0x11, nullptr, true, false},
        {"missing, must exist, quiet", kNone, 1, 1, {}, 1, 0x11, nullptr, false, false},
        {"missing, must exist", kNone, 1, 0, {0}, 1, 0x11, "Not loaded: Player/1", false, false},
        {"flipped byte, keep", kFlippedByte, 0, 0, {1}, 2, 0x11, "Damaged: Player/1", false, true},
        {"flipped byte, overwrite", kFlippedByte, 0, 0, {0}, 0, 0x11, "Damaged: Player/1", true, false},
        {"flipped byte, must exist", kFlippedByte, 1, 0, {0}, 1, 0x11, "Not loaded: Player/1", false, true},
        {"flipped byte, must exist, quiet", kFlippedByte, 1, 1, {}, 1, 0x11, nullptr, false, true},
        {"wrong version", kWrongVersion, 0, 0, {1}, 2, 0x11, "Damaged: Player/1", false, true},
        {"wrong size", kWrongSize, 0, 0, {1}, 2, 0x11, "Damaged: Player/1", false, true},
        {"bad data file, keep", kBadData, 0, 0, {1}, 2, 0x11, "Damaged: Player/1", false, true},
        {"bad data file, overwrite", kBadData, 0, 0, {0}, 0, 0x11, "Damaged: Player/1", true, false},
        {"no data file", kNoData, 0, 0, {1}, 2, 0x11, "Damaged: Player/1", false, true},
        {"exists but unreadable", kUnreadable, 0, 0, {1}, 2, 0x11, "Damaged: Player/1", false, true},
    };
    for (const Case& c : cases) {
        // The test framework runs SetUp once for the whole test, so each case clears the last
        // one's alerts, results and answers itself.
        SetUp();
        TempMounts mounts("save_cases");
        Buffers good(0x50);
        if (c.disk != kNone && c.disk != kUnreadable) {
            const u16 version = c.disk == kWrongVersion ? u16(kVersion + 1) : kVersion;
            // A wrong version or size is saved properly, with a valid checksum, so what must
            // refuse it is the comparison with the version and size the caller asks for: 4 against
            // 3, or 7 against 8.
            const u32 size = c.disk == kWrongSize ? kHeaderSize - 1 : kHeaderSize;
            ASSERT_TRUE(SaveFile::SaveWithChecksum("save(noassert)|Player 1", good.header, size, good.data, kDataSize,
                                                   version));
        }
        if (c.disk == kFlippedByte) {
            std::string bytes = mounts.Get("save/Player 1");
            // The last byte belongs to the checksum, so the payload is intact here and still the
            // file counts as damaged.
            bytes[bytes.size() - 1] ^= 0x40;
            mounts.Put("save/Player 1", bytes);
        }
        // Eight bytes keep the version and the size and two of the five data bytes; the rest and
        // the mark are gone.
        if (c.disk == kBadData) mounts.Put("save/Player 1_", mounts.Get("save/Player 1_").substr(0, 8));
        if (c.disk == kNoData) fs::remove(mounts.Folder() / "save/Player 1_");
        // A folder of the save's name: the name exists, but there is no file to read, which must
        // not be treated as a missing save and written afresh.
        if (c.disk == kUnreadable) fs::create_directories(mounts.Folder() / "save/Player 1");
        const std::string before = c.disk == kUnreadable ? "" : mounts.Get("save/Player 1");

        g_script.assign(c.answers.begin(), c.answers.end());
        Buffers b(0x11);
        Load(true, c.mustExist, c.quiet, &b);

        ASSERT_EQ(g_results.size(), 1u) << c.what;
        EXPECT_EQ(g_results[0], c.result) << c.what;
        EXPECT_EQ(g_records[0].words[4], 41u) << c.what;
        EXPECT_EQ(b.header[0], c.headerAfter) << c.what;
        EXPECT_EQ(b.header[kHeaderSize - 1], c.headerAfter) << c.what;
        EXPECT_EQ(b.data[0], u8(c.headerAfter + 1)) << c.what;
        if (c.alert) {
            ASSERT_EQ(g_alerts.size(), 1u) << c.what;
            EXPECT_EQ(g_alerts[0].message, c.alert) << c.what;
            EXPECT_EQ(g_alerts[0].layer, 3) << c.what;
            if (std::string(c.alert).rfind("Damaged", 0) == 0) {
                ASSERT_EQ(g_alerts[0].answerCount, 2u);
                EXPECT_EQ(g_alerts[0].answers[0], "Overwrite");
                EXPECT_EQ(g_alerts[0].answers[1], "Keep");
                // Keep is the answer highlighted at first, so the choice that destroys nothing is
                // the one preselected.
                EXPECT_EQ(g_alerts[0].highlight, 1u);
            } else {
                EXPECT_EQ(g_alerts[0].answerCount, 0u);
            }
        } else {
            EXPECT_TRUE(g_alerts.empty()) << c.what;
        }
        if (c.fileRewritten) {
            // Written from the caller's own buffers, never from a half-read file.
            Buffers check(0x77);
            g_results.clear();
            // Loaded as must-exist and quiet, so this check cannot write a save or ask a question
            // itself; the 0x77 fill shows whether the buffers were really read from disk.
            Load(true, 1, 1, &check);
            EXPECT_EQ(g_results, std::vector<i32>{0}) << c.what;
            EXPECT_EQ(check.header[0], 0x11) << c.what;
            EXPECT_EQ(check.data[kDataSize - 1], 0x12) << c.what;
        } else if (c.disk == kUnreadable) {
            EXPECT_TRUE(fs::is_directory(mounts.Folder() / "save/Player 1")) << c.what;
        } else if (c.fileKept) {
            EXPECT_EQ(mounts.Get("save/Player 1"), before) << c.what;
        } else {
            EXPECT_FALSE(fs::exists(mounts.Folder() / "save/Player 1")) << c.what;
        }
        EXPECT_FALSE(SaveFile::LoadPending()) << c.what;
    }
}

TEST_F(Saves, AnOpenQuestionWaitsForTheAnswer) {
    TempMounts mounts("save_wait");
    mounts.Put("save/Player 1", "garbage");
    Buffers b(0x11);
    // The script is empty, so the damaged-file question stays open and Load returns with the
    // caller not yet told.
    Load(false, 0, 0, &b);
    EXPECT_TRUE(g_results.empty());
    EXPECT_TRUE(SaveFile::LoadPending());
    EXPECT_TRUE(ScreenStack::AlertOpen());
    ASSERT_TRUE(ScreenStack::AnswerAlert(0));
    // The answer finishes the load before AnswerAlert returns: the callback has run and the file
    // has been rewritten.
    EXPECT_EQ(g_results, std::vector<i32>{0});
    EXPECT_NE(mounts.Get("save/Player 1"), "garbage");
    EXPECT_FALSE(ScreenStack::AnswerAlert(0));
}

TEST_F(Saves, AMissingSaveInAMissingFolderIsWrittenThere) {
    TempMounts mounts("save_folder");
    Buffers b(0x11);
    Load(true, 0, 0, &b, "replay(noassert)|Replay 2/buffer");
    // The replay mount leads into the save folder too. The missing sub-folder is made on the way,
    // and the data file takes the header's full name with an underscore added.
    EXPECT_EQ(g_results, std::vector<i32>{0});
    EXPECT_TRUE(fs::exists(mounts.Folder() / "save/Replay 2/buffer"));
    EXPECT_TRUE(fs::exists(mounts.Folder() / "save/Replay 2/buffer_"));
}

TEST_F(Saves, SwitchedOffSavingWritesNothingAndSucceeds) {
    TempMounts mounts("save_off");
    Tweak::ApplyLine("load/do_save=off", false, false);
    Buffers b(0x50);
    EXPECT_TRUE(SaveFile::SaveWithChecksum("save(noassert)|Player 1", b.header, kHeaderSize, b.data, kDataSize, 1));
    EXPECT_FALSE(fs::exists(mounts.Folder() / "save/Player 1"));
    EXPECT_FALSE(fs::exists(mounts.Folder() / "save/Player 1_"));

    Tweak::ApplyLine("load/do_load=off", false, false);
    Buffers l(0x11);
    // Loading switched off reports success even for a save that must exist and does not: the
    // caller keeps its defaults and still gets its user words back.
    Load(true, 1, 0, &l);
    EXPECT_EQ(g_results, std::vector<i32>{0});
    EXPECT_EQ(g_records[0].words[5], 42u);
    EXPECT_EQ(l.header[0], 0x11);
    EXPECT_TRUE(g_alerts.empty());
}

TEST_F(Saves, TheOldSaveSurvivesAWriteThatFailsHalfway) {
    TempMounts mounts("save_flaky");
    FlakyDriver flaky;
    // The flaky mount is laid over the same folder as the save mount, so files written through one
    // can be inspected through the other.
    flaky.SetRoot(((mounts.Folder() / "save").string() + "/").c_str());
    ASSERT_TRUE(FileSystem::RegisterMount(&flaky));
    Buffers old(0x50);
    ASSERT_TRUE(SaveFile::SaveWithChecksum("flaky(noassert)|Player 1", old.header, kHeaderSize, old.data, kDataSize,
                                           kVersion));
    const std::string header = mounts.Get("save/Player 1");
    const std::string data = mounts.Get("save/Player 1_");

    // Fails inside the header, then inside the data file.
    for (u64 budget : {u64(5), u64(2 + 4 + kHeaderSize + 4 + 3)}) {
        // 5 bytes are too few for either file (18 and 23 bytes); 2 + 4 + 8 + 4 + 3 = 21 would hold
        // the header file but not the pair, which takes 41.
        g_writeBudget = budget;
        Buffers fresh(0x60);
        EXPECT_FALSE(SaveFile::SaveWithChecksum("flaky(noassert)|Player 1", fresh.header, kHeaderSize, fresh.data,
                                                kDataSize, kVersion))
            << budget;
        EXPECT_EQ(mounts.Get("save/Player 1"), header) << budget;
        EXPECT_EQ(mounts.Get("save/Player 1_"), data) << budget;
        EXPECT_FALSE(fs::exists(mounts.Folder() / "save/Player 1.tmp")) << budget;
        EXPECT_FALSE(fs::exists(mounts.Folder() / "save/Player 1_.tmp")) << budget;
    }
    g_writeBudget = ~0ull;
    Buffers b(0x11);
    Load(true, 0, 0, &b, "flaky(noassert)|Player 1");
    EXPECT_EQ(g_results, std::vector<i32>{0});
    EXPECT_EQ(b.header[0], 0x50);
}

// A save written by a program that dies at any step, even twice in a row,
// loads as one whole save: the old one or a new one, never one's header with
// another's data. Once a write has reported success, the new one loads.
TEST_F(Saves, AWriteStoppedAtAnyPointLeavesAWholeSave) {
    const char* kName = "mortal(noassert)|Player 1";
    auto save = [&](u8 fill) {
        Buffers b(fill);
        return SaveFile::SaveWithChecksum(kName, b.header, kHeaderSize, b.data, kDataSize, kVersion);
    };
    // What loads now: the header's fill, after checking the data matches it.
    auto loaded = [&](const std::string& what) -> int {
        g_results.clear();
        g_alerts.clear();
        Buffers b(0x11);
        // Quiet and must-exist, so looking at the disk neither asks nor writes and cannot repair
        // what it is meant to check.
        Load(true, 1, 1, &b, kName);
        if (g_results != std::vector<i32>{SaveFile::kLoaded}) {
            // ADD_FAILURE and a return value, as ASSERT returns nothing and cannot be used in a
            // lambda that returns int.
            ADD_FAILURE() << what << ": no save loads";
            return -1;
        }
        for (u8 byte : b.header) EXPECT_EQ(byte, b.header[0]) << what;
        for (u8 byte : b.data) EXPECT_EQ(byte, u8(b.header[0] + 1)) << what << ": the data of another save";
        return b.header[0];
    };
    // Steps a whole write over a whole save takes.
    int steps = 0;
    {
        TempMounts mounts("save_mortal_count");
        MortalDriver mortal(mounts);
        ASSERT_TRUE(save(0x20));
        // Counted over an existing save, as the loops below write over one: whatever is missing
        // from 1000 afterwards is the number of steps used.
        g_stepsToLive = 1000;
        ASSERT_TRUE(save(0x30));
        steps = int(1000 - g_stepsToLive);
        g_stepsToLive = -1;
    }
    // Both ends are included: 0 dies before anything has changed, and steps leaves room for every
    // change of a whole write.
    for (int first = 0; first <= steps; ++first) {
        for (int second = 0; second <= steps; ++second) {
            TempMounts mounts("save_mortal");
            MortalDriver mortal(mounts);
            ASSERT_TRUE(save(0x20));
            g_stepsToLive = first;
            const bool firstDone = save(0x40);
            // Stands for starting the program again: with 0 steps left even reading is refused, so
            // the load could not see what is on disk.
            g_stepsToLive = -1;
            const std::string what = "died after " + std::to_string(first) + " steps";
            const int afterFirst = loaded(what);
            EXPECT_TRUE(afterFirst == 0x20 || afterFirst == 0x40) << what;
            // A write that reports failure may leave either save, but one that reported success
            // must be the one that loads.
            if (firstDone) {
                EXPECT_EQ(afterFirst, 0x40) << what;
            }

            g_stepsToLive = second;
            const bool secondDone = save(0x60);
            g_stepsToLive = -1;
            const std::string again = what + ", then after " + std::to_string(second);
            const int afterSecond = loaded(again);
            // Compared with what loaded after the first death, not with 0x20: a second stopped
            // write must not bring back a save already replaced.
            EXPECT_TRUE(afterSecond == afterFirst || afterSecond == 0x60) << again;
            if (secondDone) {
                EXPECT_EQ(afterSecond, 0x60) << again;
            }

            // And the next write that runs to its end is what loads, and
            // leaves nothing else behind.
            ASSERT_TRUE(save(0x70)) << again;
            EXPECT_EQ(loaded(again + ", then whole"), 0x70);
            for (const char* leftover : {"Player 1.tmp", "Player 1_.tmp", "Player 1_.prev"}) {
                EXPECT_FALSE(fs::exists(mounts.Folder() / "save" / leftover)) << again << ": " << leftover;
            }
        }
    }
}

// A save written before data files carried their header's mark still loads,
// and a new save over it that stops at any point leaves one whole save.
TEST_F(Saves, SavesOfTheEarlierLayoutLoadAndSurviveAStoppedWrite) {
    const char* kName = "mortal(noassert)|Player 1";
    // Runs with 0 to 11 steps allowed; done tells whether the write got through, and only then
    // must the new save be the one that loads.
    for (int stop = 0; stop < 12; ++stop) {
        TempMounts mounts("save_mortal_old");
        MortalDriver mortal(mounts);
        // The earlier layout: the header file as now; the data file version,
        // size and bytes, nothing after them.
        Buffers old(0x20);
        {
            FileWriter writer;
            ASSERT_TRUE(writer.Open("checksum(noassert)|save(noassert)|Player 1"));
            WriteStream* w = writer.Stream();
            // Written field by field rather than through SaveWithChecksum, which would add the
            // mark to the data file.
            ASSERT_TRUE(w->WriteU16(kVersion) && w->WriteU32(kHeaderSize) && w->Write(old.header, kHeaderSize));
            ASSERT_TRUE(writer.Close());
        }
        mounts.Put("save/Player 1_", std::string("\x03\x00\x05\x00\x00\x00", 6) + std::string(5, '\x21'));

        g_stepsToLive = stop;
        Buffers fresh(0x40);
        const bool done = SaveFile::SaveWithChecksum(kName, fresh.header, kHeaderSize, fresh.data, kDataSize, kVersion);
        g_stepsToLive = -1;
        g_results.clear();
        Buffers b(0x11);
        Load(true, 1, 1, &b, kName);
        ASSERT_EQ(g_results, std::vector<i32>{SaveFile::kLoaded}) << stop;
        EXPECT_TRUE(b.header[0] == 0x20 || b.header[0] == 0x40) << stop;
        if (done) {
            EXPECT_EQ(b.header[0], 0x40) << stop;
        }
        EXPECT_EQ(b.data[0], u8(b.header[0] + 1)) << stop;
        EXPECT_EQ(b.data[kDataSize - 1], u8(b.header[0] + 1)) << stop;
    }
}

// A header beside data that belongs to another header is no good save.
TEST_F(Saves, AHeaderWithAnotherSavesDataIsDamaged) {
    TempMounts mounts("save_mixed");
    Buffers first(0x20);
    ASSERT_TRUE(SaveFile::SaveWithChecksum("save(noassert)|Player 1", first.header, kHeaderSize, first.data, kDataSize,
                                           kVersion));
    const std::string firstData = mounts.Get("save/Player 1_");
    Buffers second(0x40);
    ASSERT_TRUE(SaveFile::SaveWithChecksum("save(noassert)|Player 1", second.header, kHeaderSize, second.data,
                                           kDataSize, kVersion));
    // Both files are well formed, with the same version and sizes. Only the tag in the data file
    // gives it away, as it was taken from the header filled with 0x20 while the header now on disk
    // holds 0x40.
    mounts.Put("save/Player 1_", firstData);
    g_script = {1};
    Buffers b(0x11);
    Load(true, 0, 0, &b);
    EXPECT_EQ(g_results, std::vector<i32>{SaveFile::kDeclined});
    ASSERT_EQ(g_alerts.size(), 1u);
    EXPECT_EQ(g_alerts[0].message, "Damaged: Player/1");
    EXPECT_EQ(b.header[0], 0x11);
}

// A save that cannot be written afresh ends the game through its notice; the
// folder the attempt made is taken away again.
TEST_F(Saves, ARecreationThatCannotBeWrittenShowsTheNoticeAndCleansUp) {
    TempMounts mounts("save_recreate_fail");
    FlakyDriver flaky;
    flaky.SetRoot(((mounts.Folder() / "save").string() + "/").c_str());
    ASSERT_TRUE(FileSystem::RegisterMount(&flaky));
    // Three bytes do not even cover the version and size, so writing the missing save afresh fails
    // after its folder has been made.
    g_writeBudget = 3;
    g_script = {0};
    Buffers b(0x11);
    Load(true, 0, 0, &b, "flaky(noassert)|Replay 4/buffer");
    EXPECT_TRUE(g_results.empty());  // the callback is not called
    ASSERT_EQ(g_alerts.size(), 1u);
    EXPECT_EQ(g_alerts[0].message, "Write failed\nDisk full");
    ASSERT_EQ(g_alerts[0].answerCount, 1u);
    EXPECT_EQ(g_alerts[0].answers[0], "OK");
    EXPECT_FALSE(fs::exists(mounts.Folder() / "save/Replay 4"));
    EXPECT_FALSE(SaveFile::LoadPending());
}

// The notice names the cause under its first line, and the log names it
// with the system's answer: a full disk, a read-only file system, a folder
// without access, a save folder that cannot be made or is not there.
TEST_F(Saves, ARecreationThatCannotBeWrittenNamesTheCause) {
    struct Case {
        const char* what;
        u64 writeBudget;
        u32 openError;
        const char* save;  // under the flaky mount
        const char* shown;
        const char* logged;
    };
    const Case cases[] = {
        {"a full disk", 3, FileError::OK, "Replay 4/buffer", "Disk full", "the disk is full (DEVICE_FULL)"},
        {"a read-only file system", ~0ull, FileError::WRITE_PROTECTED, "Replay 4/buffer", "No access",
         "no permission to write in the save folder (WRITE_PROTECTED)"},
        {"a folder without access", ~0ull, FileError::ACCESS_DENIED, "Replay 4/buffer", "No access",
         "no permission to write in the save folder (ACCESS_DENIED)"},
        {"a read-only save folder: its sub-folder cannot be made", ~0ull, FileError::OK, "locked/Replay 4/buffer",
         "No access", "no permission to write in the save folder (ACCESS_DENIED)"},
        {"no save folder", ~0ull, FileError::OK, "gone/Replay 4/buffer", "No folder",
         "the save folder does not exist (PATH_NOT_FOUND)"},
    };
    for (const Case& c : cases) {
        TempMounts mounts("save_error_logged");
        const fs::path root = mounts.Folder() / "save";
        fs::create_directories(root / "locked");
        // Readable but not writable, so a sub-folder cannot be made in it.
        fs::permissions(root / "locked", fs::perms::owner_read | fs::perms::owner_exec);
        FlakyDriver flaky;
        flaky.SetRoot((root.string() + "/").c_str());
        ASSERT_TRUE(FileSystem::RegisterMount(&flaky));
        g_writeBudget = c.writeBudget;
        g_openError = c.openError;
        g_script = {0};
        g_alerts.clear();
        g_results.clear();
        TestSupport::LogCapture log;
        Buffers b(0x11);
        // Replay 4 is one missing folder and is made on the way; gone/Replay 4 needs two, and ends
        // in PATH_NOT_FOUND.
        const std::string name = std::string("flaky(noassert)|") + c.save;
        Load(true, 0, 0, &b, name.c_str());
        g_openError = FileError::OK;
        // Put back before the checks, since the continue or a failing ASSERT would leave the
        // folder locked for whatever has to remove it.
        fs::permissions(root / "locked", fs::perms::owner_all);
        // (root reads and writes any folder: the locked one proves nothing then)
        if (std::string(c.save).rfind("locked", 0) == 0 && geteuid() == 0) continue;
        ASSERT_EQ(g_alerts.size(), 1u) << c.what;
        EXPECT_EQ(g_alerts[0].message, std::string("Write failed\n") + c.shown) << c.what;
        EXPECT_NE(log.Text().find("Save: " + name + " could not be written: " + c.logged), std::string::npos)
            << c.what << "\n" << log.Text();
        EXPECT_TRUE(g_results.empty()) << c.what << ": the game ends, the callback is not called";
    }
}

// The notice's text comes from a message file: placeholders in it are shown
// as they stand, never filled from memory the caller did not pass (five
// "%s" read a fifth argument that was never given; "%n" wrote through one).
TEST_F(Saves, TheWriteFailedNoticeShowsItsTextAsItStands) {
    for (const char* text : {"%s%s%s%s%s", "%d%d%d%d%n", "100%% %1 %(%s)s %*d %p"}) {
        TempMounts mounts("save_notice_text");
        FlakyDriver flaky;
        flaky.SetRoot(((mounts.Folder() / "save").string() + "/").c_str());
        ASSERT_TRUE(FileSystem::RegisterMount(&flaky));
        g_writeBudget = 3;
        g_script = {0};
        g_alerts.clear();
        g_writeFailedText = text;
        Buffers b(0x11);
        Load(true, 0, 0, &b, "flaky(noassert)|Replay 4/buffer");
        // Reset before the ASSERT, which may leave the test; SetUp does not reset this text, so it
        // would otherwise reach the tests after it.
        g_writeFailedText = "Write failed";
        ASSERT_EQ(g_alerts.size(), 1u) << text;
        // The whole text must come through unchanged, even %1, which the other messages have
        // filled in.
        EXPECT_EQ(g_alerts[0].message, std::string(text) + "\nDisk full");
    }
}

}  // namespace
