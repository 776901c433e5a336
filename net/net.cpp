#include "net/net.h"

namespace NetSocket {
i32 Get(i32) { return -1; }
}  // namespace NetSocket

namespace NetInterfaces {
namespace {
i32 g_count = 0;
}
bool Fill(i32 socket) {
    if (socket < 0) g_count = 0;
    return g_count > 0;
}
i32 Count() { return g_count; }
}  // namespace NetInterfaces

namespace MasterServer {
namespace {
bool g_active = false;
}
void Reset() { g_active = false; }
void FinalReport() {
    if (!g_active) return;
    g_active = false;
}
}  // namespace MasterServer

namespace Net {
void Pump() {}
}  // namespace Net
