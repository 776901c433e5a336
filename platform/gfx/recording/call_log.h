// The log of graphics calls that the recording backend keeps, and a small
// matcher that tests use to find calls by method name and argument values.
#pragma once

#include "platform/types.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace Gfx {

// One argument as a 64-bit word: integers as their value, floats as their
// bits, pointers as their address (null is 0).
template <typename T>
u64 ArgWord(T value) {
    if constexpr (std::is_pointer_v<T> || std::is_null_pointer_v<T>) {
        return static_cast<u64>(reinterpret_cast<std::uintptr_t>(value));
    } else if constexpr (std::is_same_v<T, float>) {
        u32 bits;
        std::memcpy(&bits, &value, sizeof(bits));
        return bits;
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? 1 : 0;
    } else if constexpr (std::is_signed_v<T>) {
        return static_cast<u64>(static_cast<i64>(value));
    } else {
        return static_cast<u64>(value);
    }
}

struct GfxCall {
    std::string method;  // "SetRenderState", "Texture.LockRect", "CreateDevice", ...
    std::vector<u64> args;
    i32 injected = 0;  // the failure code handed back instead of running the call, else 0
};

// Matches calls by method and by the arguments that were given a value.
class CallMatch {
public:
    explicit CallMatch(std::string method) : method_(std::move(method)) {}
    template <typename T>
    CallMatch& Arg(size_t index, T value) {
        if (args_.size() <= index) args_.resize(index + 1);
        args_[index] = ArgWord(value);
        return *this;
    }
    bool Matches(const GfxCall& call) const;

private:
    std::string method_;
    std::vector<std::optional<u64>> args_;
};

inline CallMatch Call(std::string method) { return CallMatch(std::move(method)); }

class CallLog {
public:
    void Add(GfxCall call) { calls_.push_back(std::move(call)); }
    void Clear() { calls_.clear(); }
    // Drops the oldest n calls.
    void DropFront(size_t n) { calls_.erase(calls_.begin(), calls_.begin() + static_cast<long>(std::min(n, calls_.size()))); }
    const std::vector<GfxCall>& Calls() const { return calls_; }
    size_t Size() const { return calls_.size(); }

    size_t Count(const CallMatch& match) const;
    // Index of the first matching call at or after `from`.
    std::optional<size_t> Find(const CallMatch& match, size_t from = 0) const;
    // True when the matches occur in this order (other calls may lie between).
    bool InOrder(std::initializer_list<CallMatch> matches) const;
    // One line a call: "Method(arg, arg) -> injected".
    std::string Text() const;

private:
    std::vector<GfxCall> calls_;
};

}  // namespace Gfx
