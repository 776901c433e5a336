// Internet hosting's reports to the master server: while this machine hosts
// the direct session with its advertise-online flag set, the query-and-report
// engine announces the session and answers the browsers' queries from the
// session, the profile in use and the race rules.
//
//   "online/master_host"    the master's "host" or "host:port" (port 27900
//                           when none is given); empty: "velkor2.master."
//                           followed by "online/master_domain"
//   "online/master_domain"  default "invalid", a name that never resolves
#pragma once

#include "core/types.h"

class QrCallbacks;
class QueryReport;
class TweakString;

namespace Online {

extern TweakString masterHost;
extern TweakString masterDomain;

// The millisecond clock the reports run on (the monotonic clock; tests put
// a fake here).
extern u32 (*clock)();

// Program start: reporting inactive, the server snapshot cleared.
void Init();
// Program end, and whenever hosting stops: the leaving heartbeat when
// reporting runs; inactive.
void Shutdown();
// Every network pump: starts, feeds and stops the reports.
void Update();
// A packet of the game socket beginning with 0xFE 0xFD or a backslash;
// dropped while reporting is inactive.
void HandlePacket(const u8* data, u32 length, u32 ip, u16 port);
// Whether the reports were started (also after a failed start).
bool Active();
// The game's engine, and the game's answers to it.
QueryReport& Engine();
QrCallbacks& Callbacks();

}  // namespace Online
