/*
 * Owns one block of floats that growing replaces with a larger one, keeping the elements.
 */
#include "core/maths/float_array.h"

#include <algorithm>
#include <cstring>

#include "core/memory/memory_context.h"

bool FloatArray::Reserve(i32 n) {
    // Measured against the count, not the capacity, so an n below the count cuts elements off.
    if (n < 0 || n == count_) return true;
    f32* storage = nullptr;
    if (n > 0) {
        storage = static_cast<f32*>(Mem::Alloc(static_cast<size_t>(n) * sizeof(f32)));
        if (!storage) return false;
    }
    const i32 keep = std::min(count_, n);
    if (keep > 0) std::memcpy(storage, data_, static_cast<size_t>(keep) * sizeof(f32));
    // The old block is freed only after the copy, and a failed allocation has already returned.
    Mem::Free(data_);
    data_ = storage;
    capacity_ = n;
    count_ = keep;
    return true;
}

bool FloatArray::Resize(i32 n, const f32* values) {
    if (n <= 0) return true;
    // Such an n also exceeds the count, so Reserve cannot return early without allocating.
    if (n > capacity_ && !Reserve(n)) return false;
    count_ = n;
    if (values) {
        std::memcpy(data_, values, static_cast<size_t>(n) * sizeof(f32));
    } else {
        std::fill(data_, data_ + n, 0.0f);
    }
    return true;
}

void FloatArray::Clear2() {
    Mem::Free(data_);
    data_ = nullptr;
    count_ = 0;
    capacity_ = 0;
    extra_[0] = extra_[1] = 0;
}
