// Our clip encoder: bone poses frame by frame, quantised as the clips hold
// them, written as a plain clip (".animclip") or a packed one
// (".animclipz").
//
// Quantising: a rotation is normalised, turned to w >= 0 and each component
// v becomes the i16 round((v + 1) x 32766.5 - 32767), which the game decodes
// back to within 1 / 65533; a position component is rounded to a multiple
// of the position step (0 keeps it as it is), so that still bones repeat
// their values bit for bit.
//
// Packing: every component of every channel is its own run-length sequence.
// Two or more equal values in a row become a hold run (a control byte b of
// 1 to 127, then the value); anything else becomes literal runs of up to 128
// values (control byte -n, then the values, one a frame). The bytes are laid
// out in exactly the order the decoder asks for them: frame by frame,
// channel by channel, component by component. The decoder's stream ends one
// byte after its last decoded byte (the player counts as finished when it
// reaches that byte), so a pad byte follows, and the final frame always
// reads something: when no run would start or read there, channel 0's x
// starts a new run in it. The player is thus finished right after the last
// frame and not before.
#pragma once

#include <string>
#include <vector>

#include "core/types.h"

namespace ClipEncoder {

struct BonePose {
    f32 position[3] = {0, 0, 0};
    f32 rotation[4] = {0, 0, 0, 1};  // x, y, z, w
};

struct Clip {
    u32 channelCount = 0;
    std::vector<BonePose> poses;  // frame-major: frame f's channel c at f x channelCount + c
    u32 FrameCount() const { return channelCount ? u32(poses.size() / channelCount) : 0; }
};

// One channel of one frame as the files hold it: the position's bits and
// the rotation's four i16.
struct Record {
    u32 position[3] = {0, 0, 0};
    i16 rotation[4] = {0, 0, 0, 32767};
};

struct Quantised {
    u32 channelCount = 0;
    u32 frameCount = 0;
    std::vector<Record> records;  // frame-major
};

constexpr f32 kDefaultPositionStep = 1.0f / 4096.0f;

i16 QuantiseComponent(f32 v);
f32 QuantisePosition(f32 v, f32 step);
Quantised Quantise(const Clip& clip, f32 positionStep = kDefaultPositionStep);

// A run of one component: hold (one value for length frames) or literal.
struct Run {
    bool hold = false;
    u32 first = 0;
    u32 length = 0;
};
// The runs of one component's values over the frames.
std::vector<Run> PlanRuns(const std::vector<u32>& values);

std::vector<u8> EncodePlain(const Quantised& clip);
// header: the value the file keeps for its users (the frame count unless
// told otherwise).
std::vector<u8> EncodePacked(const Quantised& clip);
std::vector<u8> EncodePacked(const Quantised& clip, u32 header);
// Only the packed stream (with its pad byte).
std::vector<u8> PackStream(const Quantised& clip);

}  // namespace ClipEncoder
