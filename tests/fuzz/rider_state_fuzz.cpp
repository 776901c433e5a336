// Fuzz target for the rider's replay record.
//
// Input: a set-up byte (bit 0: the bike's body is fallen; bits 1 to 3: the
// rider's collision spheres, 0 to 7), then the record as a replay buffer
// holds it. A record that reads must save again to the same fields (read
// back by a second rider), and the rider must step on from it; a refused one
// leaves the row as it was. Nothing may be read outside the input.
//
// Built with -DVELKOR_FUZZ_RIDER_STATE and -fsanitize=fuzzer it is a
// libFuzzer target; the test below replays tests/fuzz/corpus/rider_state/.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/files/le_bytes.h"
#include "core/memory/memory_context.h"
#include "core/memory/byte_buffer.h"
#include "tests/racers/rider_fixture.h"
#include "tests/support/fuzz_corpus.h"

namespace rider_state_fuzz {

std::vector<u8> Spheres(u32 count) {
    std::vector<u8> out(4 + count * AnimColl::kSphereBytes);
    LeBytes::StoreU32(out.data(), count);
    for (u32 i = 0; i < count; ++i) {
        u8* p = out.data() + 4 + i * AnimColl::kSphereBytes;
        LeBytes::StoreF32(p + 4, 0.3f * f32(i));
        LeBytes::StoreF32(p + 12, 0.25f);
        LeBytes::StoreU32(p + 16, i);
    }
    return out;
}

bool FuzzOne(const u8* data, size_t size) {
    if (size < 1) return false;
    Mem::MainContext().Push(0);
    bool ok = false;
    {
        rider_fixture::RiderFixture f(5, 7);
        const bool fallen = (data[0] & 1) != 0;
        const std::vector<u8> spheres = Spheres((data[0] >> 1) & 7);
        Rider* a = f.Make();
        Rider* b = f.Make();
        for (Rider* r : {a, b}) {
            r->bike->crashCount = fallen ? 1 : 0;
            r->shape->ReadBytes(spheres.data(), spheres.size());
        }
        std::vector<u8> bytes(data + 1, data + size);
        ByteBuffer in;
        in.data = bytes.empty() ? nullptr : bytes.data();
        in.size = in.writePos = u32(bytes.size());
        const RiderAnim* before = a->row;
        ok = a->LoadState(&in);
        if (!ok && a->row != before && in.readPos < 24) __builtin_trap();
        if (ok) {
            std::vector<u8> out(4096);
            ByteBuffer again;
            again.data = out.data();
            again.size = u32(out.size());
            a->SaveState(&again);
            if (!b->LoadState(&again) || b->row != a->row || b->random.state != a->random.state ||
                b->poseFrame != a->poseFrame || b->pendingAction != a->pendingAction)
                __builtin_trap();
        }
        for (int i = 0; i < 4; ++i) a->Update();
    }
    Mem::MainContext().Pop();
    return ok;
}

// The set-up byte, then a record a rider saved in the given state.
std::vector<u8> Saved(bool fallen, u32 spheres, const char* rowName, u32 advance) {
    Mem::MainContext().Push(0);
    std::vector<u8> out;
    {
        rider_fixture::RiderFixture f(5, 7);
        Rider* r = f.Make(kEntrantLocalPlayer, 0xC0FFEEull + spheres);
        const std::vector<u8> sphereBytes = Spheres(spheres);
        r->shape->ReadBytes(sphereBytes.data(), sphereBytes.size());
        r->bike->crashCount = fallen ? 1 : 0;
        r->SetRow(rowName ? RiderAnims::Find(rowName) : nullptr);
        for (u32 i = 0; i < advance; ++i) r->player.Advance();
        r->pendingAction = advance % 4;
        r->poseFrame = advance;
        r->position = Vec3(1, 2, 3);
        r->lastPosition = Vec3(1, 2, 2.5f);
        r->fallTimer = 40;
        r->shape->Place(Vec3(2, 0, 0), Matrix33::identity);
        r->shape->UpdateBounds(Vec3(2.5f, 0, 0), Matrix33::identity);
        std::vector<u8> bytes(1024);
        ByteBuffer b;
        b.data = bytes.data();
        b.size = u32(bytes.size());
        r->SaveState(&b);
        out.push_back(u8((fallen ? 1 : 0) | spheres << 1));
        out.insert(out.end(), bytes.begin(), bytes.begin() + b.writePos);
    }
    Mem::MainContext().Pop();
    return out;
}

std::map<std::string, std::vector<u8>> Seeds() {
    std::map<std::string, std::vector<u8>> seeds = {
        {"00_upright_pose_row", Saved(false, 0, "high_low", 0)},
        {"01_upright_action_row", Saved(false, 2, "neutral1", 3)},
        {"02_no_row", Saved(false, 0, nullptr, 0)},
        {"03_fallen_three_spheres", Saved(true, 3, "lowside_beg", 2)},
        {"04_fallen_no_spheres", Saved(true, 0, "tumble1", 1)},
    };
    std::vector<u8> bad = seeds["00_upright_pose_row"];
    bad[21] = 9;
    seeds["05_table_out_of_range"] = bad;
    bad = seeds["01_upright_action_row"];
    bad[23] = 176;
    seeds["06_index_past_table"] = bad;
    bad[23] = 0xFF;
    bad[24] = 0xFF;
    seeds["07_negative_index"] = bad;
    seeds["08_cut_short"] =
        std::vector<u8>(seeds["00_upright_pose_row"].begin(), seeds["00_upright_pose_row"].begin() + 22);
    bad = seeds["03_fallen_three_spheres"];
    bad.resize(bad.size() - 20);
    seeds["09_fallen_cut_in_spheres"] = bad;
    bad = seeds["03_fallen_three_spheres"];
    LeBytes::StoreU32(&bad[bad.size() - 8], 0x7FC00000u);
    seeds["10_fallen_not_a_number"] = bad;
    bad = seeds["01_upright_action_row"];
    LeBytes::StoreU32(&bad[13], 0xFFFFFFFFu);
    seeds["11_huge_frame_count"] = bad;
    seeds["12_empty"] = {};
    return seeds;
}

TEST(RiderStateFuzz, TheCorpusReadsBackOrIsRefused) {
    int files = 0, read = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("rider_state")) {
        SCOPED_TRACE(name);
        ++files;
        read += FuzzOne(bytes.data(), bytes.size()) ? 1 : 0;
    }
    EXPECT_GE(files, 8);
    EXPECT_GE(read, 4) << "the good seeds read";
    EXPECT_LT(read, files) << "the damaged ones are refused";
    TestSupport::ExpectCorpusHoldsSeeds("rider_state", Seeds());
}

}  // namespace rider_state_fuzz

#ifdef VELKOR_FUZZ_RIDER_STATE
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rider_state_fuzz::FuzzOne(data, size);
    return 0;
}
#endif
