#include "core/archive.h"

namespace Archive {
void SetKeepIndex(i32) {}
}  // namespace Archive
