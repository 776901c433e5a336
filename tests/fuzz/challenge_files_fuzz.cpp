// Fuzz target of a challenge course's readers: the "boxes" and "arrows"
// files.
//
// Input: a reader byte (even: boxes, odd: arrows), then the file. What a
// reader keeps is made into boxes and walked: a refused file keeps nothing.
//
// Built with -DVELKOR_FUZZ_CHALLENGE_FILES and -fsanitize=fuzzer it is a
// libFuzzer target; the tests below replay the corpus in
// tests/fuzz/corpus/challenge_files/, whose seeds (good files and damaged
// ones) "velkor_challenges --corpus FOLDER" writes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "career/challenges/box_files.h"
#include "career/challenges/trigger_box.h"
#include "tests/support/fuzz_corpus.h"
#include "tools/challenges/challenge_courses.h"

namespace challenge_files_fuzz {

bool FuzzOne(const u8* data, size_t size) {
    if (size < 1) return false;
    std::string why;
    if (data[0] % 2 == 0) {
        std::vector<BoxFiles::BoxRecord> boxes;
        const bool ok = BoxFiles::ReadBoxes(data + 1, size - 1, &boxes, &why);
        TestSupport::FuzzAbortOn(ok || boxes.empty() ? "" : "a refused file kept boxes");
        for (const BoxFiles::BoxRecord& r : boxes) {
            TestSupport::FuzzAbortOn(r.paramCount >= 0 && r.paramCount <= BoxFiles::kMaxParams ? ""
                                                                                                : "a count past 16");
            std::unique_ptr<TriggerBox> box(TriggerBox::Make(r));
            TestSupport::FuzzAbortOn(box ? "" : "a kept box of no kind");
            (void)box->Contains(Vec3(0, 0, 0));
        }
        return ok;
    }
    std::vector<BoxFiles::ArrowRecord> arrows;
    const bool ok = BoxFiles::ReadArrows(data + 1, size - 1, &arrows, &why);
    for (const BoxFiles::ArrowRecord& a : arrows) {
        TestSupport::FuzzAbortOn(std::strlen(a.kind) <= BoxFiles::kMaxString ? "" : "a name past its field");
    }
    return ok;
}

TEST(ChallengeFilesFuzz, TheCorpusReadsWithoutReadingOutsideIt) {
    int files = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("challenge_files")) {
        const bool ok = FuzzOne(bytes.data(), bytes.size());
        if (name.rfind("good_", 0) == 0) {
            EXPECT_TRUE(ok) << name;
        } else if (name.rfind("bad_", 0) == 0) {
            EXPECT_FALSE(ok) << name;
        }
        ++files;
    }
    EXPECT_GE(files, 10);
}

TEST(ChallengeFilesFuzz, TheCorpusHoldsTheSeeds) {
    TestSupport::ExpectCorpusHoldsSeeds("challenge_files", ChallengeCourses::CorpusSeeds());
}

}  // namespace challenge_files_fuzz

#ifdef VELKOR_FUZZ_CHALLENGE_FILES
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    challenge_files_fuzz::FuzzOne(data, size);
    return 0;
}
#endif
