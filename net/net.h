// Network play as the shell calls it: the two UDP sockets, the local
// interface list, the pump and the online master-server reports.
#pragma once

#include "core/types.h"

namespace NetSocket {
// which 0: the game socket (UDP 41455); 1: the broadcast socket (UDP 41456),
// of the program's own machine. Returns a socket handle, or -1 when there is none.
i32 Get(i32 which);
}  // namespace NetSocket

namespace NetInterfaces {
// Fills the program's interface list through the socket; true when at least
// one was listed.
bool Query(i32 socket);
i32 Count();
}  // namespace NetInterfaces

namespace MasterServer {
void Reset();
void FinalReport();
// A datagram that begins with 0xFE 0xFD or a backslash: a query of the master
// server, not a session datagram (ip in network order, port in host order).
void HandleQuery(const u8* data, u32 length, u32 ip, u16 port);
}  // namespace MasterServer

class NetDirectSession;
class NetLocalSession;

namespace Net {
// The keep-alive, connection polls and session updates (every 100 ms timer
// message, every transition step and every loading-progress frame): the
// tasks of the current and of the pending session run, then the current
// one (else the pending one) shows its event.
void Pump();
// The program's two sessions.
NetDirectSession& Direct();
NetLocalSession& Local();
// Whether a session is current and active.
bool SessionRunning();
// Called after an ended session's pop-up has closed and the session has
// ended (the frontend goes back to its network menu).
extern void (*onSessionEnded)();
// Leaves a running session at once (the program quits).
void LeaveAtExit();
}  // namespace Net
