// A recording buffer: a block of memory with a write and a read cursor that
// replays and ghosts fill and read back.
//
// A recording is a chain of keyframes, each the full state of what is
// recorded (written by a KeyframeBody), with the small per-frame changes
// (the human players' pad changes) between them. Every link of the chain is
// a 32-bit offset from the start of the memory, so a recording saved from
// one buffer plays from any other once SetDescriptor has checked it.
//
// Keyframe header (24 bytes, 4-aligned): u32 game flags, i32 race frame,
// u32 0, u32 next keyframe, u32 previous keyframe, u32 end of the frame
// changes that follow it (0 while it is the last). A next link of 0 ends
// the chain.
#pragma once

#include "core/types.h"

struct ByteBuffer;

// What a recording holds of the game: the recorder and the player call it
// to write and read a keyframe's body and a frame's changes.
class KeyframeBody {
public:
    virtual ~KeyframeBody() = default;
    // The header's game flags word and race frame.
    virtual u32 Flags() const = 0;
    virtual i32 Frame() const = 0;
    virtual void WriteState(ByteBuffer* buffer) = 0;
    // Restores a keyframe's header values and body; full: a seek (the
    // game's look is set afresh, not carried on). False when the body did
    // not read whole.
    virtual bool ReadState(ByteBuffer* buffer, u32 flags, i32 frame, bool full) = 0;
    // One recorded frame's changes; false when the buffer is full.
    virtual bool WriteFrame(ByteBuffer* buffer) = 0;
    // The changes of one frame; false when they do not read.
    virtual bool ReadFrame(ByteBuffer* buffer) = 0;
    // Called before a keyframe is read by the frame reader (not by a seek),
    // with the keyframe's offset: the playback verifier's hook.
    virtual void BeforeKeyframe(ByteBuffer* /*buffer*/, u32 /*keyframe*/) {}
    // The most a keyframe can take (riders who fall write more): the room
    // the recorder keeps at the end. 0: the first keyframe's size.
    virtual u32 LargestState() const { return 0; }
};

// The 7 words that describe a recording (the head of saved replays and
// ghosts): base (0), size, lap time, flag word, first keyframe, last
// keyframe, data end.
struct BufferDescriptor {
    u32 base = 0;
    u32 size = 0;
    i32 lapTime = -1;
    u32 flag = 0;
    u32 first = 0;
    u32 last = 0;
    u32 dataEnd = 0;
};

struct ByteBuffer {
    u8* data = nullptr;
    u32 size = 0;
    u32 writePos = 0;
    u32 readPos = 0;
    u8 overflow = 0;

    // The keyframe chain (offsets from data). keyframes is 0 while the
    // buffer holds no recording.
    u32 keyframes = 0;
    u32 first = 0;
    u32 last = 0;
    u32 current = 0;
    // Reservations end here (0: at size); the resume state of a playback
    // is written behind it.
    u32 end = 0;
    u32 reserve = 0;
    // Past it every frame is a keyframe; a keyframe ending past it ends the
    // recording.
    u32 threshold = 0;
    // Reading: where the recorded data ends (0: the write cursor).
    u32 dataEnd = 0;
    i32 keyframeSize = -1;
    i32 lapTime = -1;
    u8 flag = 1;
    // Reading: where recording stood when the read began.
    u32 recordPos = 0;
    u32 resumeAt = 0;

    static constexpr u32 kKeyframeHeader = 24;
    // The most race frames between two keyframes a recording may hold (an
    // hour); recorders keep their interval within it.
    static constexpr i32 kLongestKeyframeGap = 216000;
    static constexpr u32 kResumeNone = 0xFFFFFFFFu;

    // The alignment a transfer of n bytes uses when none is given (0): 4 from
    // 3 bytes on, 2 for 2 bytes, 1 for 1 byte.
    static u32 AlignmentFor(u32 n, u32 alignment);
    // The write cursor is rounded up to the alignment; returns where n bytes
    // go, or null (and sets the overflow flag) when they do not fit.
    static u8* Write(ByteBuffer* buffer, u32 n, u32 alignment);
    // The read cursor is rounded up to the alignment; returns the next n
    // bytes, or null when they run past what the buffer holds.
    static const u8* Read(ByteBuffer* buffer, u32 n, u32 alignment);
    static void PutU8(ByteBuffer* buffer, u8 v);
    static void PutU32(ByteBuffer* buffer, u32 v);

    // Gives the buffer its memory and clears it.
    static void Attach(ByteBuffer* buffer, u8* memory, u32 size);
    static void Clear(ByteBuffer* buffer);
    static bool IsEmpty(const ByteBuffer* buffer) { return buffer->keyframes == 0; }
    static bool AtEnd(const ByteBuffer* buffer) { return buffer->current == buffer->last; }
    // Where reads stop.
    static u32 ReadLimit(const ByteBuffer* buffer);

    static BufferDescriptor GetDescriptor(const ByteBuffer* buffer);
    // Installs a loaded recording whose bytes are already in the memory.
    // The chain is checked first (offsets inside, first <= last <= data end
    // <= size, every next link forward and inside, end links between their
    // keyframes, frames never falling, the walk ending at last): false, and
    // the buffer cleared, when anything is wrong.
    static bool SetDescriptor(ByteBuffer* buffer, const BufferDescriptor& descriptor, const char** why = nullptr);

    // The keyframe header's fields at offset k (no check: k is a checked
    // link).
    static u32 KeyframeFlags(const ByteBuffer* buffer, u32 k);
    static i32 KeyframeFrame(const ByteBuffer* buffer, u32 k);
    static u32 KeyframeNext(const ByteBuffer* buffer, u32 k);
    static u32 KeyframePrevious(const ByteBuffer* buffer, u32 k);
    static u32 KeyframeEnd(const ByteBuffer* buffer, u32 k);

    // 0 before the first keyframe's frame, 1 from the last one's, linear
    // between; 0 for an empty recording.
    static f32 PlaybackProgress(const ByteBuffer* buffer, i32 frame);

    // Recording.
    static bool BeginRecording(ByteBuffer* buffer, KeyframeBody* body);
    static void RecordFrame(ByteBuffer* buffer, bool keyframe, KeyframeBody* body);
    static bool WriteKeyframe(ByteBuffer* buffer, KeyframeBody* body);
    // The recording's closing keyframe, when its last keyframe is of
    // another frame: the state where recording stopped.
    static void CloseRecording(ByteBuffer* buffer, KeyframeBody* body);

    // Reading: the seeks put the read cursor on a keyframe and read it.
    static bool SeekFirst(ByteBuffer* buffer, KeyframeBody* body);
    static bool SeekLast(ByteBuffer* buffer, KeyframeBody* body);
    static bool SeekPrevious(ByteBuffer* buffer, KeyframeBody* body);
    static bool SeekNext(ByteBuffer* buffer, KeyframeBody* body);
    // Reads what the coming frame needs: the next keyframe when its frame
    // has come (any frame for a ghost), then the frame's changes. False at
    // the end of the recording, and when the body's frame has passed the
    // next keyframe's (a damaged recording: the playback would wait for a
    // frame gone by).
    static bool ReadFrame(ByteBuffer* buffer, KeyframeBody* body, bool ghost);
    // With saveResume the present state is kept behind the end (false when
    // it does not fit); then the first keyframe is read.
    static bool BeginRead(ByteBuffer* buffer, KeyframeBody* body, bool saveResume);
    // With resume the kept state is read back (false when none was kept).
    static bool EndRead(ByteBuffer* buffer, KeyframeBody* body, bool resume);
    static bool Reading(const ByteBuffer* buffer) { return buffer->dataEnd != 0; }
};
