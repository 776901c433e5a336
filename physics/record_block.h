// A block of records from the memory context that the contact pools hand
// out in order each step.
#pragma once

#include <cstddef>

#include "core/memory/memory_context.h"
#include "core/types.h"

template <typename Record>
struct RecordBlock {
    Record* records = nullptr;
    i32 capacity = 0;

    // Room for `wanted` records; the block is kept when it already has that
    // size. False when the memory could not be had (the block is empty then).
    bool Resize(i32 wanted) {
        if (wanted < 0) wanted = 0;
        if (wanted == capacity && (records || wanted == 0)) return true;
        Mem::Free(records);
        records = nullptr;
        capacity = 0;
        if (wanted > 0) {
            records = static_cast<Record*>(Mem::Alloc(sizeof(Record) * size_t(wanted)));
            if (records) capacity = wanted;
        }
        return capacity == wanted;
    }
};
