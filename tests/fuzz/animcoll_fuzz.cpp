// Fuzz target for the rider's collision data (".animcoll"): any bytes read
// for a skeleton of up to 40 bones give either a shape whose every sphere
// follows a bone the skeleton has, or a read error with an empty shape;
// the shape's bounds update then reads only those bones.
//
// Built by itself with libFuzzer, this file is compiled with
// -fsanitize=fuzzer,address,undefined and -DVELKOR_FUZZ_ANIMCOLL and linked
// with the game's objects. The gtest replays seeds the test makes itself:
// good files and copies damaged in count, bone and value.
#include <gtest/gtest.h>

#include <vector>

#include "core/files/le_bytes.h"
#include "physics/rider_shape.h"

namespace animcoll_fuzz {

class Pose : public RiderPose {
public:
    explicit Pose(i32 count) : bones_(size_t(count), Matrix43::identity) {}
    i32 BoneCount() const override { return i32(bones_.size()); }
    const Matrix43& Bone(i32 index) const override {
        if (index < 0 || index >= BoneCount()) __builtin_trap();
        return bones_[size_t(index)];
    }

private:
    std::vector<Matrix43> bones_;
};

// The first byte picks the skeleton's size; the rest is the file.
bool FuzzOne(const u8* data, size_t size) {
    if (size < 1) return false;
    Pose pose(data[0] % 41);
    RiderShape shape(&pose);
    const bool ok = shape.ReadBytes(data + 1, size - 1);
    if (!ok && shape.count != 0) __builtin_trap();
    if (shape.ScratchCount() != shape.count + 2) __builtin_trap();
    shape.Place(Vec3::zero, Matrix33::identity);
    shape.UpdateBounds(Vec3(1, 2, 3), Matrix33::identity);
    return ok;
}

std::vector<u8> File(i32 bones, u32 count, u32 written) {
    std::vector<u8> out(1 + 4 + size_t(written) * AnimColl::kSphereBytes);
    out[0] = u8(bones);
    LeBytes::StoreU32(&out[1], count);
    for (u32 i = 0; i < written; ++i) {
        u8* p = &out[5 + size_t(i) * AnimColl::kSphereBytes];
        LeBytes::StoreF32(p, 0.1f * f32(i));
        LeBytes::StoreF32(p + 4, 1.0f);
        LeBytes::StoreF32(p + 8, -0.2f);
        LeBytes::StoreF32(p + 12, 0.15f);
        LeBytes::StoreU32(p + 16, i % u32(bones > 0 ? bones : 1));
    }
    return out;
}

TEST(AnimCollFuzz, SeedsReplay) {
    std::vector<std::vector<u8>> seeds = {File(20, 12, 12), File(20, 0, 0), File(1, 3, 3), File(0, 1, 1),
                                          File(20, 13, 12), File(20, 0xFFFFFFFFu, 2), {}, {7}, {20, 1, 0}};
    std::vector<u8> badBone = File(20, 4, 4);
    LeBytes::StoreU32(&badBone[5 + 3 * AnimColl::kSphereBytes + 16], 20);
    seeds.push_back(badBone);
    std::vector<u8> badValue = File(20, 4, 4);
    LeBytes::StoreU32(&badValue[5 + 2 * AnimColl::kSphereBytes], 0x7FC00000u);
    seeds.push_back(badValue);
    int good = 0;
    for (const std::vector<u8>& seed : seeds) good += FuzzOne(seed.data(), seed.size()) ? 1 : 0;
    EXPECT_EQ(good, 3);
}

}  // namespace animcoll_fuzz

#ifdef VELKOR_FUZZ_ANIMCOLL
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    animcoll_fuzz::FuzzOne(data, size);
    return 0;
}
#endif
