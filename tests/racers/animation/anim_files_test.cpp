// Skeleton and clip files: the generated ones read back, and small damaged
// files refused with a log line, leaving the asset absent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/files/le_bytes.h"
#include "racers/animation/anim_clip.h"
#include "racers/animation/skeleton.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_mounts.h"
#include "tools/anim/clip_encoder.h"
#include "tools/anim/test_figure.h"

namespace anim_files_test {

// Puts skeleton and clip files into a temporary mount, loads them through Skeleton::Load,
// AnimClip::Load and AnimClip::LoadPacked, and checks the result together with the log. The
// encoders supply good bytes; the damage tables then shorten them or overwrite one 32-bit word, so
// that a refusal can be tied to a particular check. A skeleton has to load before any clip,
// because the clip loaders take it as an argument and a clip's channel count must equal its bone
// count. In the damage tables a refusal means a null result and a log line containing the expected
// words.
std::string Text(const std::vector<u8>& bytes) { return std::string(bytes.begin(), bytes.end()); }

class AnimFiles : public testing::Test {
protected:
    AnimFiles() : mounts("anim_files") {}
    // Files are written under pcdata/anim/ but opened by Path() as data|anim/, so both prefixes
    // must keep naming the same folder.
    void Put(const std::string& name, const std::vector<u8>& bytes) { mounts.Put("pcdata/anim/" + name, Text(bytes)); }
    static std::string Path(const std::string& name) { return "data(noassert)|anim/" + name; }

    // Declared before log, so it is constructed first and destroyed last.
    TempMounts mounts;
    TestSupport::LogCapture log;
};

TEST_F(AnimFiles, TheTestFigureReadsBackAsWritten) {
    Put("figure.skeleton", SkeletonWriter::Encode(TestFigure::Skeleton()));
    Skeleton* s = Skeleton::Load(Path("figure.skeleton").c_str());
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->boneCount, u32(TestFigure::kBones));
    for (u32 b = 0; b < TestFigure::kBones; ++b) {
        const TestFigure::BoneShape& shape = TestFigure::Bones()[b];
        EXPECT_EQ(s->parents[b], shape.parent);
        EXPECT_EQ(s->partners[b], shape.partner);
        // The inverse bind matrix moves the joint to the origin, with the translation in row 3: a
        // joint at height 0.5 gives -0.5. The comparison is exact because the floats are stored
        // unrounded.
        EXPECT_EQ(s->inverseBind[b].m[3][1], -shape.joint[1]);
        EXPECT_EQ(s->inverseBind[b].m[1][1], 1.0f);
    }
    // Both encodings start from the same quantised clip, so the plain and packed files must report
    // the same frame count.
    const ClipEncoder::Quantised walk = ClipEncoder::Quantise(TestFigure::Walk());
    Put("walk.animclip", ClipEncoder::EncodePlain(walk));
    Put("walk.animclipz", ClipEncoder::EncodePacked(walk));
    AnimClip* plain = AnimClip::Load(Path("walk.animclip").c_str(), s);
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->packed);
    EXPECT_EQ(plain->channelCount, u32(TestFigure::kBones));
    EXPECT_EQ(plain->frameCount, walk.frameCount);
    AnimClip* packed = AnimClip::LoadPacked(Path("walk.animclipz").c_str(), s);
    ASSERT_NE(packed, nullptr);
    EXPECT_TRUE(packed->packed);
    // In a packed clip the first header word is the frame count.
    EXPECT_EQ(packed->header, walk.frameCount);
    // The log is not cleared in this test, so it covers all three loads: good files must load
    // without a message.
    EXPECT_TRUE(log.Text().empty()) << log.Text();
}

std::vector<u8> GoodSkeleton() { return SkeletonWriter::Encode(TestFigure::Skeleton()); }

TEST_F(AnimFiles, DamagedSkeletonsAreRefused) {
    const u32 n = TestFigure::kBones;
    // Patches a freshly encoded copy, so damage from one case never reaches the next. The offset
    // is not checked and must leave four bytes before the end.
    auto withWord = [&](size_t offset, u32 value) {
        std::vector<u8> b = GoodSkeleton();
        LeBytes::StoreU32(b.data() + offset, value);
        return b;
    };
    std::vector<u8> cut = GoodSkeleton();
    cut.pop_back();
    // The offsets follow the file's layout: the bone count at 0, a 4-byte parent per bone from 4,
    // 48 more bytes per bone, then the 4-byte partners from 4 + 52 * n. With four bones the
    // partners would start at 212 and bone 3's would lie at 224. A parent must have a lower index
    // than its bone, or be -1 for none; a partner must be a real bone, so -1 is refused there. The
    // count of four billion expects the bone limit's message, although the file is too short for
    // it as well.
    const struct {
        const char* what;
        std::vector<u8> bytes;
        const char* logged;
    } cases[] = {
        {"empty", {}, "shorter than its bone count"},
        {"three bytes", {7, 0, 0}, "shorter than its bone count"},
        {"no bones", withWord(0, 0), "no bones"},
        {"one byte short", cut, "shorter than its bones"},
        {"a count beyond the file", withWord(0, n + 1), "shorter than its bones"},
        {"a count of four billion", withWord(0, 0xFFFFFFFFu), "more bones"},
        {"a parent after its bone", withWord(4 + 4 * 1, 3), "parent"},
        {"a bone its own parent", withWord(4 + 4 * 2, 2), "parent"},
        {"a parent below -1", withWord(4 + 4 * 3, u32(-2)), "parent"},
        {"a partner past the bones", withWord(4 + 52 * n + 4 * 3, n), "mirror partner"},
        {"a negative partner", withWord(4 + 52 * n, u32(-1)), "mirror partner"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Several cases expect the same words, so a message left from an earlier case could
        // satisfy the search below.
        log.Text().clear();
        // The same name is rewritten for every case, so the log check also needs Load to read the
        // file again after a refusal.
        Put("bad.skeleton", c.bytes);
        EXPECT_EQ(Skeleton::Load(Path("bad.skeleton").c_str()), nullptr);
        EXPECT_NE(log.Text().find(c.logged), std::string::npos) << log.Text();
    }
    log.Text().clear();
    EXPECT_EQ(Skeleton::Load(Path("missing.skeleton").c_str()), nullptr);
    EXPECT_NE(log.Text().find("missing.skeleton"), std::string::npos) << log.Text();
}

TEST_F(AnimFiles, DamagedClipsAreRefusedAndAWrongSkeletonToo) {
    Put("figure.skeleton", GoodSkeleton());
    Skeleton* figure = Skeleton::Load(Path("figure.skeleton").c_str());
    ASSERT_NE(figure, nullptr);
    const ClipEncoder::Quantised lean = ClipEncoder::Quantise(TestFigure::Lean());
    const std::vector<u8> plain = ClipEncoder::EncodePlain(lean);
    const std::vector<u8> packed = ClipEncoder::EncodePacked(lean);
    auto withWord = [](std::vector<u8> b, size_t offset, u32 value) {
        LeBytes::StoreU32(b.data() + offset, value);
        return b;
    };
    // A plain clip starts with its channel count at 0 and its frame count at 4. 0x80000000 frames
    // times an even frame size is 0 in 32 bits, so a size computed that way would seem to fit. A
    // packed clip has an 8-byte header with the stream size at 4: size - 7 asks for one byte more
    // than the size - 8 that follow, and 0xFFFFFFFF plus the header would wrap round to 7.
    const struct {
        const char* what;
        std::vector<u8> bytes;
        bool isPacked;
        const char* logged;
    } cases[] = {
        {"plain: empty", {}, false, "shorter than its counts"},
        {"plain: counts only", std::vector<u8>(plain.begin(), plain.begin() + 8), false, "shorter than its frames"},
        {"plain: one byte short", std::vector<u8>(plain.begin(), plain.end() - 1), false, "shorter than its frames"},
        {"plain: more channels than bones", withWord(plain, 0, TestFigure::kBones + 1), false, "channel count"},
        {"plain: fewer channels than bones", withWord(plain, 0, 2), false, "channel count"},
        {"plain: frames beyond the file", withWord(plain, 4, lean.frameCount + 1), false, "shorter than its frames"},
        {"plain: frames that overflow 32 bits", withWord(plain, 4, 0x80000000u), false, "shorter than its frames"},
        {"packed: header only", std::vector<u8>(packed.begin(), packed.begin() + 4), true, "shorter than its header"},
        {"packed: stream size beyond the file", withWord(packed, 4, u32(packed.size() - 7)), true,
         "shorter than its stream"},
        {"packed: stream size of four billion", withWord(packed, 4, 0xFFFFFFFFu), true, "shorter than its stream"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.Text().clear();
        Put("bad.clip", c.bytes);
        const std::string path = Path("bad.clip");
        // Both loaders get the valid figure skeleton, so only the clip's bytes can cause the
        // refusal.
        EXPECT_EQ(c.isPacked ? AnimClip::LoadPacked(path.c_str(), figure) : AnimClip::Load(path.c_str(), figure),
                  nullptr);
        EXPECT_NE(log.Text().find(c.logged), std::string::npos) << log.Text();
    }
    // A clip made for another skeleton: the chain's bones are not the
    // figure's.
    Put("chain.animclip", ClipEncoder::EncodePlain(ClipEncoder::Quantise(TestFigure::ChainClip(24, 3))));
    EXPECT_EQ(AnimClip::Load(Path("chain.animclip").c_str(), figure), nullptr);
    EXPECT_EQ(AnimClip::LoadPacked(Path("missing.animclipz").c_str(), figure), nullptr);
    EXPECT_EQ(AnimClip::Load(Path("missing.animclip").c_str(), figure), nullptr);
}

}  // namespace anim_files_test
