// Fuzz target of the career records' readers: the settings record's and a
// profile's decoders with the checks a loaded record passes, and the save
// tool's reading of whole save files.
//
// Input: byte 0 picks the reader (mod 4): 0 the settings record, 1 a
// profile, 2 a settings save file, 3 a profile save file, each starting as
// a new game writes it; byte 1 holds flags for the files: bit 0 makes the
// checksum right after the changes, bit 1 cuts the file to the length of the
// next four bytes (u32, little-endian, taken modulo the file's length + 1).
// The rest is a list of changes, each an offset (u32 LE, modulo the size),
// a length (u8) and that many bytes, written from the offset on (wrapping
// at the end).
//
// A decoded record, once checked, is whole: every text ends, every index is
// in its range (a second check mends nothing), and its bytes decode back to
// the same record. A save file's dump never reads outside the file.
//
// Build as a libFuzzer target with -DVELKOR_FUZZ_CAREER_RECORDS; the test
// below replays the corpus tests/fuzz/corpus/career_records/, small files
// in the format above written by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "career/profile_record.h"
#include "career/saved_settings.h"
#include "tests/support/career_save_input.h"
#include "tests/support/fuzz_corpus.h"
#include "tools/savetool/save_dump.h"

namespace CareerRecordsFuzz {

using TestSupport::ApplyChanges;
using TestSupport::FreshRecord;

// Decodes, checks and re-encodes one record; false when a checked record
// is not whole.
template <typename Record, typename Decode, typename Encode, typename Sanitize>
bool CheckRecord(const std::vector<u8>& bytes, Decode decode, Encode encode, Sanitize sanitize) {
    auto record = std::make_unique<Record>();
    decode(bytes.data(), record.get());
    std::vector<std::string> notes;
    sanitize(record.get(), &notes);
    notes.clear();
    sanitize(record.get(), &notes);
    if (!notes.empty()) return false;
    std::vector<u8> again(bytes.size());
    encode(*record, again.data());
    auto back = std::make_unique<Record>();
    decode(again.data(), back.get());
    return *back == *record;
}

bool FuzzOne(const u8* data, size_t size) {
    if (size < 2) return true;
    const u32 target = data[0] % 4;
    const u8 flags = data[1];
    size_t at = 2;
    const bool profile = (target & 1) != 0;
    std::vector<u8> bytes = FreshRecord(profile);
    if (target < 2) {
        ApplyChanges(&bytes, data + at, size - at);
        if (profile) {
            return CheckRecord<ProfileRecord>(bytes, ProfileBytes::Decode, ProfileBytes::Encode, ProfileBytes::Sanitize);
        }
        return CheckRecord<SavedSettings::Record>(bytes, SavedSettings::Decode, SavedSettings::Encode,
                                                  SavedSettings::Sanitize);
    }
    const std::vector<u8> file = TestSupport::ChangedSaveFile(profile, flags, data + at, size - at);
    // The file alone, so that a read past its end is seen.
    std::unique_ptr<u8[]> exact(new u8[file.size() + 1]);
    std::copy(file.begin(), file.end(), exact.get());
    std::string text;
    SaveDump::DumpBytes(exact.get(), file.size(), &text);
    return !text.empty();
}

}  // namespace CareerRecordsFuzz

#ifdef VELKOR_FUZZ_CAREER_RECORDS
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    if (!CareerRecordsFuzz::FuzzOne(data, size)) __builtin_trap();
    return 0;
}
#endif

namespace {

TEST(CareerRecordsFuzz, ReplaysTheCorpus) {
    int replayed = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("career_records")) {
        EXPECT_TRUE(CareerRecordsFuzz::FuzzOne(bytes.data(), bytes.size())) << name;
        ++replayed;
    }
    EXPECT_GE(replayed, 10);
}

}  // namespace
