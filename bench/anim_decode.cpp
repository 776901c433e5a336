// Skeletal animation: one frame of a 24-bone packed clip decoded by the
// player, applied to the pose and turned into 24 skinning matrices, beside
// the same frame taken from a plain clip (its records copied as they stand,
// then applied and built alike); and the packed clips' sizes beside the
// plain ones on the generated clips. Aims: at most 1 us to decode a frame
// and at most 1 us to pose and build its matrices; packed clips at most 40%
// of the plain size.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "racers/animation/anim_channels.h"
#include "racers/animation/anim_clip.h"
#include "racers/animation/anim_player.h"
#include "racers/animation/skeleton.h"
#include "tools/anim/clip_encoder.h"
#include "tools/anim/test_figure.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr u32 kBones = 24, kFrames = 600;

struct Timing {
    double decode = 0;  // us a frame, decoding (or copying) alone
    double total = 0;   // us a frame with the pose and the matrices
    f32 check = 0;
};

Timing Packed(const Skeleton& s, const AnimClip* clip, int rounds) {
    AnimPlayer player(s);
    AnimChannels channels(s);
    Timing t;
    Clock::time_point start = Clock::now();
    for (int r = 0; r < rounds; ++r) {
        player.BindClip(clip);
        while (const ChannelOutput* out = player.Advance()) t.check += out[5].x;
    }
    t.decode = std::chrono::duration<double, std::micro>(Clock::now() - start).count() / (double(rounds) * kFrames);
    start = Clock::now();
    for (int r = 0; r < rounds; ++r) {
        player.BindClip(clip);
        while (const ChannelOutput* out = player.Advance()) {
            channels.ApplyFrame(out, 1.0f, false);
            channels.BuildMatrices();
        }
        t.check += channels.skin[12 * 23 + 10];
    }
    t.total = std::chrono::duration<double, std::micro>(Clock::now() - start).count() / (double(rounds) * kFrames);
    return t;
}

Timing Plain(const Skeleton& s, const AnimClip* clip, int rounds) {
    AnimChannels channels(s);
    std::vector<ChannelOutput> outputs(kBones);
    Timing t;
    Clock::time_point start = Clock::now();
    for (int r = 0; r < rounds; ++r) {
        for (u32 f = 0; f < clip->frameCount; ++f) {
            std::memcpy(outputs.data(), clip->Frame(f), sizeof(ChannelOutput) * kBones);
            t.check += outputs[5].x;
        }
    }
    t.decode = std::chrono::duration<double, std::micro>(Clock::now() - start).count() / (double(rounds) * kFrames);
    start = Clock::now();
    for (int r = 0; r < rounds; ++r) {
        for (u32 f = 0; f < clip->frameCount; ++f) {
            std::memcpy(outputs.data(), clip->Frame(f), sizeof(ChannelOutput) * kBones);
            channels.ApplyFrame(outputs.data(), 1.0f, false);
            channels.BuildMatrices();
        }
        t.check += channels.skin[12 * 23 + 10];
    }
    t.total = std::chrono::duration<double, std::micro>(Clock::now() - start).count() / (double(rounds) * kFrames);
    return t;
}

}  // namespace

int main() {
    const std::vector<u8> skeletonBytes = SkeletonWriter::Encode(TestFigure::Chain(kBones));
    Skeleton* skeleton = Skeleton::Parse(skeletonBytes.data(), skeletonBytes.size(), "chain");
    const ClipEncoder::Quantised q = ClipEncoder::Quantise(TestFigure::ChainClip(kBones, kFrames));
    const std::vector<u8> packedBytes = ClipEncoder::EncodePacked(q), plainBytes = ClipEncoder::EncodePlain(q);
    AnimClip* packed = AnimClip::ParsePacked(packedBytes.data(), packedBytes.size(), skeleton, "packed");
    AnimClip* plain = AnimClip::Parse(plainBytes.data(), plainBytes.size(), skeleton, "plain");
    if (!skeleton || !packed || !plain) {
        std::fprintf(stderr, "bench_anim_decode: the generated clip did not read\n");
        return 1;
    }
    Packed(*skeleton, packed, 5);  // warm up
    Plain(*skeleton, plain, 5);
    const Timing p = Packed(*skeleton, packed, 200);
    const Timing c = Plain(*skeleton, plain, 200);
    std::printf("%u bones, %u frames a clip\n", kBones, kFrames);
    std::printf("packed frame decoded:            %7.3f us (aim: at most 1 us)\n", p.decode);
    std::printf("plain frame copied (peer):       %7.3f us\n", c.decode);
    std::printf("pose set and 24 matrices built:  %7.3f us (aim: at most 1 us)\n", c.total - c.decode);
    std::printf("packed decoded, posed and built: %7.3f us\n", p.total);
    std::printf("plain copied, posed and built:   %7.3f us\n", c.total);
    std::printf("ratio: a packed frame costs %.2f times a plain one with the pose and matrices (%.1f times "
                "decoding alone)\n",
                p.total / c.total, p.decode / c.decode);

    std::printf("\nclip sizes (packed against plain, aim: at most 40%%):\n");
    std::vector<TestFigure::ClipFile> clips = TestFigure::Clips();
    clips.push_back({"chain24", TestFigure::ChainClip(kBones, kFrames)});
    size_t packedTotal = 0, plainTotal = 0;
    for (const TestFigure::ClipFile& clip : clips) {
        const ClipEncoder::Quantised cq = ClipEncoder::Quantise(clip.clip);
        const size_t a = ClipEncoder::EncodePacked(cq).size(), b = ClipEncoder::EncodePlain(cq).size();
        packedTotal += a;
        plainTotal += b;
        std::printf("  %-8s %3u bones %4u frames: packed %7zu bytes, plain %7zu bytes, ratio %5.1f%%\n", clip.name,
                    cq.channelCount, cq.frameCount, a, b, 100.0 * double(a) / double(b));
    }
    std::printf("  all: packed %zu bytes, plain %zu bytes, ratio %.1f%%\n", packedTotal, plainTotal,
                100.0 * double(packedTotal) / double(plainTotal));
    return (p.check + c.check) == 42.0f ? 2 : 0;
}
