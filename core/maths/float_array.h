// A growable array of 32-bit floats whose storage comes from the calling
// thread's current memory level.
#pragma once

#include "core/types.h"

class FloatArray {
public:
    FloatArray() = default;
    ~FloatArray() { Clear2(); }
    FloatArray(const FloatArray&) = delete;
    FloatArray& operator=(const FloatArray&) = delete;

    // New storage of n elements when n differs from the count; the first
    // min(count, n) elements are kept. False when memory is exhausted (the
    // array is unchanged then).
    bool Reserve(i32 n);
    // count = n, copying values or zero-filling when there are none; grows
    // the storage when needed. Nothing for n <= 0.
    bool Resize(i32 n, const f32* values = nullptr);
    // Frees the storage and zeroes every field.
    void Clear2();

    i32 Count() const { return count_; }
    i32 Capacity() const { return capacity_; }
    f32* Data() { return data_; }
    const f32* Data() const { return data_; }
    f32& operator[](i32 i) { return data_[i]; }
    f32 operator[](i32 i) const { return data_[i]; }

private:
    i32 count_ = 0;
    i32 capacity_ = 0;
    f32* data_ = nullptr;
    u32 extra_[2] = {0, 0};
};
