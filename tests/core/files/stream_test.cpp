// Buffered read and write streams over real files, with buffers of a few
// bytes so that every refill and realignment shows.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/files/file_error.h"
#include "core/files/file_folder.h"
#include "core/files/file_system.h"
#include "core/files/file_task.h"
#include "core/files/loader_progress.h"
#include "core/memory/memory_context.h"
#include "core/files/stream.h"
#include "core/files/stream_write.h"
#include "tests/support/temp_mounts.h"

namespace {

std::string Bytes(int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += char(i);
    return s;
}

// Mounts "tiny" (folder driver) and "tinyio" (stdio driver) with 4-byte
// buffers over the temporary program folder; each test runs on both.
class StreamTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        const std::string root = mounts.Folder().string() + "/";
        folder.SetRoot(root.c_str());
        stdio.SetRoot(root.c_str());
        FileSystem::RegisterMount(&folder);
        FileSystem::RegisterMount(&stdio);
    }
    std::string Path(const char* name) const { return std::string(GetParam()) + "|" + name; }

    TempMounts mounts{"stream"};
    FolderDriver folder{"tiny", 4};
    StdioDriver stdio{"tinyio", 4};
};

TEST_P(StreamTest, EmptyFile) {
    mounts.Put("empty", "");
    FileReader reader;
    ASSERT_TRUE(reader.Open(Path("empty").c_str()));
    Stream* s = reader.Stream();
    EXPECT_EQ(s->Size(), 0u);
    EXPECT_EQ(s->Tell(), 0u);
    EXPECT_EQ(s->ReadU8(), 0u);
    EXPECT_EQ(s->Error(), FileError::END_OF_FILE);
}

TEST_P(StreamTest, ValuesAcrossRefillsAreLittleEndian) {
    mounts.Put("values", Bytes(23));
    FileReader reader(Path("values").c_str());
    Stream* s = reader.Stream();
    ASSERT_TRUE(reader.IsOpen());
    EXPECT_EQ(s->Size(), 23u);
    EXPECT_EQ(s->ReadU8(), 0u);
    EXPECT_EQ(s->ReadU32(), 0x04030201u);  // crosses the first buffer's end
    EXPECT_EQ(s->ReadU16(), 0x0605u);
    EXPECT_EQ(s->ReadU16(), 0x0807u);  // straight from the buffer
    EXPECT_EQ(s->Tell(), 9u);
    EXPECT_EQ(s->Size(), 14u);
    char some[6];
    EXPECT_EQ(s->Read(some, 6), 6u);
    EXPECT_EQ(std::string(some, 6), Bytes(15).substr(9));
    const f32 f = s->ReadFloat();
    u32 bits;
    std::memcpy(&bits, &f, 4);
    EXPECT_EQ(bits, 0x1211100Fu);
    EXPECT_EQ(s->Error(), FileError::OK);
    char rest[8];
    EXPECT_EQ(s->Read(rest, 8), 4u);  // short: only four were left
    EXPECT_EQ(s->Error(), FileError::END_OF_FILE);
    EXPECT_EQ(s->Tell(), 23u);
}

TEST_P(StreamTest, LargeReadsGoStraightThroughAndStayInStep) {
    const std::string data = Bytes(250);
    mounts.Put("big", data);
    FileReader reader(Path("big").c_str());
    Stream* s = reader.Stream();
    std::vector<char> out(250);
    EXPECT_EQ(s->Read(out.data(), 3), 3u);
    EXPECT_EQ(s->Read(out.data() + 3, 101), 101u);
    EXPECT_EQ(s->Tell(), 104u);
    EXPECT_EQ(s->ReadU8(), u8(104));
    EXPECT_EQ(s->Read(out.data() + 105, 145), 145u);
    out[104] = char(104);
    EXPECT_EQ(std::string(out.begin(), out.end()), data);
    EXPECT_EQ(s->Size(), 0u);
    EXPECT_TRUE(s->Seek(10, false));
    EXPECT_EQ(s->ReadU8(), 10u);
}

TEST_P(StreamTest, SeekCases) {
    mounts.Put("seek", Bytes(40));
    FileReader reader(Path("seek").c_str());
    Stream* s = reader.Stream();
    ASSERT_EQ(s->ReadU16(), 0x0100u);
    ASSERT_EQ(s->ReadU8(), 2u);  // buffer holds bytes 0..3, cursor at 3

    // Back inside the buffer: only the cursor moves.
    EXPECT_TRUE(s->Seek(1, false));
    EXPECT_EQ(s->ReadU8(), 1u);
    // Relative by 0 keeps the position.
    EXPECT_TRUE(s->Seek(0, true));
    EXPECT_EQ(s->Tell(), 2u);
    // Just past the buffer: the next buffer is loaded.
    EXPECT_TRUE(s->Seek(5, false));
    EXPECT_EQ(s->ReadU8(), 5u);
    // Far forward and far back realign to the buffer size.
    EXPECT_TRUE(s->Seek(30, false));
    EXPECT_EQ(s->Tell(), 30u);
    EXPECT_EQ(s->Size(), 10u);
    EXPECT_EQ(s->ReadU8(), 30u);
    EXPECT_TRUE(s->Seek(-27, true));
    EXPECT_EQ(s->ReadU8(), 4u);
    EXPECT_EQ(s->ReadU32(), 0x08070605u);

    // Past the end: an error, and the position stays.
    EXPECT_FALSE(s->Seek(41, false));
    EXPECT_EQ(s->Error(), FileError::END_OF_FILE);
    EXPECT_EQ(s->Tell(), 9u);
    EXPECT_FALSE(s->Seek(-100, true));
    EXPECT_EQ(s->Tell(), 9u);
}

TEST_P(StreamTest, SeekToTheSizeThenReadEnds) {
    mounts.Put("end", Bytes(10));
    FileReader reader(Path("end").c_str());
    Stream* s = reader.Stream();
    EXPECT_EQ(s->ReadU8(), 0u);
    EXPECT_TRUE(s->Seek(10, false));  // the current buffer holds 0..3: no old bytes must follow
    EXPECT_EQ(s->Tell(), 10u);
    EXPECT_EQ(s->Size(), 0u);
    EXPECT_EQ(s->ReadU8(), 0u);
    EXPECT_EQ(s->Error(), FileError::END_OF_FILE);
    // And back again.
    EXPECT_TRUE(s->Seek(9, false));
    EXPECT_EQ(s->ReadU8(), 9u);
    // When the last buffer is the current one.
    EXPECT_TRUE(s->Seek(10, false));
    char byte;
    EXPECT_EQ(s->Read(&byte, 1), 0u);
}

TEST_P(StreamTest, AFileThatShrinksGivesNoStaleBytes) {
    // The C library keeps its own buffer of the file, which still holds the bytes.
    if (std::string(GetParam()) == "tinyio") GTEST_SKIP();
    mounts.Put("shrink", "ABCDEFGHIJKL");
    FileReader reader(Path("shrink").c_str());
    Stream* s = reader.Stream();
    EXPECT_EQ(s->ReadU32(), 0x44434241u);
    std::filesystem::resize_file(mounts.Folder() / "shrink", 4);
    EXPECT_EQ(s->ReadU8(), 0u);
    EXPECT_NE(s->Error(), FileError::OK);
    EXPECT_EQ(s->Tell(), 4u);
}

TEST_P(StreamTest, WriteValuesAndReadThemBack) {
    {
        FileWriter writer(Path("out.bin").c_str());
        ASSERT_TRUE(writer.IsOpen());
        WriteStream* w = writer.Stream();
        EXPECT_TRUE(w->WriteU8(0xAB));
        EXPECT_TRUE(w->WriteU16(0x1234));
        EXPECT_TRUE(w->WriteU32(0xDEADBEEF));
        EXPECT_TRUE(w->WriteFloat(1.0f));
        const std::string block = Bytes(11);
        EXPECT_TRUE(w->Write(block.data(), u32(block.size())));
        EXPECT_TRUE(writer.Close());
    }
    const std::string expected = std::string("\xAB\x34\x12\xEF\xBE\xAD\xDE\x00\x00\x80\x3F", 11) + Bytes(11);
    EXPECT_EQ(mounts.Get("out.bin"), expected);

    // Writing again truncates; "a" appends.
    {
        FileWriter writer(Path("out.bin").c_str());
        writer.Stream()->Write("xy", 2);
    }
    EXPECT_EQ(mounts.Get("out.bin"), "xy");
    const std::string append = std::string(GetParam()) + "(a,t)|out.bin";
    {
        FileWriter writer(append.c_str());
        writer.Stream()->Write("zzzzz", 5);
    }
    EXPECT_EQ(mounts.Get("out.bin"), "xyzzzzz");
}

TEST_P(StreamTest, ReadAllTakesTheRest) {
    mounts.Put("all", "0123456789");
    FileReader reader(Path("all").c_str());
    reader.Stream()->ReadU16();
    u32 size = 0;
    void* block = Stream::ReadAll(reader.Stream(), true, &size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(std::string(static_cast<char*>(block), size), "23456789");
    Mem::Free(block);
    ASSERT_TRUE(reader.Open(Path("all").c_str()));
    void* raw = Stream::ReadAll(reader.Stream(), false, &size);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(std::string(static_cast<char*>(raw), size), "0123456789");
}

int g_progressCalls = 0;
void CountProgress() { ++g_progressCalls; }

TEST_P(StreamTest, EveryRefillCallsTheProgressHook) {
    mounts.Put("progress", Bytes(10));
    FileReader reader(Path("progress").c_str());
    g_progressCalls = 0;
    Loader::progressHook = CountProgress;
    char all[10];
    for (char& c : all) c = char(reader.Stream()->ReadU8());
    Loader::progressHook = nullptr;
    EXPECT_EQ(g_progressCalls, 3);  // 4 + 4 + 2 bytes
}

INSTANTIATE_TEST_SUITE_P(Drivers, StreamTest, ::testing::Values("tiny", "tinyio"));

TEST(StreamMounts, DataMountReadsTheDataFolder) {
    TempMounts mounts("stream_data");
    mounts.Put("pcdata/cards/a.cfg", "VendorId = 1\n");
    FileReader reader;
    ASSERT_TRUE(reader.Open("data|cards/a.cfg"));
    EXPECT_EQ(reader.Stream()->Size(), 13u);
    ASSERT_TRUE(reader.Open("cards/a.cfg"));  // the bare path's mount: the data folder
    EXPECT_EQ(reader.Stream()->ReadU8(), u8('V'));
    ASSERT_TRUE(reader.Open("stdio|pcdata/cards/a.cfg"));
    EXPECT_EQ(reader.Stream()->Size(), 13u);
}

}  // namespace
