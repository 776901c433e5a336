/*
 * Holds the state that one machine's network sessions share, and builds the program's single
 * instance from environment variables. The first call of Program() picks the transport, constructs
 * the machine and then applies the port and search-target switches. What those steps report
 * gathers in a note buffer, which LogSwitches later empties into the log. Player records are lent
 * from a fixed pool, where a set session pointer marks a record as held.
 */
#include "net/net_machine.h"

#include <cstdlib>
#include <string>

#include "core/shell/log.h"
#include "net/net_session.h"
#include "platform/net/net_switches.h"

NetMachine::NetMachine(Plat::Udp::Transport& t, u16 gamePort, u16 broadcastPort) : transport(&t) {
    ports[0] = gamePort;
    ports[1] = broadcastPort;
}

NetMachine::~NetMachine() {
    for (i32& socket : sockets) {
        if (socket != Plat::Udp::kNoSocket) transport->Close(socket);
        socket = Plat::Udp::kNoSocket;
    }
}

NetPlayer* NetMachine::TakePlayer(NetSession& owner) {
    for (NetPlayer& player : pool) {
        if (player.session) continue;
        // The owner is set before Reset, which carries the session pointer over while the other
        // fields return to their start values.
        player.session = &owner;
        player.Reset();
        return &player;
    }
    return nullptr;
}

void NetMachine::ReturnPlayer(NetPlayer& player) {
    // Clearing the pointer is what frees the record; Reset alone would keep it.
    player.session = nullptr;
    player.Reset();
}

u16 NetMachine::LocalPlayerId() const { return session && session->local ? session->local->id : 0; }

namespace net_machine {

// The switches are read when the sockets are first asked for, before the
// log is open: their lines wait here until the start-up writes them.
std::string& Notes() {
    static std::string notes;
    return notes;
}
template <typename... T>
void Note(const char* format, const T&... args) {
    char line[512];
    Format::Sprintf(line, sizeof line, format, args...);
    Notes() += line;
}

// The program's transport: the system's, or over it the faults that
// "VELKOR_NET_FAULTS" asks for.
Plat::Udp::Transport& ProgramTransport() {
    const char* text = std::getenv("VELKOR_NET_FAULTS");
    if (!text || !text[0]) return Plat::Udp::System();
    Plat::NetSwitches::Faults faults;
    std::string error;
    if (!Plat::NetSwitches::ParseFaults(text, &faults, &error)) {
        Note("Net: VELKOR_NET_FAULTS=%s is not used: %s\n", text, error.c_str());
        return Plat::Udp::System();
    }
    // Static because the machine keeps a pointer to it. It is complete before the machine is, so
    // at exit the machine is destroyed first and can still close its sockets through it.
    static Plat::NetSwitches::FaultyTransport faulty(Plat::Udp::System(), faults);
    Note("Net: received datagrams are lost (%s), repeated and delayed as VELKOR_NET_FAULTS=%s says\n",
                faults.conditions.loss > 0 ? "some" : "none", text);
    return faulty;
}

void ApplySwitches(NetMachine& machine) {
    std::string error;
    if (const char* text = std::getenv("VELKOR_NET_PORTS"); text && text[0]) {
        Plat::NetSwitches::Ports ports;
        if (Plat::NetSwitches::ParsePorts(text, &ports, &error)) {
            machine.ports[0] = ports.game;
            machine.ports[1] = ports.broadcast;
            // The default search target follows a changed game port. This must precede the LAN
            // switch, or it would overwrite the port of that switch's first target.
            machine.lanTargets[0].port = ports.game;
        } else {
            Note("Net: VELKOR_NET_PORTS=%s is not used: %s\n", text, error.c_str());
        }
    }
    if (const char* text = std::getenv("VELKOR_NET_LAN"); text && text[0]) {
        Plat::NetSwitches::LanTargets lan;
        if (Plat::NetSwitches::ParseLan(text, &lan, &error)) {
            for (int i = 0; i < lan.count && i < NetMachine::kMaxLanTargets; ++i) machine.lanTargets[i] = lan.targets[i];
            machine.lanTargetCount = lan.count;
        } else {
            Note("Net: VELKOR_NET_LAN=%s is not used: %s\n", text, error.c_str());
        }
    }
    Note("Net: game port %d, broadcast port %d, %d search target(s)\n", i32(machine.ports[0]),
                i32(machine.ports[1]), machine.lanTargetCount);
}

}  // namespace net_machine

namespace Net {
void LogSwitches() {
    // Forces the switches to be read, even if nothing has asked for the machine yet.
    Program();
    std::string& notes = net_machine::Notes();
    for (size_t start = 0; start < notes.size();) {
        const size_t end = notes.find('\n', start);
        Log::Printf("%s\n", notes.substr(start, end - start).c_str());
        // For "a\nb\n" start goes 0, 2, 4 and the loop ends at the size; a last line without a
        // newline ends it through npos.
        start = end == std::string::npos ? notes.size() : end + 1;
    }
    notes.clear();
}

NetMachine& Program() {
    static NetMachine machine(net_machine::ProgramTransport());
    // The static initialiser runs ApplySwitches once, on the first call; the comma expression only
    // yields a value to store.
    static const bool configured = (net_machine::ApplySwitches(machine), true);
    (void)configured;
    return machine;
}
}  // namespace Net
