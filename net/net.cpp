#include "net/net.h"

#include "net/net_machine.h"
#include "net/net_socket.h"

namespace NetSocket {
i32 Get(i32 which) { return Get(Net::Program(), which); }
}  // namespace NetSocket

namespace NetInterfaces {
bool Query(i32 socket) { return Query(Net::Program(), socket); }
i32 Count() { return Net::Program().interfaces.count; }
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
void HandleQuery(const u8*, u32, u32, u16) {}
}  // namespace MasterServer

namespace Net {
void Pump() {}
}  // namespace Net
