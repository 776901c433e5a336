/*
 * Runs a course as a row of boxes to be passed in order, with arrows that show the way. Load reads
 * both files and builds the requirement, or gives null if either fails. Each Update then tests
 * only the box at the current index; Passed moves the index on, and the challenge succeeds once it
 * reaches the end. The other calls turn a box's events into failure, countdown, clock and sound
 * changes on the owning challenge.
 */
#include "career/challenges/box_sequence.h"

#include <cstdio>

#include "career/challenges/box_files.h"
#include "career/challenges/challenge_vars.h"
#include "career/challenges/requirements.h"
#include "core/files/file_task.h"
#include "core/files/stream.h"
#include "core/shell/app.h"
#include "core/shell/log.h"
#include "core/text/text_ids.h"
#include "race/state/race_clock.h"
#include "track/track.h"

namespace box_sequence {

// The whole file; false (logged) when it cannot be opened or read.
bool ReadFile(const char* path, std::vector<u8>* out) {
    FileReader reader(path);
    ::Stream* stream = reader.IsOpen() ? reader.Stream() : nullptr;
    if (!stream) {
        Log::Printf("Challenge: cannot open \"%s\"\n", path);
        return false;
    }
    // An empty file counts as read and leaves the list empty; the parsers then refuse it for its
    // missing header.
    const u64 size = stream->Size();
    out->resize(size_t(size));
    if (size > 0 && stream->Read(out->data(), u32(size)) != u32(size)) {
        Log::Printf("Challenge: cannot read \"%s\"\n", path);
        return false;
    }
    return true;
}

// For a file that was read but whose contents are wrong. One that cannot be opened or read is only
// logged, without the hook.
void Refused(const char* path, const std::string& why) {
    Log::Printf("Challenge: \"%s\" refused: %s\n", path, why.c_str());
    if (App::readErrorHook) App::readErrorHook();
}

}  // namespace box_sequence

BoxSequenceRequirement::BoxSequenceRequirement(Challenge& owner, const std::vector<BoxFiles::BoxRecord>& boxRecords,
                                               const std::vector<BoxFiles::ArrowRecord>& arrowRecords)
    : ChallengeRequirement(owner) {
    // Arrows come first, because each box looks up its arrow among them and keeps a pointer into
    // this list. Adding arrows later could move them and leave those pointers dangling.
    arrows.reserve(arrowRecords.size());
    for (const BoxFiles::ArrowRecord& r : arrowRecords) {
        Arrow a;
        a.anchor = Track::current ? Track::current->GroundPoint(r.position.x, r.position.y, r.position.z, 0)
                                  : r.position;
        a.kind = Arrow::KindOf(r.kind);
        a.texture = ChallengeArrows::TextureOf(a.kind);
        a.number = r.number;
        arrows.push_back(a);
    }
    boxes.reserve(boxRecords.size());
    for (const BoxFiles::BoxRecord& r : boxRecords) {
        TriggerBox* box = TriggerBox::Make(r);
        // A record that makes no box is left out, so there may be fewer boxes than records.
        if (!box) continue;
        box->arrow = FindArrow(box->arrowNumber);
        boxes.push_back(box);
    }
}

// The boxes are owned here; their arrows are not deleted, being elements of the list.
BoxSequenceRequirement::~BoxSequenceRequirement() {
    for (TriggerBox* box : boxes) delete box;
}

// The folder must end with its slash, as the file names are joined straight on: "challenges/x/"
// gives "challenges/x/arrows". The caller gets a new object to own.
BoxSequenceRequirement* BoxSequenceRequirement::Load(Challenge& owner, const char* folder) {
    char arrowsPath[160], boxesPath[160];
    std::snprintf(arrowsPath, sizeof arrowsPath, "%sarrows", folder);
    std::snprintf(boxesPath, sizeof boxesPath, "%sboxes", folder);
    std::vector<u8> bytes;
    std::vector<BoxFiles::ArrowRecord> arrowRecords;
    std::vector<BoxFiles::BoxRecord> boxRecords;
    std::string why;
    if (!box_sequence::ReadFile(arrowsPath, &bytes)) return nullptr;
    if (!BoxFiles::ReadArrows(bytes.data(), bytes.size(), &arrowRecords, &why)) {
        box_sequence::Refused(arrowsPath, why);
        return nullptr;
    }
    if (!box_sequence::ReadFile(boxesPath, &bytes)) return nullptr;
    if (!BoxFiles::ReadBoxes(bytes.data(), bytes.size(), &boxRecords, &why)) {
        box_sequence::Refused(boxesPath, why);
        return nullptr;
    }
    return new BoxSequenceRequirement(owner, boxRecords, arrowRecords);
}

const Arrow* BoxSequenceRequirement::FindArrow(i32 number) const {
    // Numbers below 1 stand for no arrow, even if an arrow in the file carries one.
    if (number < 1) return nullptr;
    for (const Arrow& a : arrows) {
        if (a.number == number) return &a;
    }
    return nullptr;
}

const Arrow* BoxSequenceRequirement::CurrentArrow() const {
    // Once the last box is passed the index equals the count, and there is no arrow to show.
    return current >= 0 && current < i32(boxes.size()) ? boxes[size_t(current)]->arrow : nullptr;
}

void BoxSequenceRequirement::Reset() {
    for (TriggerBox* box : boxes) box->Reset();
    current = 0;
}

void BoxSequenceRequirement::Update() {
    // A course without boxes goes to the other branch and succeeds at its first update.
    if (current < i32(boxes.size())) {
        boxes[size_t(current)]->Test(challenge.Frame(), *this);
    } else {
        challenge.Succeed(this);
    }
}

void BoxSequenceRequirement::Passed(TriggerBox& box) {
    const i32 n = i32(boxes.size());
    if (current >= n) return;
    // Moved on before the rest, so the log counts from 1 and the test below sees the next box.
    // With three boxes, passing the first logs "box 1 of 3"; passing the third makes the index 3
    // and ends the course. The cue sounds only when the arrow changes, so boxes sharing an arrow
    // pass silently.
    ++current;
    Log::Printf("Challenge: box %d of %d passed (%s)\n", int(current), int(n), TriggerBox::NameOf(box.kind));
    if (current < n && box.arrow && box.arrow != boxes[size_t(current)]->arrow) {
        Challenges::playCue(TriggerBox::kStuntCue);
    }
    if (current >= n) challenge.Succeed(this);
}

void BoxSequenceRequirement::Failed(TriggerBox&, TextId reason) { challenge.Fail(this, reason); }

void BoxSequenceRequirement::StartCountdown() {
    if (challenge.countdown) challenge.countdown->Start();
}

void BoxSequenceRequirement::StartFollow(f32 delay) {
    if (CountdownRequirement* c = challenge.countdown) {
        // The delay and the reason are set before the countdown is reset and started, so it runs
        // with the new values.
        c->limit = delay;
        c->reasonText = TextIds::kChallengeFollow;
        c->Reset();
        c->Start();
    }
    ChallengeVars::timed.Set(true);
}

void BoxSequenceRequirement::HoldUntimed() { ChallengeVars::timed.Set(false); }

void BoxSequenceRequirement::Cue(u32 sample) { Challenges::playCue(sample); }

void BoxSequenceRequirement::Draw(const TrackView& view) {
    if (const Arrow* a = CurrentArrow()) ChallengeArrows::Draw(*a, view, RaceClock::frame);
    // Both switches must be on for the outlines; the arrow above is drawn regardless.
    if (!ChallengeVars::drawBoxes.Get() || !ChallengeVars::debugDrawBoxes.Get()) return;
    const u32 alpha = u32(ChallengeVars::debugBoxAlpha.Get()) & 0xFFu;
    for (size_t i = 0; i < boxes.size(); ++i) {
        // The current box blinks every five steps.
        const bool blink = i32(i) == current && (RaceClock::frame / 5) % 2 != 0;
        // Alpha is the top byte: at 64 the current box is 0x40FFFF40, and 0xFFFFFF40 on frames 5
        // to 9 of every ten.
        const u32 colour = (blink ? 0xFFu : alpha) << 24 | (i32(i) == current ? 0x00FFFF40u : 0x0040A0FFu);
        ChallengeArrows::DrawOutline(*boxes[i], colour);
    }
}
