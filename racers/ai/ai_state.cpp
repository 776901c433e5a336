// The controller's state in replays: ten little-endian words. Replays are
// outside input: a value that is not finite, or a routine the controller
// does not have, is refused with a log line and the field keeps its value;
// the demands are kept to their ranges.
#include <algorithm>
#include <cmath>

#include "core/files/le_bytes.h"
#include "core/shell/log.h"
#include "core/memory/byte_buffer.h"
#include "racers/ai/ai_controller.h"

namespace ai_state {

void PutF32(ByteBuffer* buffer, f32 v) {
    if (u8* p = ByteBuffer::Write(buffer, 4, 0)) LeBytes::StoreF32(p, v);
}
void PutI32(ByteBuffer* buffer, i32 v) {
    if (u8* p = ByteBuffer::Write(buffer, 4, 0)) LeBytes::StoreU32(p, u32(v));
}

void Refuse(const char* field) { Log::Printf("AiController: replay state refused: %s out of range\n", field); }

// Reads one word; a short buffer leaves the field alone.
void GetF32(ByteBuffer* buffer, f32* field, f32 low, f32 high, const char* name) {
    const u8* p = ByteBuffer::Read(buffer, 4, 0);
    if (!p) return;
    const f32 v = LeBytes::LoadF32(p);
    if (!std::isfinite(v)) return Refuse(name);
    *field = std::clamp(v, low, high);
}
void GetI32(ByteBuffer* buffer, i32* field, i32 low, i32 high, const char* name) {
    const u8* p = ByteBuffer::Read(buffer, 4, 0);
    if (!p) return;
    const i32 v = i32(LeBytes::LoadU32(p));
    if (v < low || v > high) return Refuse(name);
    *field = v;
}

constexpr f32 kHuge = 1e6f;

}  // namespace ai_state

void AiController::Save(ByteBuffer* buffer) const {
    namespace as = ai_state;
    as::PutF32(buffer, accel);
    as::PutF32(buffer, brake);
    as::PutF32(buffer, turn);
    as::PutF32(buffer, lean);
    as::PutF32(buffer, lineOffset);
    as::PutI32(buffer, routine);
    as::PutF32(buffer, routineTimer);
    as::PutI32(buffer, catchUpGroup);
    as::PutF32(buffer, speedMultiplier);
    as::PutF32(buffer, accelMultiplier);
}

void AiController::Load(ByteBuffer* buffer) {
    namespace as = ai_state;
    as::GetF32(buffer, &accel, 0.0f, 1.0f, "accel");
    as::GetF32(buffer, &brake, 0.0f, 1.0f, "brake");
    as::GetF32(buffer, &turn, -1.0f, 1.0f, "turn");
    as::GetF32(buffer, &lean, -1.0f, 1.0f, "lean");
    as::GetF32(buffer, &lineOffset, -as::kHuge, as::kHuge, "line offset");
    as::GetI32(buffer, &routine, kFree, kRecovering, "routine");
    as::GetF32(buffer, &routineTimer, -as::kHuge, as::kHuge, "routine timer");
    as::GetI32(buffer, &catchUpGroup, -1, 0x7FFFFFFF, "catch-up group");
    as::GetF32(buffer, &speedMultiplier, 0.0f, as::kHuge, "speed multiplier");
    as::GetF32(buffer, &accelMultiplier, 0.0f, as::kHuge, "acceleration multiplier");
    // The targets are not recorded: they restart from the demands, so a
    // rider inside the dead band holds what it was doing.
    accelTarget = accel;
    brakeTarget = brake;
}
