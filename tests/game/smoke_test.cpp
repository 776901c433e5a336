/*
 * Checks that u8 takes one byte and i64 eight bytes.
 */
#include <gtest/gtest.h>

#include "core/types.h"

TEST(Types, FixedWidths) {
    EXPECT_EQ(sizeof(u8), 1u);
    EXPECT_EQ(sizeof(i64), 8u);
}
