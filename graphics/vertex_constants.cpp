/*
 * Collects register writes in memory and sends them as one span from the lowest to the highest
 * marked register. Marking c9 and then c20 uploads all twelve, and those between simply repeat
 * their mirrored values.
 */
#include "graphics/vertex_constants.h"

#include <algorithm>
#include <cstring>

#include "graphics/device.h"
#include "graphics/device_vars.h"

namespace Render {

namespace {
f32 g_registers[kVertexConstantRegisters][4];
// Low at 96 and high at 0 mean an empty range, so the first mark sets both ends.
u32 g_low = kVertexConstantRegisters;
u32 g_high = 0;
bool g_atOnce = false;

}  // namespace

f32* MarkVertexRange(u32 first, u32 count, bool atOnce) {
    // Comparing with the remaining space avoids an overflow in first + count.
    if (first >= kVertexConstantRegisters || count > kVertexConstantRegisters - first) return nullptr;
    if (atOnce || g_atOnce) {
        FlushVertexConstants();
        // Set after the flush, which clears it; the next mark then uploads this range separately.
        g_atOnce = atOnce;
    }
    g_low = std::min(g_low, first);
    g_high = std::max(g_high, first + count);
    return g_registers[first];
}

void FlushVertexConstants() {
    if (g_high > g_low && Device::device) {
        Device::device->SetVertexShaderConstantF(g_low, g_registers[g_low], g_high - g_low);
    }
    g_low = kVertexConstantRegisters;
    g_high = 0;
    g_atOnce = false;
}

void ResetVertexConstants() {
    std::memset(g_registers, 0, sizeof(g_registers));
    g_low = kVertexConstantRegisters;
    g_high = 0;
    g_atOnce = false;
    PutVertexConstant(0, 0.0f, 1.0f, 2.0f, 768.0f);
    PutVertexConstant(1, Dx::modulate2x.Get() ? 0.5f : 1.0f, 0.0f, 0.0f, 0.0f);
    PutVertexConstant(14, 0.5f, 0.25f, 0.0f, 0.0f);
}

const f32* VertexConstant(u32 reg) {
    return reg < kVertexConstantRegisters ? g_registers[reg] : nullptr;
}

void PutVertexConstant(u32 reg, f32 x, f32 y, f32 z, f32 w) {
    f32* r = MarkVertexRange(reg, 1);
    r[0] = x;
    r[1] = y;
    r[2] = z;
    r[3] = w;
}

}  // namespace Render
