#include "core/text.h"

namespace Text {

namespace {
LookupHook g_hook = nullptr;
}

void SetLookupHook(LookupHook hook) { g_hook = hook; }

const char* Lookup(u32 textId) {
    if (g_hook) return g_hook(textId);
    if (textId == 0xFFFFFFFFu) return nullptr;
    // The loaded message tables answer here; until one is loaded every text
    // is empty.
    return "";
}

}  // namespace Text
