// Packed clips: the run-length decoder over hand-made streams, our encoder's
// runs, and encode then decode over the generated clips.
#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "core/files/le_bytes.h"
#include "racers/animation/anim_clip.h"
#include "racers/animation/anim_player.h"
#include "racers/animation/anim_quat.h"
#include "racers/animation/skeleton.h"
#include "tools/anim/clip_encoder.h"
#include "tools/anim/test_figure.h"

namespace anim_codec_test {



Skeleton* MakeSkeleton(const std::vector<SkeletonWriter::Bone>& bones) {
    static std::vector<std::vector<u8>> keep;
    keep.push_back(SkeletonWriter::Encode(bones));
    return Skeleton::Parse(keep.back().data(), keep.back().size(), "test");
}

Skeleton* Bones(u32 n) { return MakeSkeleton(TestFigure::Chain(n)); }

AnimClip* Packed(const std::vector<u8>& file, const Skeleton* skeleton) {
    static std::vector<std::vector<u8>> keep;
    keep.push_back(file);
    return AnimClip::ParsePacked(keep.back().data(), keep.back().size(), skeleton, "test");
}

std::vector<u8> FileOf(const std::vector<u8>& stream) {
    std::vector<u8> out(8 + stream.size());
    LeBytes::StoreU32(out.data() + 4, u32(stream.size()));
    for (size_t i = 0; i < stream.size(); ++i) out[8 + i] = stream[i];
    return out;
}

// Stream builders: a control byte, a 4-byte and a 2-byte value.
void Ctrl(std::vector<u8>& s, i32 b) { s.push_back(u8(i8(b))); }
void V4(std::vector<u8>& s, f32 v) {
    const u32 bits = std::bit_cast<u32>(v);
    for (int i = 0; i < 4; ++i) s.push_back(u8(bits >> (8 * i)));
}
void V2(std::vector<u8>& s, i16 v) {
    s.push_back(u8(u16(v)));
    s.push_back(u8(u16(v) >> 8));
}

// One channel whose x, y, z and rotation all hold for `frames` frames
// except the component the test writes itself.
TEST(PackedDecoder, HoldRunsLastMaxOfTheirCountAndOne) {
    const struct {
        i32 control;
        i32 frames;  // frames the first value lasts
    } cases[] = {{0, 1}, {1, 1}, {5, 5}, {100, 100}};
    Skeleton* one = Bones(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        // x: the hold under test, then a hold of 1 with another value; the
        // other six components hold for all the frames.
        const i32 total = c.frames + 1;
        std::vector<u8> s;
        Ctrl(s, c.control);
        V4(s, 1.5f);
        Ctrl(s, total);
        V4(s, 2.0f);
        Ctrl(s, total);
        V4(s, 3.0f);
        for (int k = 0; k < 4; ++k) {
            Ctrl(s, total);
            V2(s, i16(100 * k));
        }
        // Frame `c.frames` starts x's second run.
        std::vector<u8> stream;
        // The decoder reads frame 0's bytes in order x, y, z, q0..q3; x's
        // second run comes when frame c.frames asks for it.
        stream = s;
        Ctrl(stream, 1);
        V4(stream, -7.0f);
        stream.push_back(0);  // pad
        AnimPlayer player(*one);
        player.BindClip(Packed(FileOf(stream), one));
        for (i32 f = 0; f < total; ++f) {
            SCOPED_TRACE(f);
            ASSERT_FALSE(player.IsFinished());
            const ChannelOutput* out = player.Advance();
            ASSERT_NE(out, nullptr);
            EXPECT_EQ(out->x, f < c.frames ? 1.5f : -7.0f);
            EXPECT_EQ(out->y, 2.0f);
            EXPECT_EQ(out->q[3], 300);
        }
        EXPECT_TRUE(player.IsFinished());
        EXPECT_EQ(player.Advance(), nullptr);
        EXPECT_EQ(player.frame, total);
    }
}

TEST(PackedDecoder, LiteralRunsReadAValueEveryFrameAndChannelsInterleave) {
    // Two channels over three frames. Channel 0's x is a literal run of 3,
    // channel 1's x a hold of 2 then a literal of 1; every other component
    // holds for 3. The bytes lie in the order the decoder asks for them.
    Skeleton* two = Bones(2);
    std::vector<u8> s;
    auto rest = [&](i16 base) {
        Ctrl(s, 3);
        V4(s, 0.5f);
        Ctrl(s, 3);
        V4(s, 0.25f);
        for (int k = 0; k < 4; ++k) {
            Ctrl(s, 3);
            V2(s, i16(base + k));
        }
    };
    // Frame 0.
    Ctrl(s, -3);
    V4(s, 10.0f);
    rest(0);
    Ctrl(s, 2);
    V4(s, 20.0f);
    rest(10);
    // Frame 1: channel 0's literal value; channel 1 holds.
    V4(s, 11.0f);
    // Frame 2.
    V4(s, 12.0f);
    Ctrl(s, -1);
    V4(s, 22.0f);
    s.push_back(0);
    AnimPlayer player(*two);
    player.BindClip(Packed(FileOf(s), two));
    const f32 want[3][2] = {{10, 20}, {11, 20}, {12, 22}};
    for (int f = 0; f < 3; ++f) {
        SCOPED_TRACE(f);
        const ChannelOutput* out = player.Advance();
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out[0].x, want[f][0]);
        EXPECT_EQ(out[1].x, want[f][1]);
        EXPECT_EQ(out[0].y, 0.5f);
        EXPECT_EQ(out[1].q[2], 12);
    }
    EXPECT_TRUE(player.IsFinished());
}

TEST(PackedDecoder, AStreamThatRunsOutInsideAFrameFinishesThePlayer) {
    Skeleton* figure = MakeSkeleton(TestFigure::Skeleton());
    const std::vector<u8> good = ClipEncoder::EncodePacked(ClipEncoder::Quantise(TestFigure::Wave()));
    const u32 streamSize = u32(good.size() - 8);
    for (u32 cut : {0u, 1u, 2u, 5u, 40u, streamSize / 2, streamSize - 2}) {
        SCOPED_TRACE(cut);
        // The same stream with its size cut: reads stop at the new end.
        std::vector<u8> file(good.begin(), good.begin() + 8 + cut);
        LeBytes::StoreU32(file.data() + 4, cut);
        AnimPlayer player(*figure);
        player.BindClip(Packed(file, figure));
        i32 frames = 0;
        while (player.Advance()) ++frames;
        EXPECT_TRUE(player.IsFinished());
        EXPECT_LT(frames, 90);
        EXPECT_EQ(player.Advance(), nullptr);
    }
}

TEST(PackedDecoder, UnboundOrPlainClipsLeaveThePlayerFinished) {
    Skeleton* one = Bones(1);
    AnimPlayer player(*one);
    EXPECT_TRUE(player.IsFinished());
    EXPECT_EQ(player.Advance(), nullptr);
    player.BindClip(Packed(FileOf({}), one));
    EXPECT_TRUE(player.IsFinished()) << "an empty stream";
    player.BindClip(Packed(FileOf({0}), one));
    EXPECT_TRUE(player.IsFinished()) << "only the pad byte";
    player.BindClip(Packed(FileOf({1, 0, 0, 0, 0, 0}), one));
    EXPECT_FALSE(player.IsFinished());
    player.Unbind();
    EXPECT_TRUE(player.IsFinished());
}

TEST(ClipEncoderRuns, EqualValuesHoldAndTheRestGoLiteral) {
    auto seq = [](std::initializer_list<u32> v) { return std::vector<u32>(v); };
    std::vector<u32> long_hold(130, 7), long_literal(129);
    for (u32 i = 0; i < 129; ++i) long_literal[i] = i;
    const struct {
        const char* what;
        std::vector<u32> values;
        std::vector<ClipEncoder::Run> runs;
    } cases[] = {
        {"five equal", seq({5, 5, 5, 5, 5}), {{true, 0, 5}}},
        {"one value", seq({9}), {{false, 0, 1}}},
        {"all different", seq({1, 2, 3}), {{false, 0, 3}}},
        {"literal, hold, literal", seq({1, 2, 2, 3}), {{false, 0, 1}, {true, 1, 2}, {false, 3, 1}}},
        {"holds of two", seq({4, 4, 6, 6}), {{true, 0, 2}, {true, 2, 2}}},
        {"a hold longer than 127", long_hold, {{true, 0, 127}, {true, 127, 3}}},
        {"a literal longer than 128", long_literal, {{false, 0, 128}, {false, 128, 1}}},
        {"nothing", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<ClipEncoder::Run> got = ClipEncoder::PlanRuns(c.values);
        ASSERT_EQ(got.size(), c.runs.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].hold, c.runs[i].hold) << i;
            EXPECT_EQ(got[i].first, c.runs[i].first) << i;
            EXPECT_EQ(got[i].length, c.runs[i].length) << i;
        }
    }
}

// Frames decoded by the player, compared bit for bit with the quantised
// records; the player is finished after the last frame and not before.
void ExpectRoundTrip(const ClipEncoder::Clip& clip) {
    Skeleton* skeleton = Bones(clip.channelCount);
    const ClipEncoder::Quantised q = ClipEncoder::Quantise(clip);
    AnimClip* packed = Packed(ClipEncoder::EncodePacked(q), skeleton);
    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(packed->header, q.frameCount);
    AnimPlayer player(*skeleton);
    player.BindClip(packed);
    for (u32 f = 0; f < q.frameCount; ++f) {
        ASSERT_FALSE(player.IsFinished()) << "finished before frame " << f;
        const ChannelOutput* out = player.Advance();
        ASSERT_NE(out, nullptr) << f;
        for (u32 ch = 0; ch < q.channelCount; ++ch) {
            const ClipEncoder::Record& r = q.records[size_t(f) * q.channelCount + ch];
            EXPECT_EQ(std::bit_cast<u32>(out[ch].x), r.position[0]) << f << "/" << ch;
            EXPECT_EQ(std::bit_cast<u32>(out[ch].y), r.position[1]) << f << "/" << ch;
            EXPECT_EQ(std::bit_cast<u32>(out[ch].z), r.position[2]) << f << "/" << ch;
            for (int k = 0; k < 4; ++k) EXPECT_EQ(out[ch].q[k], r.rotation[k]) << f << "/" << ch << "/" << k;
        }
    }
    EXPECT_TRUE(player.IsFinished()) << "not finished after the last frame";
    EXPECT_EQ(player.frame, i32(q.frameCount));

    // The plain clip of the same records holds the same frames.
    const std::vector<u8> plainFile = ClipEncoder::EncodePlain(q);
    AnimClip* plain = AnimClip::Parse(plainFile.data(), plainFile.size(), skeleton, "plain");
    ASSERT_NE(plain, nullptr);
    ASSERT_EQ(plain->frameCount, q.frameCount);
    for (u32 f = 0; f < q.frameCount; ++f) {
        for (u32 ch = 0; ch < q.channelCount; ++ch) {
            const ClipEncoder::Record& r = q.records[size_t(f) * q.channelCount + ch];
            EXPECT_EQ(std::bit_cast<u32>(plain->Frame(f)[ch].x), r.position[0]);
            EXPECT_EQ(plain->Frame(f)[ch].q[3], r.rotation[3]);
        }
    }
    EXPECT_EQ(plain->Frame(q.frameCount), nullptr);
}

ClipEncoder::Clip Still(u32 channels, u32 frames) {
    ClipEncoder::Clip clip;
    clip.channelCount = channels;
    clip.poses.resize(size_t(channels) * frames);
    return clip;
}

TEST(ClipEncoderRoundTrip, EveryGeneratedClipDecodesToItsQuantisedFrames) {
    for (const TestFigure::ClipFile& c : TestFigure::Clips()) {
        SCOPED_TRACE(c.name);
        ExpectRoundTrip(c.clip);
    }
    SCOPED_TRACE("chain");
    ExpectRoundTrip(TestFigure::ChainClip(24, 300));
}

TEST(ClipEncoderRoundTrip, StillClipsAndSingleFramesStillFinishOnTime) {
    const struct {
        const char* what;
        u32 channels, frames;
    } cases[] = {
        {"one frame", 3, 1}, {"two still frames", 1, 2}, {"still for 127", 2, 127},
        {"still for 128", 2, 128}, {"still for 300", 24, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectRoundTrip(Still(c.channels, c.frames));
    }
    // A still clip's last frame starts a run of its own so that it reads a
    // byte: five frames of one channel cost x's two runs and six holds.
    const std::vector<u8> stream = ClipEncoder::PackStream(ClipEncoder::Quantise(Still(1, 5)));
    EXPECT_EQ(stream.size(), size_t(2 * (1 + 4) + 2 * (1 + 4) + 4 * (1 + 2) + 1));
}

TEST(ClipEncoderRoundTrip, QuantisedComponentsDecodeWithinHalfAStep) {
    const struct {
        f32 v;
        f32 decoded;  // what the game makes of the quantised value
    } cases[] = {{-1.0f, -1.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.5f, 0.5f}, {2.0f, 1.0f}, {-2.0f, -1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_NEAR(AnimQuat::Decode16(ClipEncoder::QuantiseComponent(c.v)), c.decoded, 0.5f / 32766.5f + 1e-7f);
    }
    EXPECT_EQ(ClipEncoder::QuantiseComponent(-1.0f), -32767) << "-1 is the decoder's exact -1";
}

}  // namespace anim_codec_test
