// The trigger boxes: which points are inside a turned box, and what each
// kind reports over a run of bike states, one a step.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "career/challenges/box_files.h"
#include "career/challenges/challenge_vars.h"
#include "career/challenges/trigger_box.h"
#include "core/text/text_ids.h"

namespace trigger_box_test {

// What a box told its owner, one word a report.
class Recorder : public BoxOwner {
public:
    // Each logged report becomes one word, with the text id, delay or sample appended, so a whole
    // run can be compared with an expected list and an extra, missing or reordered report shows
    // up.
    void Passed(TriggerBox&) override { log.push_back("passed"); }
    void Failed(TriggerBox&, TextId reason) override { log.push_back("failed " + std::to_string(reason)); }
    void StartCountdown() override { log.push_back("countdown"); }
    // The delay is cut to a whole number, so 12.0 reads "follow 12".
    void StartFollow(f32 delay) override { log.push_back("follow " + std::to_string(int(delay))); }
    // Holds are counted apart from the log, so the follow test can see one hold while the log is
    // still empty.
    void HoldUntimed() override { ++holds; }
    void Cue(u32 sample) override { log.push_back("cue " + std::to_string(sample)); }
    std::vector<std::string> log;
    int holds = 0;
};

// Builds a box centred on the origin. With the default axis along z its footprint is x within 4
// and z within 2 of the centre, so At(0) and At(1) are inside while At(-10) and At(10) are
// outside. The caller owns the box.
std::unique_ptr<TriggerBox> Make(const char* kind, std::initializer_list<std::pair<const char*, const char*>> params = {},
                                 Vec3 axis = Vec3(0, 0, 1)) {
    BoxFiles::BoxRecord r;
    // snprintf cuts a long kind to the array's size and ends it with a terminator.
    std::snprintf(r.kind, sizeof r.kind, "%s", kind);
    r.centre = Vec3(0, 2, 0);
    r.half = Vec3(4, 3, 2);  // across 8, along 4
    r.axis = axis;
    for (const auto& [k, v] : params) r.AddParam(k, v);
    return std::unique_ptr<TriggerBox>(TriggerBox::Make(r));
}

// The fields not set here keep the defaults of BoxBikeState, so a test changes just the one its
// box looks at.
BoxBikeState At(f32 z, f32 x = 0) {
    BoxBikeState b;
    b.position = Vec3(x, 0, z);
    return b;
}

// Runs the states through the box, one a step; the reports in order.
std::vector<std::string> RunSteps(TriggerBox& box, const std::vector<BoxBikeState>& steps) {
    // One recorder serves the whole run, and the box carries its progress from step to step. A box
    // that has already been run would bring old progress along, so callers pass a fresh one.
    Recorder owner;
    for (const BoxBikeState& s : steps) box.Test(BoxFrame{&s, 1}, owner);
    return owner.log;
}

using Log = std::vector<std::string>;

TEST(TriggerBox, ContainsTurnedBoxesSeenFromAbove) {
    // The square root of a half, about 0.707, makes (r, 0, r) a unit vector at 45 degrees between
    // x and z.
    const f32 r = std::sqrt(0.5f);
    BoxFiles::BoxRecord rec;
    std::snprintf(rec.kind, sizeof rec.kind, "enter");
    rec.centre = Vec3(10, 5, 10);
    // The box reaches 4 along its axis and 2 across it. On the diagonal axis, the offset (2.5,
    // 2.5) is about 3.54 along and inside. The offset (2, -2) is about 2.83 across and outside,
    // and (1, -1) is about 1.41 across and inside. A point exactly on a face counts as outside.
    rec.half = Vec3(2, 1, 4);
    const struct {
        Vec3 axis;
        Vec3 point;
        bool inside;
        const char* what;
    } cases[] = {
        {Vec3(0, 0, 1), Vec3(10, 5, 10), true, "the centre"},
        {Vec3(0, 0, 1), Vec3(10, 500, 10), true, "far above: the height is not tested"},
        {Vec3(0, 0, 1), Vec3(10, -80, 13.9f), true, "below, near the front"},
        {Vec3(0, 0, 1), Vec3(10, 5, 14), false, "on the front face"},
        {Vec3(0, 0, 1), Vec3(12, 5, 10), false, "on a side"},
        {Vec3(0, 0, 1), Vec3(11.9f, 5, 6.1f), true, "a corner, just inside"},
        {Vec3(1, 0, 0), Vec3(13.5f, 5, 10), true, "along a turned axis"},
        {Vec3(1, 0, 0), Vec3(10, 5, 13.5f), false, "across a turned axis"},
        {Vec3(r, 0, r), Vec3(12.5f, 5, 12.5f), true, "diagonal, along"},
        {Vec3(r, 0, r), Vec3(12, 5, 8), false, "diagonal, across past the width"},
        {Vec3(r, 0, r), Vec3(11, 5, 9), true, "diagonal, across within the width"},
    };
    for (const auto& c : cases) {
        // The axis goes into the record before the box is built from it, so a new box is made for
        // each case.
        rec.axis = c.axis;
        std::unique_ptr<TriggerBox> box(TriggerBox::Make(rec));
        EXPECT_EQ(box->Contains(c.point), c.inside) << c.what;
    }
}

TEST(TriggerBox, EachKindOverItsSteps) {
    // The box ends 2 from its centre along z, so these three states stand before it, in its middle
    // and beyond it.
    BoxBikeState out = At(-10), in = At(0), past = At(10);
    BoxBikeState backwards = in;
    // Against the box's own axis, which points to +z. The direction box has to ignore this step
    // and pass on the next one, where the bike has its default heading.
    backwards.heading = Vec3(0, 0, -1);
    BoxBikeState onKerb = in;
    // One surface entry on the kerb is enough to pass the strip; the other keeps its default.
    onKerb.surface[1] = 6;
    BoxBikeState wheelie = in;
    wheelie.wheelie = true;
    wheelie.grounded[0] = false;
    // The wheelie flag is off again but wheel 0 is still up, the moment between the end of the
    // wheelie and the landing.
    BoxBikeState wheeliePast = past;
    wheeliePast.grounded[0] = false;
    BoxBikeState slow = in, fast = in;
    // The two speeds lie on either side of the 40 that the speed cases set.
    slow.speed = 30;
    fast.speed = 60;
    BoxBikeState burning = in;
    burning.burnout = true;
    BoxBikeState stopped = in;
    BoxBikeState rolling = in;
    // A squared speed of 0.5 still counts as rolling. The stopped state is a plain copy of the one
    // inside, so the default value counts as a stop.
    rolling.speedSquared = 0.5f;
    // The slide happens before the box, since the powerslide box counts sliding steps outside it
    // and judges them on entry. One sliding step is too few and two are enough. A step without
    // sliding between them starts the count again, so slide, no slide, slide, enter still fails.
    BoxBikeState sliding = out;
    sliding.sliding = true;
    // These strings have the same form that Recorder::Failed writes, so the two must change
    // together.
    const std::string missed = "failed " + std::to_string(TextIds::kChallengeMissedStrip);
    const std::string noSlide = "failed " + std::to_string(TextIds::kChallengeNoSlide);
    const std::string noWheelie = "failed " + std::to_string(TextIds::kChallengeWheelie);
    const std::string tooSlow = "failed " + std::to_string(TextIds::kChallengeTooSlow);
    const std::string noBurnout = "failed " + std::to_string(TextIds::kChallengeBurnout);
    const std::string noStop = "failed " + std::to_string(TextIds::kChallengeStop);
    const struct {
        const char* kind;
        std::initializer_list<std::pair<const char*, const char*>> params;
        std::vector<BoxBikeState> steps;
        Log expected;
    } cases[] = {
        {"enter", {}, {out, in}, {"passed"}},
        {"direction", {}, {backwards, in}, {"passed"}},
        {"rumblestrip", {}, {in, onKerb}, {"passed"}},
        {"rumblestrip", {}, {in, past}, {missed}},
        {"rumblestrip", {}, {out, past}, {}},
        {"powerslide", {}, {sliding, in}, {noSlide}},
        {"powerslide", {}, {sliding, sliding, in}, {"passed"}},
        {"powerslide", {}, {sliding, out, sliding, in}, {noSlide}},
        {"start_timer", {}, {out}, {"countdown", "passed"}},
        {"start_timer", {}, {in, in}, {}},
        {"start_timer", {{"when", "entering"}}, {out, in}, {"countdown", "passed"}},
        {"wheelie", {}, {wheelie, wheeliePast, past}, {"cue 46", "passed"}},
        {"wheelie", {}, {in}, {noWheelie}},
        {"speed", {{"speed", "40"}}, {slow}, {tooSlow}},
        {"speed", {{"speed", "40"}}, {out, fast}, {"passed"}},
        {"burnout", {}, {burning, past}, {"passed"}},
        {"burnout", {}, {in}, {noBurnout}},
        {"brake", {}, {rolling, stopped}, {"passed"}},
        {"brake", {}, {rolling, past}, {noStop}},
    };
    for (const auto& c : cases) {
        // A new box for each case keeps the progress of one case out of the next.
        std::unique_ptr<TriggerBox> box = Make(c.kind, c.params);
        // Stops the test before a null box is dereferenced below.
        ASSERT_TRUE(box) << c.kind;
        EXPECT_EQ(RunSteps(*box, c.steps), c.expected) << c.kind << " over " << c.steps.size() << " steps";
    }
}

TEST(TriggerBox, APowerSlideCountsItsSettingInSteps) {
    // The count has to exceed the setting: with 3, three sliding steps leave the slide undone and
    // the fourth completes it.
    ChallengeVars::powerslideTrigger.Set(3.0f);
    std::unique_ptr<TriggerBox> box = Make("powerslide");
    // The cast is not checked at run time; it relies on the kind "powerslide" making a
    // PowerSlideBox.
    auto* slide = static_cast<PowerSlideBox*>(box.get());
    BoxBikeState sliding = At(-10);
    sliding.sliding = true;
    Recorder owner;
    for (int i = 0; i < 3; ++i) box->Test(BoxFrame{&sliding, 1}, owner);
    EXPECT_FALSE(slide->done) << "three steps do not exceed 3";
    box->Test(BoxFrame{&sliding, 1}, owner);
    EXPECT_TRUE(slide->done);
    // The setting is shared with the other tests, so it goes back to 1, under which two sliding
    // steps complete a slide as the table above expects. The checks before it are EXPECTs, which
    // let the test run on to this line.
    ChallengeVars::powerslideTrigger.Set(1.0f);
}

TEST(TriggerBox, AnEndoCompletesOnlyOnceTheStoppieEndsWithBothWheelsDown) {
    std::unique_ptr<TriggerBox> box = Make("endo");
    BoxBikeState stoppie = At(0);
    stoppie.stoppie = true;
    // Wheel 1 is the rear one, which a stoppie lifts; the wheelie states above lift wheel 0.
    stoppie.grounded[1] = false;
    BoxBikeState down = At(0);
    Recorder owner;
    // Twenty steps are the first whole number above 19.8. The cue comes at that point, while the
    // pass waits for the landing.
    for (int i = 0; i < 20; ++i) box->Test(BoxFrame{&stoppie, 1}, owner);
    EXPECT_EQ(owner.log, Log{"cue 46"}) << "done after more than 19.8 steps";
    for (int i = 0; i < 5; ++i) box->Test(BoxFrame{&stoppie, 1}, owner);
    EXPECT_EQ(owner.log, Log{"cue 46"}) << "still up on the front wheel";
    box->Test(BoxFrame{&down, 1}, owner);
    EXPECT_EQ(owner.log, (Log{"cue 46", "passed"}));
    // Leaving the box before the stoppie is long enough fails.
    std::unique_ptr<TriggerBox> early = Make("endo");
    Recorder other;
    // Five steps are well short of 19.8, so the step outside the box that follows is reported as a
    // failure.
    for (int i = 0; i < 5; ++i) early->Test(BoxFrame{&stoppie, 1}, other);
    BoxBikeState gone = At(10);
    early->Test(BoxFrame{&gone, 1}, other);
    EXPECT_EQ(other.log, Log{"failed " + std::to_string(TextIds::kChallengeStoppie)});
}

TEST(TriggerBox, FollowKeepsTheCountdownUntimedUntilTheLeaderTriggersIt) {
    std::unique_ptr<TriggerBox> box = Make("follow", {{"delay", "12"}, {"min_distance", "100"}});
    // Switched on first, so that the check after Reset can tell that the reset itself turned it
    // off.
    ChallengeVars::timed.Set(true);
    box->Reset();
    EXPECT_FALSE(ChallengeVars::timed.Get()) << "the reset switches the countdown's failure off";
    // Entry 0 of the frame is the player, still outside the box, and entry 1 is the leader,
    // already inside it. Being inside is not enough for the leader: 1050 is just 50 beyond 1000,
    // short of the min_distance of 100.
    BoxBikeState player = At(-50), leader = At(0);
    player.trackDistance = 1000;
    leader.trackDistance = 1050;
    Recorder owner;
    // The array holds copies, so the later steps have to change bikes and not player or leader.
    BoxBikeState bikes[2] = {player, leader};
    box->Test(BoxFrame{bikes, 2}, owner);
    EXPECT_EQ(owner.holds, 1) << "the leader is not far enough ahead of the start";
    EXPECT_TRUE(owner.log.empty());
    // Now 200 beyond 1000, which meets the 100 and starts the follow with its delay of 12.
    bikes[1].trackDistance = 1200;
    box->Test(BoxFrame{bikes, 2}, owner);
    EXPECT_EQ(owner.log, Log{"follow 12"});
    // Once the leader has triggered the box, the countdown is no longer held.
    EXPECT_EQ(owner.holds, 1);
    // Replacing the whole state also resets the track distance, so it is set again on the next
    // line.
    bikes[0] = At(0);
    bikes[0].trackDistance = 1200;
    box->Test(BoxFrame{bikes, 2}, owner);
    EXPECT_EQ(owner.log, (Log{"follow 12", "passed"}));
}

TEST(TriggerBox, AnyBikeEnterPassesOnceForEachBikeInside) {
    std::unique_ptr<TriggerBox> box = Make("any_bike_enter");
    // The first bike is outside and the other two are inside, so a box that looked at the first
    // bike alone would report nothing.
    BoxBikeState bikes[3] = {At(-20), At(0), At(1)};
    Recorder owner;
    box->Test(BoxFrame{bikes, 3}, owner);
    EXPECT_EQ(owner.log, (Log{"passed", "passed"}));
}

TEST(TriggerBox, KindsAndArrowsByName) {
    EXPECT_EQ(TriggerBox::KindOf("any_bike_enter"), TriggerBox::kAnyBikeEnter);
    // Names are matched with their case, and -1 means that no kind has the name.
    EXPECT_EQ(TriggerBox::KindOf("Enter"), -1);
    EXPECT_EQ(Arrow::KindOf("uturn"), Arrow::kUturn);
    EXPECT_EQ(Arrow::KindOf("loop"), Arrow::kNone);
    EXPECT_EQ(Make("enter", {{"arrownum", "3"}})->arrowNumber, 3);
    // With both parameters given, "arrow" wins over "arrownum".
    EXPECT_EQ(Make("enter", {{"arrow", "2"}, {"arrownum", "3"}})->arrowNumber, 2);
    // A negative arrow number becomes 0.
    EXPECT_EQ(Make("enter", {{"arrow", "-4"}})->arrowNumber, 0);
}

}  // namespace trigger_box_test
