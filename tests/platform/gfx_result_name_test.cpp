/*
 * Checks that known error codes give their names, while D3D_OK and a code without a name give a
 * null pointer.
 */
#include <gtest/gtest.h>

#include "platform/gfx/result_name.h"

TEST(GfxResultName, KnownCodesHaveTheirNames) {
    EXPECT_STREQ(Gfx::ResultName(D3DERR_DEVICELOST), "D3DERR_DEVICELOST");
    EXPECT_STREQ(Gfx::ResultName(D3DERR_INVALIDCALL), "D3DERR_INVALIDCALL");
    EXPECT_STREQ(Gfx::ResultName(E_OUTOFMEMORY), "E_OUTOFMEMORY");
    EXPECT_EQ(Gfx::ResultName(D3D_OK), nullptr);
    EXPECT_EQ(Gfx::ResultName(MakeResult(0x80001234u)), nullptr);
}
