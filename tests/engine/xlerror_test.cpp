/*
 * Checks that xlerror hands its message to what(), both when caught as std::exception and after a
 * copy.
 */
#include "engine/xlerror.h"

#include <gtest/gtest.h>

using tabulix::xlerror;

TEST(XlError, CarriesItsMessageThroughTheStandardBase) {
    try {
        throw xlerror("sheet name can't be 0");
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "sheet name can't be 0");
    }
    xlerror copy(xlerror("Bof size is incorrect"));
    EXPECT_STREQ(copy.what(), "Bof size is incorrect");
}
