// Fuzz target of the pad records that replays, ghosts and network play
// carry: any bytes are read as a recording of one pad, full and delta
// records in the order the input's first byte gives. A read that fails
// leaves the pad and the read position as they were, reads never pass what
// was written, and every state read, written again as a full record, reads
// back the same.
//
// Input: byte 0, one bit per record (1 full, 0 delta, repeating); then the
// recording. Build as a libFuzzer target with -DVELKOR_FUZZ_PAD_RECORD; the
// tests below replay the corpus tests/fuzz/corpus/pad_record/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/input/pads.h"
#include "core/memory/byte_buffer.h"
#include "tests/support/fuzz_corpus.h"

namespace PadRecordFuzz {

bool SameState(const PadState& a, const PadState& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The fields a full record carries (the sticks follow the buttons on
// reading and the triggers are not recorded).
bool SameRecorded(const PadState& a, const PadState& b) {
    return a.buttons == b.buttons && a.steer == b.steer && a.secondAxis == b.secondAxis &&
           a.accelerate == b.accelerate && a.brake == b.brake && a.extra[0] == b.extra[0] &&
           a.extra[1] == b.extra[1] && a.spare[0] == b.spare[0] && a.spare[1] == b.spare[1];
}

struct Outcome {
    int records = 0;
    std::string problem;
};

Outcome Run(const u8* data, size_t size) {
    Outcome out;
    const u8 pattern = size > 0 ? data[0] : 1;
    std::vector<u8> bytes(data + (size > 0 ? 1 : 0), data + size);
    ByteBuffer buffer{bytes.data(), u32(bytes.size()), u32(bytes.size()), 0, 0};
    Pad pad;
    for (int i = 0;; ++i) {
        const bool full = (pattern >> (i % 8)) & 1;
        const PadState state = pad.state, lastWritten = pad.lastWritten;
        const u32 previousButtons = pad.previousButtons;
        const u32 position = buffer.readPos;
        if (!PadState::Read(&pad, &buffer, full)) {
            if (!SameState(pad.state, state) || !SameState(pad.lastWritten, lastWritten) ||
                pad.previousButtons != previousButtons) {
                out.problem = "a failed read changed the pad";
            } else if (buffer.readPos != position) {
                out.problem = "a failed read moved the read position";
            }
            break;
        }
        ++out.records;
        if (buffer.readPos > buffer.writePos) {
            out.problem = "a read passed the end of the recording";
            break;
        }

        // Written again whole, the state reads back the same.
        u8 record[32];
        ByteBuffer again{record, sizeof record, 0, 0, 0};
        Pad writer, reader;
        writer.state = pad.state;
        writer.previousButtons = pad.previousButtons;
        if (!PadState::Write(&writer, &again, true) || !PadState::Read(&reader, &again, true) ||
            !SameRecorded(reader.state, pad.state) || reader.previousButtons != pad.previousButtons) {
            out.problem = "a state written whole reads back otherwise";
            break;
        }
    }
    return out;
}

// A recording the game's writer makes: one full record, then deltas.
std::vector<u8> Recorded() {
    std::vector<u8> storage(256);
    ByteBuffer buffer{storage.data(), u32(storage.size()), 0, 0, 0};
    Pad pad;
    const i8 steer[] = {0, 20, 60, 127, -127, -3, 0};
    for (int i = 0; i < 7; ++i) {
        pad.state.steer = steer[i];
        pad.state.accelerate = u8(i * 40);
        pad.state.buttons = i == 3 ? 0x01u : i == 5 ? 0x0Bu : 0u;
        PadState::Write(&pad, &buffer, i == 0);
    }
    std::vector<u8> out(buffer.writePos + 1);
    out[0] = 0x01;  // the first record full, then deltas
    std::copy(storage.begin(), storage.begin() + buffer.writePos, out.begin() + 1);
    return out;
}

std::map<std::string, std::vector<u8>> Seeds() {
    std::vector<u8> cut = Recorded();
    cut.resize(cut.size() - 3);
    return {
        {"recorded", Recorded()},
        {"cut_inside_a_record", cut},
        {"reserved_flag", {0x00, 0x80, 1, 2, 3}},
        {"all_full", {0xFF, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
        {"empty", {}},
    };
}

}  // namespace PadRecordFuzz

#ifdef VELKOR_FUZZ_PAD_RECORD
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    TestSupport::FuzzAbortOn(PadRecordFuzz::Run(data, size).problem);
    return 0;
}
#endif

namespace {

TEST(PadRecordFuzz, ReplaysTheCorpus) {
    int replayed = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("pad_record")) {
        const PadRecordFuzz::Outcome out = PadRecordFuzz::Run(bytes.data(), bytes.size());
        EXPECT_EQ(out.problem, "") << name;
        if (name == "recorded") {
            EXPECT_EQ(out.records, 7);
        }
        ++replayed;
    }
    EXPECT_GE(replayed, 5);
}

TEST(PadRecordFuzz, TheCorpusHoldsTheSeeds) {
    TestSupport::ExpectCorpusHoldsSeeds("pad_record", PadRecordFuzz::Seeds());
}

}  // namespace
