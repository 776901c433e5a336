// The course of a challenge: its trigger boxes, passed in order, and the
// arrows that guide the player to them. Only the current box is tested;
// passing the last one wins the challenge, a box's failure fails it.
#pragma once

#include <string>
#include <vector>

#include "career/challenge.h"
#include "career/challenges/trigger_box.h"

namespace BoxFiles {
struct BoxRecord;
struct ArrowRecord;
}  // namespace BoxFiles

class BoxSequenceRequirement : public ChallengeRequirement, public BoxOwner {
public:
    // The boxes and arrows of the records; each box is linked to the first
    // arrow with its number. Arrow anchors are the records' positions
    // dropped onto the loaded track (as they stand without one).
    BoxSequenceRequirement(Challenge& owner, const std::vector<BoxFiles::BoxRecord>& boxRecords,
                           const std::vector<BoxFiles::ArrowRecord>& arrowRecords);
    ~BoxSequenceRequirement() override;

    // Reads "<folder>arrows" and "<folder>boxes"; a file that cannot be
    // read or is refused is a read error (logged, the read-error handling
    // run) and gives null.
    static BoxSequenceRequirement* Load(Challenge& owner, const char* folder);

    void Reset() override;
    void Update() override;
    void Draw(const TrackView& view) override;
    bool IsSatisfied() const override { return current >= i32(boxes.size()); }

    void Passed(TriggerBox& box) override;
    void Failed(TriggerBox& box, TextId reason) override;
    void StartCountdown() override;
    void StartFollow(f32 delay) override;
    void HoldUntimed() override;
    void Cue(u32 sample) override;

    // The first arrow with the number; null when none.
    const Arrow* FindArrow(i32 number) const;
    // The arrow of the current box, null when none or the course is done.
    const Arrow* CurrentArrow() const;

    std::vector<TriggerBox*> boxes;
    std::vector<Arrow> arrows;
    i32 current = 0;
};

namespace ChallengeArrows {
// The three arrow pictures, loaded once per challenge (null without a
// graphics device or file): "challenges/arrows/360_arrow.tex",
// "uturn_arrow.tex" and "down_arrow.tex".
void LoadTextures();
Texture* TextureOf(i32 kind);
// The arrow over its anchor, facing the camera about the vertical, with
// its wobble at the race frame.
void Draw(const Arrow& arrow, const TrackView& view, i32 raceFrame);
// The outline of a box (the debug switches).
void DrawOutline(const TriggerBox& box, u32 colour);
}  // namespace ChallengeArrows
