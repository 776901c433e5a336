// Whole files as the launcher reads and writes them: read at once, and
// written to a temporary file beside the old one that is then renamed over
// it, so the old file stays whole until the new one is.
#pragma once

#include <cstdint>
#include <string>

namespace Launcher {

// The file's bytes; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string* text);
// Replaces the file with text; the file system's status (Plat::kFileOk when
// it was written).
std::uint32_t WriteFileReplacing(const std::string& path, const std::string& text);
// Why a write failed, in words.
const char* FileStatusText(std::uint32_t status);

}  // namespace Launcher
