// SPDX-License-Identifier: GPL-3.0-or-later
#include "http/socket_error.h"

#include <gtest/gtest.h>

namespace setezor {
namespace {

TEST(SocketErrorMessage, NumberColonText)
{
    EXPECT_EQ(socketErrorMessage(104), "104:Connection reset by peer");
    EXPECT_EQ(socketErrorMessage(32), "32:Broken pipe");
    EXPECT_EQ(socketErrorMessage(9999), "Unknown Error No. 9999");
}

} // namespace
} // namespace setezor
