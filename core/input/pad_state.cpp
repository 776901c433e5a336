// The pad state record: merging, the per-step edges and the replay coding.
#include <algorithm>

#include "core/files/le_bytes.h"
#include "core/input/pads.h"
#include "core/memory/byte_buffer.h"

namespace {

// The sum is made in 32 bits before the limit, so 100 + 100 gives 127 instead of wrapping round to
// a negative number.
i8 AddSigned(i8 a, i8 b) { return i8(std::clamp(i32(a) + i32(b), -127, 127)); }
u8 AddUnsigned(u8 a, u8 b) { return u8(std::min(i32(a) + i32(b), 255)); }


// The six bytes the delta record compares, in record order.
u8* DeltaByte(PadState& s, int i) {
    // The index is also the bit number in a delta record's flags byte, so this order is part of
    // the replay format: changing it makes existing records decode into the wrong fields.
    switch (i) {
    case 0: return reinterpret_cast<u8*>(&s.steer);
    case 1: return reinterpret_cast<u8*>(&s.secondAxis);
    case 2: return &s.accelerate;
    case 3: return &s.brake;
    case 4: return &s.extra[0];
    default: return &s.extra[1];
    }
}

constexpr u16 kRepeatFirst = 32;
constexpr u16 kRepeatPeriod = 6;
// The highest count below 0xFFFF (released) that is a pulse step.
constexpr u16 kHoldTop = 0xFFFE - (0xFFFE - kRepeatFirst) % kRepeatPeriod;
// With 32 and 6 the distance from 0xFFFE is 65502, which is 10917 whole periods, so the top is
// 0xFFFE itself. Other numbers move it down to the nearest pulse step.
static_assert((kHoldTop - kRepeatFirst) % kRepeatPeriod == 0);

// Buttons whose change makes a delta record carry the buttons word.
constexpr u32 kDeltaButtons = 0x0B;
// Bits 0 to 5 belong to the six bytes and this is the next one. Bit 7 stays clear in a delta
// record, and Read refuses a record that has it set.
constexpr u8 kButtonsFlag = 0x40;

// Twelve bytes; the sticks and triggers are not recorded.
void PutFullFields(u8* p, const PadState& s) {
    LeBytes::StoreU32(p, s.buttons);
    p[4] = u8(s.steer);
    p[5] = u8(s.secondAxis);
    p[6] = s.accelerate;
    p[7] = s.brake;
    p[8] = s.extra[0];
    p[9] = s.extra[1];
    p[10] = s.spare[0];
    p[11] = s.spare[1];
}

// The offsets must match PutFullFields. The sticks and triggers of s keep what they had.
void GetFullFields(const u8* p, PadState& s) {
    s.buttons = LeBytes::LoadU32(p);
    s.steer = i8(p[4]);
    s.secondAxis = i8(p[5]);
    s.accelerate = p[6];
    s.brake = p[7];
    s.extra[0] = p[8];
    s.extra[1] = p[9];
    s.spare[0] = p[10];
    s.spare[1] = p[11];
}

}  // namespace

void PadState::Clear(PadState* state) { *state = PadState(); }

// Each merge limits its own result, so the order of devices can matter: 100, 100, -50 ends at 77,
// but 100, -50, 100 ends at 127.
void PadState::Merge(PadState* into, const PadState& from) {
    into->buttons |= from.buttons;
    into->steer = AddSigned(into->steer, from.steer);
    into->secondAxis = AddSigned(into->secondAxis, from.secondAxis);
    into->accelerate = AddUnsigned(into->accelerate, from.accelerate);
    into->brake = AddUnsigned(into->brake, from.brake);
    into->extra[0] = AddUnsigned(into->extra[0], from.extra[0]);
    into->extra[1] = AddUnsigned(into->extra[1], from.extra[1]);
    for (int i = 0; i < 4; ++i) into->stick[i] = AddSigned(into->stick[i], from.stick[i]);
    into->trigger[0] = AddUnsigned(into->trigger[0], from.trigger[0]);
    into->trigger[1] = AddUnsigned(into->trigger[1], from.trigger[1]);
}

// Meant for one call per step on a finished state: a second call with the same buttons finds no
// change, so it wipes the pressed edges and counts the holds twice.
void PadState::Update(Pad* pad, bool dpadToStick) {
    PadState& s = pad->state;
    // Buttons 0x3 followed by 0x6 differ in 0x5, and of those only 0x4 is down now, so only 0x4 is
    // pressed.
    const u32 changed = pad->previousButtons ^ s.buttons;
    pad->previousButtons = s.buttons;
    pad->pressed = pad->repeat = changed & s.buttons;

    // Auto-repeat: a held button pulses 32 steps after its press and every 6
    // steps after that. The counter cannot count for ever (0xFFFF means
    // released): at its top, a pulse step, it steps back by one period, so
    // the rhythm goes on however long the button is held.
    for (int b = 0; b < 16; ++b) {
        // Only the low 16 buttons have counters. The higher ones, such as kUp2, enter repeat on
        // their press alone.
        const u32 bit = 1u << b;
        u16& hold = pad->hold[b];
        if ((s.buttons & bit) == 0) {
            hold = 0xFFFF;
            continue;
        }
        // A button can be down without an edge while its counter still says released, for instance
        // after a full record restored previousButtons. It starts counting from 0 here; otherwise
        // it would take the last branch and pulse five steps later.
        if ((pad->pressed & bit) != 0 || hold == 0xFFFF) {
            hold = 0;
        } else if (hold < kHoldTop) {
            ++hold;
        } else {
            hold = kHoldTop - kRepeatPeriod + 1;
        }
        // The first test is needed because the remainder of a negative multiple of 6 is also 0: a
        // count of 26 would pulse too early.
        if (hold >= kRepeatFirst && (hold - kRepeatFirst) % kRepeatPeriod == 0) pad->repeat |= bit;
    }

    if (dpadToStick) {
        // Left wins over right and down over up when both are held.
        s.stick[0] = (s.buttons & PadButton::kLeft) ? -127 : (s.buttons & PadButton::kRight) ? 127 : 0;
        s.stick[1] = (s.buttons & PadButton::kDown) ? -127 : (s.buttons & PadButton::kUp) ? 127 : 0;
        s.stick[2] = 0;
        s.stick[3] = 0;
    }

    // The trigger bytes do not count as input.
    bool any = s.buttons != 0 || s.steer != 0 || s.secondAxis != 0 || s.accelerate != 0 || s.brake != 0 ||
               s.extra[0] != 0 || s.extra[1] != 0;
    for (int i = 0; i < 4; ++i) any = any || s.stick[i] != 0;
    if (any) pad->idleSteps = 0;
}

bool PadState::Write(Pad* pad, ByteBuffer* buffer, bool full) {
    PadState& s = pad->state;
    if (full) {
        u8* p = ByteBuffer::Write(buffer, 16, 1);
        if (!p) return false;
        LeBytes::StoreU32(p, pad->previousButtons);
        PutFullFields(p + 4, s);
        pad->lastWritten = s;
        return true;
    }
    u8 flags = 0;
    // The size is counted first so that one request covers the whole record. Steer, brake and the
    // buttons word changed: flags 0x49, size 1 + 2 + 4 = 7.
    u32 size = 1;
    for (int i = 0; i < 6; ++i) {
        if (*DeltaByte(s, i) != *DeltaByte(pad->lastWritten, i)) {
            flags |= u8(1u << i);
            ++size;
        }
    }
    // Only shift up, shift down and kAction12 cause the word to be written, but it is then written
    // whole. A change of other buttons alone goes unrecorded.
    if (((s.buttons ^ pad->lastWritten.buttons) & kDeltaButtons) != 0) {
        flags |= kButtonsFlag;
        size += 4;
    }
    u8* p = ByteBuffer::Write(buffer, size, 1);
    // lastWritten is untouched on failure, so the next delta still holds this change.
    if (!p) return false;
    *p++ = flags;
    for (int i = 0; i < 6; ++i) {
        if (flags & (1u << i)) *p++ = *DeltaByte(s, i);
    }
    if (flags & kButtonsFlag) LeBytes::StoreU32(p, s.buttons);
    pad->lastWritten = s;
    return true;
}

bool PadState::Read(Pad* pad, ByteBuffer* buffer, bool full) {
    // A full record sets the base for the deltas after it. It does not run Update, so pressed,
    // repeat and the hold counters stay as they were.
    if (full) {
        const u8* p = ByteBuffer::Read(buffer, 16, 1);
        if (!p) return false;
        pad->previousButtons = LeBytes::LoadU32(p);
        GetFullFields(p + 4, pad->state);
        pad->lastWritten = pad->state;
        return true;
    }
    const u32 start = buffer ? buffer->readPos : 0;
    const u8* flagByte = ByteBuffer::Read(buffer, 1, 1);
    if (!flagByte) return false;
    const u8 flags = *flagByte;
    // The flags byte is put back, so the caller finds the buffer where it was.
    if (flags & 0x80) {
        buffer->readPos = start;
        return false;
    }
    u32 size = (flags & kButtonsFlag) ? 4 : 0;
    for (int i = 0; i < 6; ++i) size += (flags >> i) & 1;
    // An unchanged step is a lone flags byte. The pointer then only has to be non-null, as no
    // field is read through it.
    const u8* p = size ? ByteBuffer::Read(buffer, size, 1) : flagByte;
    if (!p) {
        buffer->readPos = start;
        return false;
    }
    // Fields the record does not carry are those last recorded.
    PadState s = pad->lastWritten;
    for (int i = 0; i < 6; ++i) {
        if (flags & (1u << i)) *DeltaByte(s, i) = *p++;
    }
    if (flags & kButtonsFlag) s.buttons = LeBytes::LoadU32(p);
    pad->state = s;
    pad->lastWritten = s;
    // Delta records carry no sticks, so the first one is rebuilt from the direction buttons.
    PadState::Update(pad, true);
    return true;
}
