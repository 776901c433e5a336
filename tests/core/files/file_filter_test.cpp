// The plumbing the filter mounts (archives, decoders, checksums, the cache)
// build on: a provided driver takes its mount's place at start-up, and a
// filter object opens the inner path as its child through that path's mount.
#include <gtest/gtest.h>

#include <string>

#include "core/files/archive_decoder.h"
#include "core/files/file_driver.h"
#include "core/files/file_error.h"
#include "core/files/file_system.h"
#include "core/files/file_task.h"
#include "core/files/stream.h"
#include "tests/support/temp_mounts.h"

namespace {

// Reads its child's bytes upper-cased: the smallest filter there is.
class UpperStream : public Stream {
public:
    using Stream::Stream;
    bool DeviceRead(void* buffer, u32 count) override {
        auto* child = static_cast<Stream*>(Child());
        if (child->Read(buffer, count) != count) {
            SetError(child->Error());
            return false;
        }
        for (u32 i = 0; i < count; ++i) {
            char& c = static_cast<char*>(buffer)[i];
            if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        }
        return true;
    }

protected:
    void DoOpen(const char* fullPath) override {
        ResetPositions(0);
        Stream::DoOpen(fullPath);  // the filter open: the child on the inner path
        if (!Child() || !AllocBuffer(8)) return;
        ResetPositions(static_cast<Stream*>(Child())->Size());
    }
};

class UpperDriver : public FileDriver {
public:
    UpperDriver() : FileDriver("lzss", '/', 0) {}
    FileObject* OpenRead(FileTask* owner) override { return new UpperStream(this, owner); }
};

TEST(FileFilters, AProvidedDriverServesItsMountAndOpensTheInnerPath) {
    UpperDriver upper;
    ASSERT_TRUE(FileSystem::Provide(&upper));
    {
        TempMounts mounts("filter");
        mounts.Put("save/Player 1", "hello, rider");
        EXPECT_EQ(FileSystem::FindMount("lzss|x"), &upper);
        FileReader reader;
        ASSERT_TRUE(reader.Open("lzss|save|Player 1"));
        Stream* s = reader.Stream();
        EXPECT_EQ(s->Size(), 12u);
        char text[12];
        EXPECT_EQ(s->Read(text, 12), 12u);
        EXPECT_EQ(std::string(text, 12), "HELLO, RIDER");
        EXPECT_TRUE(reader.Close());
        EXPECT_EQ(s->Child(), nullptr);  // the child went with the close

        // A failing inner open is the filter's failure, with the child's error.
        EXPECT_FALSE(reader.Open("lzss(noassert)|save(noassert)|Player 9"));
        EXPECT_EQ(reader.Error(), FileError::FILE_NOT_FOUND);
        EXPECT_EQ(reader.Stream()->Child(), nullptr);
        EXPECT_FALSE(reader.Open("lzss(noassert)|nosuch(noassert)|x"));
        EXPECT_EQ(reader.Error(), FileError::INVALID_DRIVE);
    }
    FileSystem::Withdraw(&upper);
    // The real decoder serves the mount again for the tests that follow.
    Archive::ProvideDecoderDrivers();
    TempMounts mounts("filter_withdrawn");
    EXPECT_NE(FileSystem::FindMount("lzss|x"), &upper);
}

}  // namespace
