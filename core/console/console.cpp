// The console thread, the queues between it and the main thread, and
// starting and stopping.
#include "core/console/console.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/console/console_line.h"
#include "core/console/console_session.h"
#include "core/shell/log.h"
#include "platform/net/tcp_socket.h"
#include "platform/thread.h"
#include "platform/window.h"

namespace Console {

namespace {

using Plat::Tcp::kNoSocket;
using Plat::Tcp::Socket;

constexpr int kBacklog = 3;
constexpr int kPollMs = 10;
constexpr size_t kReceiveChunk = 512;
// A client that stops reading while its output keeps growing is dropped.
constexpr size_t kMaxPendingOutput = 8u << 20;

// Lines from the console thread to the main thread; "open" restarts a
// slot's session. serial tells connections of one slot apart, so that
// nothing of a closed connection reaches the next one.
struct Request {
    u32 slot;
    u32 serial;
    bool open;
    std::string line;
};

struct Reply {
    u32 slot;
    u32 serial;
    std::string text;
    bool close;
};

std::mutex g_queueLock;
std::vector<Request> g_requests;
std::vector<Reply> g_replies;

// Console thread only (and Stop, after the thread has ended).
struct Connection {
    Socket socket = kNoSocket;
    u32 serial = 0;
    ConsoleLine line;
    std::string out;       // bytes not sent yet
    bool closing = false;  // shut the sending side once out is sent
    bool shut = false;
};
Connection g_connections[kSessionCount];
u32 g_nextSerial = 0;

// Main thread only.
ConsoleSession g_sessions[kSessionCount];
u32 g_sessionSerial[kSessionCount];

Socket g_listener = kNoSocket;
u16 g_port = 0;
std::atomic<bool> g_stop{false};
Plat::Thread g_thread;

void CloseConnection(Connection& c) {
    Plat::Tcp::Close(c.socket);
    c.socket = kNoSocket;
    c.out.clear();
    c.line.Reset();
    c.closing = false;
    c.shut = false;
}

void Flush(Connection& c) {
    while (!c.out.empty()) {
        const long sent = Plat::Tcp::Send(c.socket, c.out.data(), c.out.size());
        if (sent == Plat::Tcp::kWouldBlock) break;
        if (sent < 0) {
            CloseConnection(c);
            return;
        }
        c.out.erase(0, size_t(sent));
    }
    if (c.out.size() > kMaxPendingOutput) {
        CloseConnection(c);
        return;
    }
    if (c.out.empty() && c.closing && !c.shut) {
        // The client sees the connection close; the slot is freed when its
        // end arrives.
        Plat::Tcp::ShutdownSend(c.socket);
        c.shut = true;
    }
}

void TakeReplies() {
    std::vector<Reply> replies;
    {
        std::lock_guard<std::mutex> guard(g_queueLock);
        replies.swap(g_replies);
    }
    for (Reply& reply : replies) {
        Connection& c = g_connections[reply.slot];
        if (c.socket == kNoSocket || c.serial != reply.serial) continue;
        c.out += reply.text;
        if (reply.close) c.closing = true;
    }
}

void Accept() {
    for (u32 slot = 0; slot < kSessionCount; ++slot) {
        Connection& c = g_connections[slot];
        if (c.socket != kNoSocket) continue;
        const Socket socket = Plat::Tcp::Accept(g_listener);
        if (socket == kNoSocket) return;
        CloseConnection(c);
        c.socket = socket;
        c.serial = ++g_nextSerial;
        ConsoleSession fresh;
        SendBanner(fresh);
        c.out = std::move(fresh.output);
        std::lock_guard<std::mutex> guard(g_queueLock);
        g_requests.push_back(Request{slot, c.serial, true, {}});
    }
}

// Returns true when a line was queued.
bool Receive(u32 slot) {
    Connection& c = g_connections[slot];
    u8 bytes[kReceiveChunk];
    const long got = Plat::Tcp::Receive(c.socket, bytes, sizeof bytes);
    if (got == Plat::Tcp::kWouldBlock) return false;
    if (got <= 0) {
        CloseConnection(c);
        return false;
    }
    std::vector<Request> lines;
    for (long i = 0; i < got; ++i) {
        // Once a command has closed the session nothing more is run.
        if (c.closing) break;
        if (c.line.Feed(bytes[i])) lines.push_back(Request{slot, c.serial, false, c.line.Text()});
    }
    if (lines.empty()) return false;
    std::lock_guard<std::mutex> guard(g_queueLock);
    for (Request& r : lines) g_requests.push_back(std::move(r));
    return true;
}

void Thread(void*) {
    std::vector<Plat::Tcp::PollEntry> entries;
    std::vector<i32> slots;
    while (!g_stop.load()) {
        TakeReplies();
        bool anyFree = false;
        entries.clear();
        slots.clear();
        for (u32 slot = 0; slot < kSessionCount; ++slot) {
            Connection& c = g_connections[slot];
            if (c.socket != kNoSocket) Flush(c);
            if (c.socket == kNoSocket) {
                anyFree = true;
                continue;
            }
            Plat::Tcp::PollEntry e;
            e.socket = c.socket;
            e.wantRead = true;
            e.wantWrite = !c.out.empty();
            entries.push_back(e);
            slots.push_back(i32(slot));
        }
        // A fourth client waits in the listen queue until a slot is free.
        if (anyFree) {
            Plat::Tcp::PollEntry e;
            e.socket = g_listener;
            e.wantRead = true;
            entries.push_back(e);
            slots.push_back(-1);
        }
        if (Plat::Tcp::Poll(entries.data(), entries.size(), kPollMs) <= 0) continue;

        bool wake = false;
        for (size_t i = 0; i < entries.size(); ++i) {
            if (slots[i] < 0) {
                if (entries[i].readable) Accept();
                continue;
            }
            Connection& c = g_connections[slots[i]];
            if (entries[i].writable && c.socket != kNoSocket) Flush(c);
            if (entries[i].readable && c.socket != kNoSocket && Receive(u32(slots[i]))) wake = true;
        }
        if (wake) Plat::PostMessage(kWakeMessage);
    }
}

// The thread must not outlive the objects it uses at the end of the run.
struct StopAtExit {
    ~StopAtExit() { Stop(); }
} g_stopAtExit;

}  // namespace

bool Start() {
    u16 port = kDefaultPort;
    if (const char* text = std::getenv("VELKOR_TELNET_PORT"); text && text[0]) {
        char* end = nullptr;
        const long value = std::strtol(text, &end, 10);
        if (!end || *end != '\0' || value < 0 || value > 65535) {
            Log::Printf("Telnet console: VELKOR_TELNET_PORT=%s is not a port; console off\n", text);
            return false;
        }
        port = u16(value);
    }
    return Start(port);
}

bool Start(u16 port) {
    if (Running()) return false;
    const char* error = "";
    const Socket listener = Plat::Tcp::Listen(port, kBacklog, &error);
    if (listener == kNoSocket) {
        Log::Printf("Telnet console: port %u: %s; console off\n", unsigned(port), error);
        return false;
    }
    g_listener = listener;
    g_port = Plat::Tcp::LocalPort(listener);
    g_stop.store(false);
    if (!g_thread.Start(Thread, nullptr, 32 * 1024)) {
        Log::Printf("Telnet console: the thread could not start; console off\n");
        Plat::Tcp::Close(g_listener);
        g_listener = kNoSocket;
        g_port = 0;
        return false;
    }
    return true;
}

bool Running() { return g_thread.Running(); }

u16 Port() { return Running() ? g_port : 0; }

void Stop() {
    if (!g_thread.Running()) return;
    g_stop.store(true);
    g_thread.Join();
    // Replies the main thread queued last ("kill" among them) still go out
    // when the sockets take them at once.
    TakeReplies();
    for (Connection& c : g_connections) {
        if (c.socket != kNoSocket) Flush(c);
        CloseConnection(c);
    }
    Plat::Tcp::Close(g_listener);
    g_listener = kNoSocket;
    g_port = 0;
    std::lock_guard<std::mutex> guard(g_queueLock);
    g_requests.clear();
    g_replies.clear();
}

u32 ExecutePending() {
    std::vector<Request> requests;
    {
        std::lock_guard<std::mutex> guard(g_queueLock);
        if (g_requests.empty()) return 0;
        requests.swap(g_requests);
    }
    std::vector<Reply> replies;
    u32 ran = 0;
    for (Request& request : requests) {
        ConsoleSession& session = g_sessions[request.slot];
        if (request.open) {
            session.Reset();
            g_sessionSerial[request.slot] = request.serial;
            continue;
        }
        if (g_sessionSerial[request.slot] != request.serial) continue;
        session.output.clear();
        const bool keep = RunLine(session, request.line.c_str());
        replies.push_back(Reply{request.slot, request.serial, std::move(session.output), !keep});
        session.output.clear();
        ++ran;
    }
    if (!replies.empty()) {
        std::lock_guard<std::mutex> guard(g_queueLock);
        for (Reply& r : replies) g_replies.push_back(std::move(r));
    }
    // A frame at once shows what the commands changed.
    if (ran > 0) Plat::PostMessage(Plat::WM_PAINT);
    return ran;
}

}  // namespace Console
