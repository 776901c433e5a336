/*
 * Runs several instance guards inside one process to check how they meet over a shared name. One
 * guard takes the name and a second thread waits on it; the main thread then either acquires the
 * name again, which ends the wait with true, or closes the guard, which ends it with false. A raw
 * socket client that sends nothing is put in the way of both. The tests use the same name, so each
 * guard must release it before the next test starts.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <future>
#include <string>
#include <thread>

#include "platform/instance_guard.h"
#include "tests/support/wait_limits.h"

namespace {

// The process id keeps test runs going on side by side from signalling each other.
std::string UniqueName() { return "velkor-test-guard-" + std::to_string(getpid()); }

TEST(InstanceGuard, SecondHolderSignalsTheFirst) {
    Plat::InstanceGuard first;
    ASSERT_EQ(first.Acquire(UniqueName()), Plat::InstanceGuard::Result::Acquired);
    bool signalled = false;
    std::thread watcher([&] { signalled = first.WaitForSignal(); });
    Plat::InstanceGuard second;
    EXPECT_EQ(second.Acquire(UniqueName()), Plat::InstanceGuard::Result::OtherSignalled);
    watcher.join();
    // Read only after the join, which makes the other thread's write visible here.
    EXPECT_TRUE(signalled);
}

TEST(InstanceGuard, ClosingEndsTheWaitAndFreesTheName) {
    {
        Plat::InstanceGuard guard;
        ASSERT_EQ(guard.Acquire(UniqueName()), Plat::InstanceGuard::Result::Acquired);
        // Starts as true, so the false expected below can only have come from the wait.
        bool result = true;
        std::thread watcher([&] { result = guard.WaitForSignal(); });
        usleep(20000);
        guard.Close();
        watcher.join();
        EXPECT_FALSE(result);
    }
    Plat::InstanceGuard again;
    EXPECT_EQ(again.Acquire(UniqueName()), Plat::InstanceGuard::Result::Acquired);
}

// A local process that connects to the guard's name and then says nothing.
class SilentPeer {
public:
    explicit SilentPeer(const std::string& name) {
        sockaddr_un addr;
        std::memset(&addr, 0, sizeof addr);
        addr.sun_family = AF_UNIX;
        // The path's first byte stays zero, which on Linux puts the name in the abstract
        // namespace, with no file on disk.
        std::memcpy(addr.sun_path + 1, name.data(), name.size());
        // Counts the zero byte and the name but nothing after it, because in an abstract address
        // every counted byte is part of the name.
        const socklen_t len = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
        fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd_ >= 0 && connect(fd_, reinterpret_cast<sockaddr*>(&addr), len) != 0) Hangup();
    }
    ~SilentPeer() { Hangup(); }
    bool Connected() const { return fd_ >= 0; }
    void Hangup() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

TEST(InstanceGuard, ASilentPeerNeitherHoldsUpClosingNorSwallowsASignal) {
    using namespace std::chrono_literals;
    {
        Plat::InstanceGuard guard;
        ASSERT_EQ(guard.Acquire(UniqueName()), Plat::InstanceGuard::Result::Acquired);
        // A future, unlike a thread, can be waited on with a time limit.
        auto watcher = std::async(std::launch::async, [&] { return guard.WaitForSignal(); });
        SilentPeer peer(UniqueName());
        ASSERT_TRUE(peer.Connected());
        std::this_thread::sleep_for(50ms);  // the watcher has taken the peer
        const auto start = std::chrono::steady_clock::now();
        guard.Close();
        const bool ended = watcher.wait_for(2s) == std::future_status::ready;
        EXPECT_TRUE(ended) << "closing waited on the silent peer";
        peer.Hangup();  // lets a stuck watcher go, so the test itself ends
        EXPECT_FALSE(watcher.get());
        if (ended) {
            EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
        }
    }
    // A second copy that signals after a silent peer still gets through.
    Plat::InstanceGuard guard;
    ASSERT_EQ(guard.Acquire(UniqueName()), Plat::InstanceGuard::Result::Acquired);
    auto watcher = std::async(std::launch::async, [&] { return guard.WaitForSignal(); });
    // Connects before the second guard does, so the watcher meets the silent peer first.
    SilentPeer peer(UniqueName());
    ASSERT_TRUE(peer.Connected());
    Plat::InstanceGuard second;
    EXPECT_EQ(second.Acquire(UniqueName()), Plat::InstanceGuard::Result::OtherSignalled);
    const bool signalled =
        watcher.wait_for(std::chrono::duration<double>(TestSupport::kAppearLimit)) == std::future_status::ready;
    peer.Hangup();
    EXPECT_TRUE(signalled);
    EXPECT_TRUE(watcher.get());
}

}  // namespace
