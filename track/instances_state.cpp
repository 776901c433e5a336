// The movable objects in a replay keyframe. Nothing is placed yet, so the
// record is its count alone, 0; a record that claims objects is refused.
#include "core/files/le_bytes.h"
#include "core/memory/byte_buffer.h"
#include "track/instances.h"

namespace Instances {

void SaveState(ByteBuffer* buffer) { ByteBuffer::PutU32(buffer, 0); }

bool LoadState(ByteBuffer* buffer) {
    const u8* p = ByteBuffer::Read(buffer, 4, 0);
    return p && LeBytes::LoadU32(p) == 0;
}

}  // namespace Instances
