/*
 * Stores a recording in a caller-supplied block of memory as keyframes with runs of frame changes
 * between them. Keyframe headers link to each other by byte offset, and the KeyframeBody passed in
 * writes and reads the actual state. Recording goes through BeginRecording, RecordFrame and
 * CloseRecording, playback through BeginRead, ReadFrame and EndRead. Both use the same cursors, so
 * BeginRead notes the recording position and EndRead puts it back. Once overflow is set, Write
 * refuses further bytes and RecordFrame adds nothing more.
 */
#include "core/memory/byte_buffer.h"

#include "core/files/le_bytes.h"

namespace {
// Works in 64 bits so that rounding up near the top of the u32 range cannot wrap; 5 at alignment 4
// gives 8. The alignment must not be 0.
u64 AlignUp(u64 pos, u32 alignment) { return (pos + alignment - 1) / alignment * alignment; }

// Header word offsets.
constexpr u32 kFlagsAt = 0, kFrameAt = 4, kNextAt = 12, kPreviousAt = 16, kEndAt = 20;

u32 Word(const ByteBuffer* b, u32 k, u32 at) { return LeBytes::LoadU32(b->data + k + at); }
void SetWord(ByteBuffer* b, u32 k, u32 at, u32 v) { LeBytes::StoreU32(b->data + k + at, v); }

u32 Limit(const ByteBuffer* b) { return b->end != 0 ? b->end : b->size; }

// Reads the keyframe the read cursor stands on.
bool ReadKeyframeAt(ByteBuffer* b, KeyframeBody* body, u32 k, bool full) {
    // Both cursors move to k; Read then steps readPos past the header, so ReadState starts at the
    // first byte of the state.
    b->current = k;
    b->readPos = k;
    const u8* header = ByteBuffer::Read(b, ByteBuffer::kKeyframeHeader, 4);
    if (!header) return false;
    const u32 flags = LeBytes::LoadU32(header + kFlagsAt);
    const i32 frame = i32(LeBytes::LoadU32(header + kFrameAt));
    return body->ReadState(b, flags, frame, full);
}

// The end of the frame changes after keyframe k.
u32 SegmentEnd(const ByteBuffer* b, u32 k) {
    // The last keyframe has no next link to bound it, so its changes run to the read limit.
    const u32 end = ByteBuffer::KeyframeEnd(b, k);
    return ByteBuffer::KeyframeNext(b, k) != 0 && end != 0 ? end : ByteBuffer::ReadLimit(b);
}

}  // namespace

u32 ByteBuffer::AlignmentFor(u32 n, u32 alignment) {
    if (alignment != 0) return alignment;
    return n >= 3 ? 4 : n == 2 ? 2 : 1;
}

u8* ByteBuffer::Write(ByteBuffer* buffer, u32 n, u32 alignment) {
    if (!buffer || buffer->overflow || !buffer->data) return nullptr;
    const u64 start = AlignUp(buffer->writePos, AlignmentFor(n, alignment));
    // Overflow is sticky: after one refused write, smaller ones are refused too, so a record
    // cannot continue with a hole in it. writePos stays put.
    if (start + n > Limit(buffer)) {
        buffer->overflow = 1;
        return nullptr;
    }
    buffer->writePos = u32(start + n);
    return buffer->data + start;
}

const u8* ByteBuffer::Read(ByteBuffer* buffer, u32 n, u32 alignment) {
    // A damaged recording must not lead the reader past the buffer: reads
    // stop at the end the writer reached.
    if (!buffer || !buffer->data) return nullptr;
    const u64 start = AlignUp(buffer->readPos, AlignmentFor(n, alignment));
    if (start + n > ReadLimit(buffer) || start + n > buffer->size) return nullptr;
    buffer->readPos = u32(start + n);
    return buffer->data + start;
}

void ByteBuffer::PutU8(ByteBuffer* buffer, u8 v) {
    if (u8* p = Write(buffer, 1, 0)) *p = v;
}

void ByteBuffer::PutU32(ByteBuffer* buffer, u32 v) {
    if (u8* p = Write(buffer, 4, 0)) LeBytes::StoreU32(p, v);
}

u32 ByteBuffer::ReadLimit(const ByteBuffer* buffer) {
    // dataEnd is nonzero while a playback limits the readable range; otherwise the range ends at
    // the write cursor.
    return buffer->dataEnd != 0 ? buffer->dataEnd : buffer->writePos;
}

void ByteBuffer::Attach(ByteBuffer* buffer, u8* memory, u32 size) {
    buffer->data = memory;
    buffer->size = size;
    // Clear derives end, reserve and threshold from size, so size has to be set first.
    Clear(buffer);
}

void ByteBuffer::Clear(ByteBuffer* buffer) {
    buffer->writePos = buffer->readPos = 0;
    buffer->overflow = 0;
    buffer->keyframes = buffer->first = buffer->last = buffer->current = 0;
    buffer->end = buffer->size;
    buffer->reserve = buffer->size;
    buffer->threshold = buffer->size;
    buffer->dataEnd = 0;
    buffer->keyframeSize = -1;
    buffer->lapTime = -1;
    buffer->flag = 1;
    buffer->recordPos = 0;
    buffer->resumeAt = kResumeNone;
}

BufferDescriptor ByteBuffer::GetDescriptor(const ByteBuffer* buffer) {
    BufferDescriptor d;
    d.base = 0;
    d.size = buffer->size;
    d.lapTime = buffer->lapTime;
    d.flag = buffer->flag;
    if (buffer->keyframes != 0) {
        d.first = buffer->first;
        d.last = buffer->last;
        d.dataEnd = buffer->dataEnd != 0 ? buffer->dataEnd : buffer->writePos;
    }
    return d;
}

bool ByteBuffer::SetDescriptor(ByteBuffer* buffer, const BufferDescriptor& d, const char** why) {
    const char* problem = nullptr;
    // Clear resets the fields but leaves the bytes in data alone; the checks below walk the
    // keyframes already loaded there.
    Clear(buffer);
    auto refuse = [&](const char* text) {
        problem = text;
        return false;
    };
    auto check = [&]() -> bool {
        if (d.dataEnd == 0) return d.first == 0 && d.last == 0 ? true : refuse("links in an empty recording");
        if (d.size > buffer->size) return refuse("the recording is larger than the buffer");
        if (!(d.first <= d.last && d.last <= d.dataEnd && d.dataEnd <= buffer->size))
            return refuse("the first, last and end offsets are out of order");
        if (d.first % 4 != 0 || d.last % 4 != 0) return refuse("a keyframe is not aligned");
        if (u64(d.last) + kKeyframeHeader > d.dataEnd) return refuse("the last keyframe runs past the data end");
        u32 k = d.first;
        u32 previous = 0;
        i32 frame = INT32_MIN;
        u32 count = 0;
        for (;;) {
            if (u64(k) + kKeyframeHeader > d.dataEnd) return refuse("a keyframe runs past the data end");
            const i32 f = i32(Word(buffer, k, kFrameAt));
            if (f < frame) return refuse("the keyframes' frames fall");
            // A playback waits for the race to reach each keyframe's frame:
            // a jump further than any recorder leaves would play on and on.
            if (count > 0 && i64(f) - i64(frame) > kLongestKeyframeGap)
                return refuse("the keyframes' frames jump");
            frame = f;
            if (count > 0 && Word(buffer, k, kPreviousAt) != previous) return refuse("a previous link is wrong");
            ++count;
            const u32 next = Word(buffer, k, kNextAt);
            const u32 end = Word(buffer, k, kEndAt);
            if (k == d.last) {
                if (next != 0) return refuse("the last keyframe has a next link");
                break;
            }
            if (next == 0) return refuse("the chain ends before the last keyframe");
            // Links that strictly climb and stop at d.last make this loop, and later walks along
            // the chain, come to an end.
            if (next <= k || next % 4 != 0 || next > d.last) return refuse("a next link points backwards or outside");
            if (end < k + kKeyframeHeader || end > next) return refuse("an end link lies outside its keyframes");
            previous = k;
            k = next;
        }
        return true;
    };
    if (!check()) {
        if (why) *why = problem;
        Clear(buffer);
        return false;
    }
    buffer->lapTime = d.lapTime;
    buffer->flag = u8(d.flag != 0);
    if (d.dataEnd != 0) {
        buffer->first = d.first;
        buffer->last = d.last;
        buffer->current = d.first;
        buffer->writePos = d.dataEnd;
        u32 n = 0;
        for (u32 k = d.first;; k = KeyframeNext(buffer, k)) {
            ++n;
            if (k == d.last) break;
        }
        buffer->keyframes = n;
    }
    if (why) *why = nullptr;
    return true;
}

u32 ByteBuffer::KeyframeFlags(const ByteBuffer* b, u32 k) { return Word(b, k, kFlagsAt); }
i32 ByteBuffer::KeyframeFrame(const ByteBuffer* b, u32 k) { return i32(Word(b, k, kFrameAt)); }
u32 ByteBuffer::KeyframeNext(const ByteBuffer* b, u32 k) { return Word(b, k, kNextAt); }
u32 ByteBuffer::KeyframePrevious(const ByteBuffer* b, u32 k) { return Word(b, k, kPreviousAt); }
u32 ByteBuffer::KeyframeEnd(const ByteBuffer* b, u32 k) { return Word(b, k, kEndAt); }

f32 ByteBuffer::PlaybackProgress(const ByteBuffer* buffer, i32 frame) {
    if (IsEmpty(buffer)) return 0.0f;
    const i32 a = KeyframeFrame(buffer, buffer->first);
    const i32 b = KeyframeFrame(buffer, buffer->last);
    // When the first and last keyframes share a frame, reaching it counts as finished, and the
    // division by zero is avoided. With frames 100 and 300, frame 150 gives 50 / 200 = 0.25.
    if (frame <= a) return frame >= b ? 1.0f : 0.0f;
    if (frame >= b) return 1.0f;
    return f32(f64(frame - a) / f64(b - a));
}

bool ByteBuffer::WriteKeyframe(ByteBuffer* buffer, KeyframeBody* body) {
    const u32 before = buffer->writePos;
    u8* header = Write(buffer, kKeyframeHeader, 4);
    if (!header) return false;
    const u32 k = u32(header - buffer->data);
    LeBytes::StoreU32(header + kFlagsAt, body->Flags());
    LeBytes::StoreU32(header + kFrameAt, u32(body->Frame()));
    LeBytes::StoreU32(header + 8, 0);
    // The links start at 0, meaning none; AppendKeyframe fills them in when the keyframe joins the
    // chain.
    LeBytes::StoreU32(header + kNextAt, 0);
    LeBytes::StoreU32(header + kPreviousAt, 0);
    LeBytes::StoreU32(header + kEndAt, 0);
    body->WriteState(buffer);
    // The sticky flag reveals any Write that was refused inside WriteState, so a half-written
    // keyframe is dropped as a whole. The flag itself stays set for the caller.
    if (buffer->overflow) {
        buffer->writePos = before;
        return false;
    }
    if (buffer->keyframeSize < 0) buffer->keyframeSize = i32(buffer->writePos - k);
    (void)k;
    return true;
}

bool ByteBuffer::BeginRecording(ByteBuffer* buffer, KeyframeBody* body) {
    Clear(buffer);
    if (!WriteKeyframe(buffer, body)) {
        Clear(buffer);
        buffer->overflow = 1;
        return false;
    }
    buffer->keyframes = 1;
    buffer->first = buffer->last = buffer->current = 0;
    // Room for the worst case, twice: a keyframe past the threshold, and
    // the resume state behind the end.
    const u64 largest = u64(buffer->keyframeSize) > body->LargestState() ? u64(buffer->keyframeSize) : body->LargestState();
    const u64 room = largest * 2;
    // A block too small for the reserve still keeps its first keyframe, hence true, but the
    // overflow flag stops RecordFrame from adding to it.
    if (room + buffer->writePos > buffer->size) {
        buffer->overflow = 1;
        return true;
    }
    // With size 10000 and a largest keyframe of 600, room is 1200, so end becomes 8800 and
    // threshold 7600; the rounding keeps end on a 4-byte boundary.
    buffer->end = u32((buffer->size - room) / 4 * 4);
    buffer->reserve = buffer->end;
    const u64 margin = (room + 3) / 4 * 4;
    buffer->threshold = buffer->end > margin ? u32(buffer->end - margin) : 0;
    if (buffer->writePos > buffer->threshold) buffer->overflow = 1;
    return true;
}

namespace {

// Links a new keyframe after the last one; the frame changes end where the
// write cursor stands.
void AppendKeyframe(ByteBuffer* buffer, KeyframeBody* body) {
    // Taken before the write, because the header is aligned up: changes ending at 1237 put the new
    // keyframe at 1240, and the previous one stores end 1237 and next 1240.
    const u32 changesEnd = buffer->writePos;
    const u32 previous = buffer->last;
    if (!ByteBuffer::WriteKeyframe(buffer, body)) {
        buffer->writePos = changesEnd;
        buffer->overflow = 1;
        return;
    }
    const u32 k = u32(AlignUp(changesEnd, 4));
    // The previous keyframe is linked on after the new one is complete, so a failed write leaves
    // the chain ending where it did.
    SetWord(buffer, previous, kEndAt, changesEnd);
    SetWord(buffer, previous, kNextAt, k);
    SetWord(buffer, k, kPreviousAt, previous);
    buffer->last = k;
    ++buffer->keyframes;
    if (buffer->writePos > buffer->threshold) buffer->overflow = 1;
}

}  // namespace

void ByteBuffer::RecordFrame(ByteBuffer* buffer, bool keyframe, KeyframeBody* body) {
    if (buffer->overflow || buffer->keyframes == 0 || Reading(buffer)) return;
    const u32 before = buffer->writePos;
    if (!body->WriteFrame(buffer)) {
        // A frame is recorded whole or not at all.
        buffer->writePos = before;
        return;
    }
    // Crossing the threshold forces a keyframe even when none was asked for; AppendKeyframe then
    // sets overflow, so the recording ends on a complete state.
    if (!keyframe && buffer->writePos <= buffer->threshold) return;
    AppendKeyframe(buffer, body);
}

void ByteBuffer::CloseRecording(ByteBuffer* buffer, KeyframeBody* body) {
    if (buffer->overflow || buffer->keyframes == 0 || Reading(buffer)) return;
    // A keyframe for this frame already ends the recording, so closing twice at the same frame
    // adds no duplicate.
    if (KeyframeFrame(buffer, buffer->last) == body->Frame()) return;
    AppendKeyframe(buffer, body);
}

bool ByteBuffer::SeekFirst(ByteBuffer* buffer, KeyframeBody* body) {
    if (IsEmpty(buffer)) return false;
    return ReadKeyframeAt(buffer, body, buffer->first, true);
}

bool ByteBuffer::SeekLast(ByteBuffer* buffer, KeyframeBody* body) {
    if (IsEmpty(buffer)) return false;
    return ReadKeyframeAt(buffer, body, buffer->last, true);
}

bool ByteBuffer::SeekPrevious(ByteBuffer* buffer, KeyframeBody* body) {
    if (IsEmpty(buffer)) return false;
    // The first keyframe has nothing before it, so stepping back from there reads it again rather
    // than failing.
    const u32 k = buffer->current == buffer->first ? buffer->first : KeyframePrevious(buffer, buffer->current);
    return ReadKeyframeAt(buffer, body, k, true);
}

bool ByteBuffer::SeekNext(ByteBuffer* buffer, KeyframeBody* body) {
    if (IsEmpty(buffer) || buffer->current == buffer->last) return false;
    return ReadKeyframeAt(buffer, body, KeyframeNext(buffer, buffer->current), true);
}

bool ByteBuffer::ReadFrame(ByteBuffer* buffer, KeyframeBody* body, bool ghost) {
    if (IsEmpty(buffer)) return false;
    u32 segmentEnd = SegmentEnd(buffer, buffer->current);
    if (buffer->readPos >= segmentEnd) {
        // The changes of this segment are used up, so playback either moves to the next keyframe
        // or ends. If that one is for frame 200, a non-ghost body at 198 gets true with nothing
        // read, at 200 loads it, and at 201 gets false.
        const u32 next = buffer->current == buffer->last ? 0 : KeyframeNext(buffer, buffer->current);
        if (next == 0) return false;
        if (!ghost) {
            const i32 due = KeyframeFrame(buffer, next);
            // A damaged recording can hold more frames of changes than
            // its keyframes' frames leave room for, or a keyframe of a
            // frame already played: the race has passed the next
            // keyframe, which would never come. The playback ends there.
            if (body->Frame() > due) return false;
            // A frame without changes (no human rider): nothing to read.
            if (body->Frame() < due) return true;
        }
        body->BeforeKeyframe(buffer, next);
        if (!ReadKeyframeAt(buffer, body, next, false)) return false;
        segmentEnd = SegmentEnd(buffer, buffer->current);
    }
    if (buffer->readPos < segmentEnd) {
        const u32 keep = buffer->dataEnd;
        // Narrowing dataEnd makes Read return null at the segment's end, so a body cannot run on
        // into the next keyframe's header. It is restored afterwards because SegmentEnd relies on
        // it for the last keyframe.
        buffer->dataEnd = segmentEnd;
        const bool read = body->ReadFrame(buffer);
        buffer->dataEnd = keep;
        return read;
    }
    // The last keyframe with nothing after it ends the recording.
    return buffer->current != buffer->last;
}

bool ByteBuffer::BeginRead(ByteBuffer* buffer, KeyframeBody* body, bool saveResume) {
    if (IsEmpty(buffer)) return false;
    buffer->recordPos = buffer->writePos;
    buffer->resumeAt = kResumeNone;
    const u32 limit = ReadLimit(buffer);
    if (saveResume) {
        // The resume state goes behind everything recorded; it must fit
        // whole, or there is no resuming.
        const u32 keepEnd = buffer->end, keepOverflow = buffer->overflow;
        const u32 at = u32(AlignUp(buffer->writePos, 4));
        buffer->writePos = at;
        // A recording that filled up has overflow set and end below size; both are lifted to reach
        // the reserved room, then put back. The resume keyframe is not linked into the chain, so
        // playback does not come across it.
        buffer->end = buffer->size;
        buffer->overflow = 0;
        const bool kept = WriteKeyframe(buffer, body);
        if (kept) buffer->resumeAt = at;
        buffer->end = keepEnd;
        buffer->overflow = u8(keepOverflow);
        buffer->writePos = buffer->recordPos;
        if (!kept) return false;
    }
    buffer->dataEnd = limit;
    return SeekFirst(buffer, body);
}

bool ByteBuffer::EndRead(ByteBuffer* buffer, KeyframeBody* body, bool resume) {
    bool resumed = false;
    if (resume && buffer->resumeAt != kResumeNone) {
        // The resume state lies behind the playback's limit, so the whole block is opened for this
        // one read.
        buffer->dataEnd = buffer->size;
        resumed = ReadKeyframeAt(buffer, body, buffer->resumeAt, true);
    }
    buffer->writePos = buffer->recordPos != 0 ? buffer->recordPos : buffer->writePos;
    buffer->readPos = 0;
    buffer->dataEnd = 0;
    // Reading the resume state left current outside the chain, so it goes back to the first
    // keyframe.
    buffer->current = buffer->first;
    buffer->resumeAt = kResumeNone;
    return resumed;
}
