// The placed objects in a replay keyframe: the count of objects, the bytes
// of their records, then the records themselves (Instances::SaveState's
// layout). A record for another set of objects is refused.
#include <cstring>
#include <vector>

#include "core/files/le_bytes.h"
#include "core/memory/byte_buffer.h"
#include "track/instances.h"

namespace Instances {

void SaveState(ByteBuffer* buffer) {
    i32 placed = 0;
    for (i32 i = 0; i < Count(); ++i) placed += At(i) ? 1 : 0;
    std::vector<u8> record(size_t(placed) * kStateBytes);
    const u32 bytes = record.empty() ? 0 : SaveState(record.data(), u32(record.size()));
    ByteBuffer::PutU32(buffer, u32(placed));
    ByteBuffer::PutU32(buffer, bytes);
    if (bytes == 0) return;
    if (u8* to = ByteBuffer::Write(buffer, bytes, 4)) std::memcpy(to, record.data(), bytes);
}

bool LoadState(ByteBuffer* buffer) {
    const u8* head = ByteBuffer::Read(buffer, 8, 4);
    if (!head) return false;
    const u32 count = LeBytes::LoadU32(head), bytes = LeBytes::LoadU32(head + 4);
    i32 placed = 0;
    for (i32 i = 0; i < Count(); ++i) placed += At(i) ? 1 : 0;
    if (count != u32(placed) || bytes > count * kStateBytes) return false;
    if (bytes == 0) return count == 0;
    const u8* record = ByteBuffer::Read(buffer, bytes, 4);
    return record && LoadState(record, bytes) == bytes;
}

}  // namespace Instances
