// The data archives.
#pragma once

#include "core/types.h"

namespace Archive {
// keep 1: the loaded archive index is freed and the shared archive stream
// closed (they are loaded again on the next archive access).
void SetKeepIndex(i32 keep);
}  // namespace Archive
