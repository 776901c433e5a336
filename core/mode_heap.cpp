/*
 * Empty bodies: mode changes touch no memory level.
 */
#include "core/mode_heap.h"

namespace ModeHeap {
void Renew() {}
void PushFirst() {}
void PopLast() {}
}  // namespace ModeHeap
