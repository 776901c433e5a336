// The race's own keyframe as bytes, written as a recording writes it, and
// such bytes read back into the race as a playback's seek reads them: the
// fuzz targets that play into a real race start every input from it.
#pragma once

#include <vector>

#include "core/memory/byte_buffer.h"
#include "core/types.h"
#include "race/replay_keyframe.h"

namespace TestSupport {

// Empty when the keyframe does not fit the half megabyte it is given.
inline std::vector<u8> RaceKeyframeBytes() {
    std::vector<u8> memory(0x80000);
    ByteBuffer b;
    ByteBuffer::Attach(&b, memory.data(), u32(memory.size()));
    if (!ByteBuffer::WriteKeyframe(&b, &ReplayKeyframe::Race())) return {};
    memory.resize(b.writePos);
    return memory;
}

// False when the keyframe does not read whole.
inline bool ReadRaceKeyframe(std::vector<u8> bytes) {
    const u32 size = u32(bytes.size());
    bytes.resize(bytes.size() + 64, 0);
    ByteBuffer b;
    ByteBuffer::Attach(&b, bytes.data(), u32(bytes.size()));
    BufferDescriptor d;
    d.size = u32(bytes.size());
    d.dataEnd = size;
    if (!ByteBuffer::SetDescriptor(&b, d)) return false;
    return ByteBuffer::SeekFirst(&b, &ReplayKeyframe::Race());
}

}  // namespace TestSupport
