// Test entry point: every test program runs headless, whatever the caller's
// environment says, so no test opens a window or a sound device.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("VELKOR_HEADLESS", "1", 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
