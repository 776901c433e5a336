/*
 * Searches the recorded calls and prints them. Count, Find and InOrder all rest on
 * CallMatch::Matches, InOrder by way of Find, so they agree on what a match is. Each search is a
 * linear scan from the oldest call on.
 */
#include "platform/gfx/recording/call_log.h"

#include <cstdio>

namespace Gfx {

bool CallMatch::Matches(const GfxCall& call) const {
    if (call.method != method_) return false;
    for (size_t i = 0; i < args_.size(); ++i) {
        // A position without a value accepts anything, even a call too short to have it.
        if (!args_[i]) continue;
        if (i >= call.args.size() || call.args[i] != *args_[i]) return false;
    }
    return true;
}

size_t CallLog::Count(const CallMatch& match) const {
    size_t n = 0;
    for (const GfxCall& c : calls_) n += match.Matches(c) ? 1 : 0;
    return n;
}

std::optional<size_t> CallLog::Find(const CallMatch& match, size_t from) const {
    for (size_t i = from; i < calls_.size(); ++i) {
        if (match.Matches(calls_[i])) return i;
    }
    return std::nullopt;
}

bool CallLog::InOrder(std::initializer_list<CallMatch> matches) const {
    size_t from = 0;
    for (const CallMatch& m : matches) {
        std::optional<size_t> at = Find(m, from);
        if (!at) return false;
        // Going one past the hit keeps one call from serving two matches: the same match listed
        // twice needs two calls.
        from = *at + 1;
    }
    return true;
}

std::string CallLog::Text() const {
    std::string out;
    // Room enough for the longest piece: a comma, a space, 20 digits and the closing zero.
    char word[32];
    for (const GfxCall& c : calls_) {
        out += c.method;
        out += '(';
        for (size_t i = 0; i < c.args.size(); ++i) {
            std::snprintf(word, sizeof(word), i ? ", %llu" : "%llu", static_cast<unsigned long long>(c.args[i]));
            out += word;
        }
        out += ')';
        if (c.injected) {
            std::snprintf(word, sizeof(word), " -> 0x%08X", static_cast<unsigned>(c.injected));
            out += word;
        }
        out += '\n';
    }
    return out;
}

}  // namespace Gfx
