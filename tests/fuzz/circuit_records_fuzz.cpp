// Fuzz target of the circuit lint's readers: the smaller track files of our
// generated circuits and the settings files it checks against the variable
// registry.
//
// Input: a kind byte, then a file. The kind modulo 13 chooses the reader:
// ".points", ".start", ".resets", ".slow", ".map", ".sun", ".trackcams",
// ".helicams", ".breltcams", ".instances", ".skidpan_center", ".screens",
// or a settings text. A file that is taken must write back as the same
// bytes (the camera sets and named points up to what their readers leave
// out: the unread header words and the bytes after a name's end), and a
// refused one must say why.
//
// Built with -DVELKOR_FUZZ_CIRCUIT_RECORDS and -fsanitize=fuzzer it is a
// libFuzzer target; the test below replays the corpus in
// tests/fuzz/corpus/circuit_records/ (files of a circuit our generator
// made, and damaged copies of them).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fuzz_corpus.h"
#include "tools/circuit/settings_lint.h"
#include "tools/circuit/track_records.h"

namespace circuit_records_fuzz {

using namespace Circuit::TrackRecords;

constexpr u32 kKinds = 13;
constexpr u32 kSettingsKind = 12;

// Reads the bytes, and writes back what was read. exact: the writing must
// give the bytes themselves.
template <typename Record, typename Decode, typename Encode>
bool RoundTrip(const std::vector<u8>& bytes, Decode decode, Encode encode, bool exact) {
    Record record{};
    std::string why;
    if (!decode(bytes, &record, &why)) {
        if (why.empty()) __builtin_trap();
        return false;
    }
    const std::vector<u8> written = encode(record);
    if (exact && written != bytes) __builtin_trap();
    Record again{};
    if (!decode(written, &again, &why) || encode(again) != written) __builtin_trap();
    return true;
}

// True when the input was taken.
bool FuzzOne(const u8* data, size_t size) {
    if (size < 1) return false;
    const std::vector<u8> bytes(data + 1, data + size);
    switch (data[0] % kKinds) {
        case 0: return RoundTrip<std::vector<Circuit::NamedPoint>>(bytes, DecodePoints, EncodePoints, false);
        case 1: return RoundTrip<std::vector<Circuit::StartPoint>>(bytes, DecodeStarts, EncodeStarts, true);
        case 2: return RoundTrip<std::vector<OrientedBox>>(bytes, DecodeBoxes, EncodeBoxes, true);
        case 3: return RoundTrip<std::vector<Circuit::SlowZone>>(bytes, DecodeSlowZones, EncodeSlowZones, true);
        case 4: return RoundTrip<std::vector<Circuit::TrackSection>>(bytes, DecodeSections, EncodeSections, true);
        case 5: return RoundTrip<Vec3>(bytes, DecodeSun, EncodeSun, true);
        case 6:
            return RoundTrip<std::vector<Circuit::TrackCamera>>(bytes, DecodeTrackCameras, EncodeTrackCameras, false);
        case 7: return RoundTrip<std::vector<Circuit::HeliCamera>>(bytes, DecodeHeliCameras, EncodeHeliCameras, false);
        case 8: return RoundTrip<std::vector<Circuit::FixedView>>(bytes, DecodeFixedViews, EncodeFixedViews, false);
        case 9: return RoundTrip<std::vector<Circuit::InstanceSet>>(bytes, DecodeInstances, EncodeInstances, true);
        case 10: return RoundTrip<Circuit::NamedPoint>(bytes, DecodeSinglePoint, EncodeSinglePoint, false);
        case 11: {
            u32 count = 0;
            std::string why;
            return DecodeScreens(bytes, &count, &why);
        }
        default: {
            const Circuit::StandInVariables standIns;
            const std::string text(bytes.begin(), bytes.end());
            for (const Circuit::SettingLine& line : Circuit::SettingLines(text)) Circuit::ArrayValues(line.value);
            return Circuit::CheckSettings(text).empty();
        }
    }
}

TEST(CircuitRecordsFuzz, TheCorpusReadsAndWritesBackOrIsRefused) {
    int files = 0;
    u32 takenKinds = 0, refusedKinds = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("circuit_records")) {
        ASSERT_FALSE(bytes.empty()) << name;
        const u32 kind = bytes[0] % kKinds;
        const bool taken = FuzzOne(bytes.data(), bytes.size());
        EXPECT_EQ(taken, name.rfind("good_", 0) == 0) << name;
        (taken ? takenKinds : refusedKinds) |= 1u << kind;
        ++files;
    }
    EXPECT_GE(files, 26);
    EXPECT_EQ(takenKinds, (1u << kKinds) - 1) << "a good file of every kind";
    EXPECT_EQ(refusedKinds | (1u << kSettingsKind), (1u << kKinds) - 1) << "a bad file of every kind";
}

}  // namespace circuit_records_fuzz

#ifdef VELKOR_FUZZ_CIRCUIT_RECORDS
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    circuit_records_fuzz::FuzzOne(data, size);
    return 0;
}
#endif
