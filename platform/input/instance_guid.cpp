#include "platform/input/controller_backend.h"

namespace Plat::Input {

Guid MakeInstanceGuid(const u8 modelId[16], u16 vendor, u16 product, u32 ordinal) {
    // FNV-1a over the model identifier: the same model always digests the same.
    u32 hash = 2166136261u;
    for (int i = 0; i < 16; ++i) {
        hash ^= modelId[i];
        hash *= 16777619u;
    }
    Guid g;
    g.data1 = hash;
    g.data2 = vendor;
    g.data3 = product;
    // "VKPD" marks identifiers of ours; then the ordinal, little-endian.
    g.data4[0] = 'V';
    g.data4[1] = 'K';
    g.data4[2] = 'P';
    g.data4[3] = 'D';
    for (int i = 0; i < 4; ++i) g.data4[4 + i] = u8(ordinal >> (8 * i));
    return g;
}

}  // namespace Plat::Input
