// The clip player: binds a packed clip and decodes one frame a step into
// one output a channel (the skeleton's bones).
//
// Every byte it reads is bounded by the stream: a stream that runs out
// inside a frame gives no frame and leaves the player finished.
#pragma once

#include "core/types.h"
#include "racers/animation/anim_clip.h"

struct Skeleton;

class AnimPlayer {
public:
    // One run-length component: frames left in its run, the run's kind and
    // the value it gives (16 bits used for the rotation's components).
    struct Component {
        i32 remaining = 0;
        i32 mode = 0;  // 0 hold, 1 literal
        u32 value = 0;
    };

    explicit AnimPlayer(const Skeleton& skeleton);

    // Starts clip (a packed one) at its first frame; anything else unbinds.
    void BindClip(const AnimClip* clip);
    // Drops the clip: the player then counts as finished.
    void Unbind();
    // No clip (or no channels to decode into), or the read position has
    // reached the stream's last byte.
    bool IsFinished() const;
    // The next frame's outputs; null when finished (or when the stream ran
    // out inside the frame, which finishes the player).
    const ChannelOutput* Advance();

    i32 frame = 0;
    u32 channelCount = 0;
    ChannelOutput* outputs = nullptr;
    Component* components = nullptr;  // seven a channel
    const AnimClip* clip = nullptr;
    // Offsets into the clip's stream; reading stops at its size, finishing
    // at size - 1.
    bool bound = false;
    i64 read = 0;
    i64 end = 0;
};
