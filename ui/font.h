// The UI font.
#pragma once

#include "core/types.h"

namespace Font {
// Loads "NAME.font" with its character ranges "NAME.zones" as the current UI font.
void Load(const char* name, i32 flag);
// The name last loaded ("" before any).
const char* CurrentName();
}  // namespace Font
