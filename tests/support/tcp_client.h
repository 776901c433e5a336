// A plain TCP client on loopback for the console tests, and a free port.
#pragma once

#include <functional>
#include <string>

#include "core/types.h"

namespace TestSupport {

class TcpClient {
public:
    TcpClient() = default;
    ~TcpClient();
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;

    bool Connect(u16 port);
    bool Connected() const { return fd_ >= 0; }
    bool Send(const std::string& bytes);
    void Close();

    // Reads until text has arrived (everything received is kept), the peer
    // closes, or kAppearLimit has passed (tests/support/wait_limits.h);
    // pump runs between reads (the test's main loop). Returns whether text
    // arrived.
    bool ReadUntil(const std::string& text, const std::function<void()>& pump = {});
    // Reads whatever arrives within timeoutMs (to see that nothing does).
    void ReadFor(int timeoutMs, const std::function<void()>& pump = {});
    // Everything received and not yet taken; Take() also forgets it.
    const std::string& Received() const { return received_; }
    std::string Take();
    // True once the peer has closed the connection.
    bool PeerClosed() const { return closed_; }

private:
    void ReadAvailable(int waitMs);

    int fd_ = -1;
    std::string received_;
    bool closed_ = false;
};

// A port nothing listens on at the moment.
u16 FreeTcpPort();

}  // namespace TestSupport
