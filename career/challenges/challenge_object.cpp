/*
 * Runs one challenge as an ordered list of requirements that it owns. Each step updates them in
 * turn until one ends the challenge through Fail or Succeed; these store the outcome in flags, run
 * the actions of that outcome, then the ones shared by both, and play a cue. Reset clears the
 * outcome and starts the requirements over but keeps the actions, so a restarted challenge still
 * has them.
 */
#include "career/challenge.h"

#include "career/challenges/box_sequence.h"
#include "career/challenges/challenge_vars.h"
#include "career/challenges/requirements.h"
#include "core/shell/log.h"

bool Challenge::ActionList::Add(Action function, u32 argument) {
    if (count >= kMaxActions || !function) return false;
    functions[count] = function;
    arguments[count] = argument;
    ++count;
    return true;
}

void Challenge::ActionList::Run() const {
    for (i32 i = 0; i < count; ++i) functions[i](arguments[i]);
}

Challenge::~Challenge() {
    for (i32 i = 0; i < requirementCount; ++i) delete requirements[i];
}

// Takes ownership whatever the result: with the list full the requirement is deleted at once, so
// the caller must not use it after false. Null is refused, which leaves out a course that could
// not be loaded.
bool Challenge::Add(ChallengeRequirement* requirement) {
    if (!requirement) return false;
    if (requirementCount >= kMaxRequirements) {
        delete requirement;
        return false;
    }
    requirements[requirementCount++] = requirement;
    return true;
}

// The order counts, because Tick follows it: the countdown comes before the boxes and the
// off-track clock last, so a rate set on this step first counts on the next one.
void Challenge::CreateRequirements(const char* folder) {
    countdown = new CountdownRequirement(*this);
    Add(countdown);
    if (ChallengeVars::boxes.Get()) Add(BoxSequenceRequirement::Load(*this, folder));
    objectHit = new ObjectHitRequirement(*this);
    Add(objectHit);
    Add(new NoCrashRequirement(*this));
    if (ChallengeVars::minimumSpeedActive.Get()) Add(new MinimumSpeedRequirement(*this));
    if (ChallengeVars::stayOnTrack.Get()) Add(new StayOnTrackRequirement(*this));
    Add(new OffTrackClockRequirement(*this));
}

void Challenge::Reset() {
    reason = Text::kNoText;
    flags = 0;
    stepsEnded = 0;
    for (i32 i = 0; i < requirementCount; ++i) requirements[i]->Reset();
}

void Challenge::Tick() {
    for (i32 i = 0; i < requirementCount && !Ended(); ++i) requirements[i]->Update();
}

void Challenge::Draw(const TrackView& view) {
    for (i32 i = 0; i < requirementCount; ++i) requirements[i]->Draw(view);
}

// Any requirement but the caller can refuse the failure, which then changes nothing.
void Challenge::Fail(ChallengeRequirement* caller, TextId why) {
    for (i32 i = 0; i < requirementCount; ++i) {
        if (requirements[i] != caller && !requirements[i]->AllowsFailure()) return;
    }
    if (Ended()) return;
    flags = kFailedFlags;
    reason = why;
    const char* text = Text::Lookup(why);
    Log::Printf("Challenge: %s failed: %s\n", name, text ? text : "");
    onFail.Run();
    onEnd.Run();
    Challenges::playCue(kFailCue);
}

void Challenge::Succeed(ChallengeRequirement*) {
    if (Ended()) return;
    flags = kSucceededFlags;
    Log::Printf("Challenge: %s succeeded\n", name);
    onSuccess.Run();
    onEnd.Run();
    Challenges::playCue(kSucceedCue);
}
