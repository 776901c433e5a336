// Network play as the shell calls it: the two UDP sockets, the local
// interface list, the pump and the online master-server reports.
#pragma once

#include "core/types.h"

namespace NetSocket {
// which 0: the game socket (UDP 41455); 1: the broadcast socket (UDP 41456).
// Returns a socket handle, or -1 when there is none.
i32 Get(i32 which);
}  // namespace NetSocket

namespace NetInterfaces {
// Fills the local interface list from the socket; true when at least one was listed.
bool Fill(i32 socket);
i32 Count();
}  // namespace NetInterfaces

namespace MasterServer {
void Reset();
void FinalReport();
}  // namespace MasterServer

namespace Net {
// The keep-alive, connection polls and session updates (every 100 ms timer
// message, every transition step and every loading-progress frame).
void Pump();
}  // namespace Net
