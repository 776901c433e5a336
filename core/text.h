// Localised text lookup by text identifier.
#pragma once

#include "core/types.h"

namespace Text {

// The text of a text identifier (high 16 bits the table, low 16 bits the
// index), as stored (UTF-8). Null for the all-ones identifier.
const char* Lookup(u32 textId);

// Replaces the lookup (tests supply their own texts); null restores it.
using LookupHook = const char* (*)(u32 textId);
void SetLookupHook(LookupHook hook);

}  // namespace Text
