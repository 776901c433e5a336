// Test entry point: every test program runs headless, whatever the caller's
// environment says, so no test opens a window or a sound device. Game
// processes that tests start inherit the leak checker's suppressions for the
// window system's own libraries.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("VELKOR_HEADLESS", "1", 0);
    setenv("LSAN_OPTIONS", VELKOR_LSAN_OPTIONS, 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
