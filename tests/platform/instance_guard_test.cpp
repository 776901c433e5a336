#include <gtest/gtest.h>

#include <string>
#include <thread>

#include <unistd.h>

#include "platform/instance_guard.h"

namespace {

std::string UniqueName() { return "velkor-test-guard-" + std::to_string(getpid()); }

TEST(InstanceGuard, SecondHolderSignalsTheFirst) {
    Plat::InstanceGuard first;
    ASSERT_EQ(first.Acquire(UniqueName()), Plat::InstanceGuard::Result::Acquired);
    bool signalled = false;
    std::thread watcher([&] { signalled = first.WaitForSignal(); });
    Plat::InstanceGuard second;
    EXPECT_EQ(second.Acquire(UniqueName()), Plat::InstanceGuard::Result::OtherSignalled);
    watcher.join();
    EXPECT_TRUE(signalled);
}

TEST(InstanceGuard, ClosingEndsTheWaitAndFreesTheName) {
    {
        Plat::InstanceGuard guard;
        ASSERT_EQ(guard.Acquire(UniqueName()), Plat::InstanceGuard::Result::Acquired);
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

}  // namespace
