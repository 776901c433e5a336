// Whole small files through the file system: read all of one into memory,
// or replace one safely (written to a temporary file beside it, then renamed
// over it, so a full disk or a crash never loses the old file).
#pragma once

#include <string>

namespace FileText {

// False when the file cannot be opened or read (out is then empty).
bool ReadAll(const char* path, std::string* out);
bool WriteReplacing(const char* path, const std::string& text);

}  // namespace FileText
