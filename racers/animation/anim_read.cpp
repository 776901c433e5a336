/*
 * Reads a whole file through the stream layer and turns a failed read or a refusal into a log line
 * and a null, which loaders can return directly.
 */
#include "racers/animation/anim_read.h"

#include "core/files/file_task.h"
#include "core/files/stream.h"
#include "core/shell/log.h"

namespace AnimRead {

const u8* ReadFile(const char* path, u32* size) {
    *size = 0;
    FileReader reader;
    if (!reader.Open(path, 1) || !reader.Stream()) {
        Log::Printf("Animation: %s: cannot be read\n", path);
        return nullptr;
    }
    // An empty file reads as no bytes; the parsers refuse it.
    static const u8 kNothing = 0;
    // A non-null pointer with size still 0 keeps an empty file apart from a failed read.
    if (reader.Stream()->Size() == 0) return &kNothing;
    const u8* bytes = static_cast<const u8*>(Stream::ReadAll(reader.Stream(), false, size));
    if (!bytes) Log::Printf("Animation: %s: cannot be read\n", path);
    return bytes;
}

std::nullptr_t Refuse(const char* name, const char* why) {
    Log::Printf("Animation: %s: %s\n", name ? name : "(bytes)", why);
    return nullptr;
}

}  // namespace AnimRead
