// Fuzz target of a challenge course in use: the input's "arrows" and
// "boxes" files are a challenge's folder, read by the challenge's own
// set-up (Challenge::CreateRequirements, as the race's challenge load
// calls it) on a real race of the sample data, so that the arrows are
// dropped onto the circuit at the file's places; then the race runs on
// and every step the race's bikes are read into the challenge as the race
// reads them and its boxes are tested against them. Besides "no crash"
// (and no undefined behaviour in the sanitizer builds): the course's
// current box stays within its boxes, the arrow shown is one of the
// course's, an arrow anchor dropped on the circuit keeps its place across,
// and the challenge ends only as passed or failed.
//
// Input: a u16 (little-endian) length of the "arrows" file, that file,
// then the "boxes" file.
//
// Build as a libFuzzer target with -DVELKOR_FUZZ_CHALLENGE_COURSE (the
// sample data must stand beside the build, as for the tests); the tests
// below replay the corpus tests/fuzz/corpus/challenge_course/.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "career/challenge.h"
#include "career/challenges/box_files.h"
#include "career/challenges/box_sequence.h"
#include "core/files/le_bytes.h"
#include "core/shell/app.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "tests/support/fuzz_corpus.h"
#include "tests/support/kept_race.h"
#include "tools/challenges/challenge_courses.h"

namespace ChallengeCourseFuzz {

constexpr i32 kSteps = 60;
constexpr const char* kFolder = "save|fuzz_course/";

// The read errors the course's load told (the game closes on one).
i32 readErrors = 0;
void CountReadError() { ++readErrors; }

struct Outcome {
    bool raced = false;   // the sample data was there
    bool loaded = false;  // the course read
    i32 passed = 0;       // boxes passed
    std::string problem;
};

void Put(const std::string& name, const u8* data, size_t size) {
    const std::filesystem::path folder = TestSupport::TheKeptRace().files / "fuzz_course";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

BoxSequenceRequirement* CourseOf(const Challenge& c) {
    for (i32 i = 0; i < c.requirementCount; ++i) {
        if (auto* course = dynamic_cast<BoxSequenceRequirement*>(c.requirements[i])) return course;
    }
    return nullptr;
}

std::string CourseProblem(const Challenge& c, const BoxSequenceRequirement* course) {
    if (c.flags != 0 && c.flags != Challenge::kFailedFlags && c.flags != Challenge::kSucceededFlags)
        return "the challenge ended neither passed nor failed";
    if (!course) return "";
    if (course->current < 0 || course->current > i32(course->boxes.size())) return "the current box left the course";
    if (const Arrow* a = course->CurrentArrow()) {
        if (a < course->arrows.data() || a >= course->arrows.data() + course->arrows.size())
            return "an arrow shown that is not the course's";
    }
    return "";
}

Outcome Run(const u8* data, size_t size) {
    Outcome out;
    if (!TestSupport::TheKeptRace().started) return out;
    out.raced = true;
    size_t arrows = size >= 2 ? LeBytes::LoadU16(data) : 0;
    const u8* rest = data + (size >= 2 ? 2 : size);
    const size_t left = size - (size >= 2 ? 2 : size);
    if (arrows > left) arrows = left;
    Put("arrows", rest, arrows);
    Put("boxes", rest + arrows, left - arrows);

    {
        Challenge c;
        const App::ReadErrorHook gameHook = App::readErrorHook;
        App::readErrorHook = CountReadError;
        readErrors = 0;
        c.CreateRequirements(kFolder);
        App::readErrorHook = gameHook;
        BoxSequenceRequirement* course = CourseOf(c);
        out.loaded = course != nullptr;
        if (out.loaded == (readErrors > 0)) out.problem = "a course refused without a read error, or read with one";
        if (course) {
            // An arrow dropped onto the circuit keeps its place across it.
            std::vector<BoxFiles::ArrowRecord> records;
            std::string why;
            std::ifstream in(TestSupport::TheKeptRace().files / "fuzz_course" / "arrows", std::ios::binary);
            const std::vector<u8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (!BoxFiles::ReadArrows(bytes.data(), bytes.size(), &records, &why) ||
                records.size() != course->arrows.size()) {
                if (out.problem.empty()) out.problem = "the course's arrows differ from its file's";
            }
            for (size_t i = 0; i < records.size() && out.problem.empty(); ++i) {
                const Vec3 a = course->arrows[i].anchor, r = records[i].position;
                const bool same = (a.x == r.x || (std::isnan(a.x) && std::isnan(r.x))) &&
                                  (a.z == r.z || (std::isnan(a.z) && std::isnan(r.z)));
                if (!same) out.problem = "an arrow moved across the circuit";
            }
        }
        Challenges::readBikes(c);
        c.Reset();
        for (i32 s = 0; s < kSteps && out.problem.empty() && RaceSim::Step(); ++s) {
            Challenges::readBikes(c);
            c.Tick();
            out.problem = CourseProblem(c, course);
        }
        if (course) out.passed = course->current;
    }
    if (!TestSupport::RewindKeptRace() && out.problem.empty()) out.problem = "the race's own keyframe does not read back";
    return out;
}

// Input: the arrows' length, the arrows, the boxes.
std::vector<u8> Input(const std::vector<u8>& arrows, const std::vector<u8>& boxes) {
    std::vector<u8> bytes(2);
    LeBytes::StoreU16(bytes.data(), u16(arrows.size()));
    bytes.insert(bytes.end(), arrows.begin(), arrows.end());
    bytes.insert(bytes.end(), boxes.begin(), boxes.end());
    return bytes;
}

std::vector<u8> SampleFile(const char* name) {
    std::ifstream in(std::string(VELKOR_BINARY_DIR) + "/pcdata/challenges/circuit01_1/" + name, std::ios::binary);
    return std::vector<u8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The good and damaged courses: the first circuit's own first course, the
// generator's course of every kind of box, a course of two boxes where the
// first bike rides (both pass), places that are no numbers or far beyond
// the circuit, a boxes file cut short and an arrows count past the file.
std::map<std::string, std::vector<u8>> Seeds() {
    std::map<std::string, std::vector<u8>> seeds;
    seeds["good_the_circuits_course"] = Input(SampleFile("arrows"), SampleFile("boxes"));
    const std::map<std::string, std::vector<u8>> files = ChallengeCourses::CorpusSeeds();
    auto file = [&](const char* name) {
        const std::vector<u8>& bytes = files.at(name);
        return std::vector<u8>(bytes.begin() + 1, bytes.end());
    };
    seeds["good_every_kind"] = Input(file("good_arrows"), file("good_boxes"));
    seeds["bad_boxes_cut"] = Input(file("good_arrows"), file("bad_boxes_cut"));
    seeds["bad_arrows_huge_count"] = Input(file("bad_arrows_huge_count"), file("good_boxes"));

    // A box and its arrow at the first bike's place as the race stands kept.
    TestSupport::RewindKeptRace();
    Vec3 at;
    if (Bikes::count > 0 && Bikes::table[0]) at = Bikes::table[0]->position;
    BoxFiles::BoxRecord box;
    std::snprintf(box.kind, sizeof box.kind, "%s", "any_bike_enter");
    box.centre = at;
    box.half = Vec3(40, 20, 40);
    box.AddParam("arrow", "1");
    BoxFiles::ArrowRecord arrow;
    arrow.position = at;
    std::snprintf(arrow.kind, sizeof arrow.kind, "%s", "down");
    arrow.number = 1;
    seeds["good_box_at_the_riders"] = Input(BoxFiles::WriteArrows({arrow}), BoxFiles::WriteBoxes({box, box}));

    const f32 nan = std::numeric_limits<f32>::quiet_NaN(), inf = std::numeric_limits<f32>::infinity();
    std::vector<BoxFiles::ArrowRecord> odd(4, arrow);
    odd[0].position = Vec3(nan, nan, nan);
    odd[1].position = Vec3(inf, -inf, inf);
    odd[2].position = Vec3(3e38f, 0, -3e38f);
    odd[3].number = -7;
    std::vector<BoxFiles::BoxRecord> oddBoxes(3, box);
    oddBoxes[0].centre = Vec3(nan, 0, nan);
    oddBoxes[1].half = Vec3(inf, inf, inf);
    oddBoxes[2].axis = Vec3(0, 0, 0);
    seeds["good_places_of_no_number"] = Input(BoxFiles::WriteArrows(odd), BoxFiles::WriteBoxes(oddBoxes));
    return seeds;
}

}  // namespace ChallengeCourseFuzz

#ifdef VELKOR_FUZZ_CHALLENGE_COURSE
// Without its race no input could reach the reader: said once, then stop.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TestSupport::FuzzNeedsRace(TestSupport::TheKeptRace().started, "challenge_course", TestSupport::TheKeptRace().why);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    TestSupport::FuzzAbortOn(ChallengeCourseFuzz::Run(data, size).problem);
    return 0;
}
#endif

namespace {

TEST(ChallengeCourseFuzz, ReplaysTheCorpus) {
    ASSERT_TRUE(TestSupport::TheKeptRace().started) << "the sample data's race";
    std::map<std::string, ChallengeCourseFuzz::Outcome> outcomes;
    const TestSupport::Replayed r =
        TestSupport::ReplayCorpus("challenge_course", [&](const std::vector<u8>& bytes) {
            const ChallengeCourseFuzz::Outcome out = ChallengeCourseFuzz::Run(bytes.data(), bytes.size());
            EXPECT_EQ(out.problem, "");
            return out.loaded;
        });
    EXPECT_GE(r.files, 6);
    // The two boxes where the first bike rides are passed.
    const std::vector<u8> seed = ChallengeCourseFuzz::Seeds().at("good_box_at_the_riders");
    EXPECT_EQ(ChallengeCourseFuzz::Run(seed.data(), seed.size()).passed, 2);
}

TEST(ChallengeCourseFuzz, TheCorpusHoldsTheSeeds) {
    ASSERT_TRUE(TestSupport::TheKeptRace().started);
    TestSupport::ExpectCorpusHoldsSeeds("challenge_course", ChallengeCourseFuzz::Seeds());
}

}  // namespace
