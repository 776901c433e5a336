// The global list of tweak variables, in registration order.
//
// Plain arrays with static storage: they are zero before any constructor
// runs, so static variables in any translation unit can register in any order,
// and they are never destroyed, so variables destroyed at exit can still
// remove themselves. Next to each pointer sits a hash of the case-folded path:
// a name lookup compares hashes in one small contiguous array and compares
// text only on a hash match, which keeps "first match in registration order"
// while applying thousands of lines against thousands of variables.
#include "core/tweak/tweak_var.h"

#include <cstring>

namespace TweakRegistry {
namespace {

TweakVar* g_vars[kCapacity];
u32 g_hashes[kCapacity];
u32 g_count;
u32 g_rejected;

inline char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

u32 FoldedHash(const char* text, size_t length) {
    u32 h = 2166136261u;
    for (size_t i = 0; i < length; ++i) {
        h ^= static_cast<u8>(Fold(text[i]));
        h *= 16777619u;
    }
    return h;
}

bool EqualNoCase(const char* a, const char* b, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        if (Fold(a[i]) != Fold(b[i])) return false;
    }
    return true;
}

}  // namespace

bool Add(TweakVar* var) {
    if (g_count >= kCapacity) {
        ++g_rejected;
        return false;
    }
    g_hashes[g_count] = FoldedHash(var->Name(), var->NameLength());
    g_vars[g_count++] = var;
    return true;
}

void Remove(TweakVar* var) {
    // Variables built at run time are usually destroyed newest first.
    for (u32 i = g_count; i-- > 0;) {
        if (g_vars[i] != var) continue;
        std::memmove(&g_vars[i], &g_vars[i + 1], (g_count - i - 1) * sizeof g_vars[0]);
        std::memmove(&g_hashes[i], &g_hashes[i + 1], (g_count - i - 1) * sizeof g_hashes[0]);
        --g_count;
        return;
    }
}

u32 Count() { return g_count; }

TweakVar* At(u32 index) { return index < g_count ? g_vars[index] : nullptr; }

std::span<TweakVar* const> All() { return {g_vars, g_count}; }

u32 Rejected() { return g_rejected; }

TweakVar* Find(const char* name, size_t length) {
    if (!name || length == 0) return nullptr;
    const u32 h = FoldedHash(name, length);
    for (u32 i = 0; i < g_count; ++i) {
        if (g_hashes[i] != h) continue;
        TweakVar* var = g_vars[i];
        if (var->NameLength() == length && EqualNoCase(var->Name(), name, length)) return var;
    }
    return nullptr;
}

TweakVar* Find(const char* name) { return name ? Find(name, std::strlen(name)) : nullptr; }

}  // namespace TweakRegistry
