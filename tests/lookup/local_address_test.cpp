#include "lookup/local_address.h"

#include <gtest/gtest.h>

#include <regex>

namespace setezor {
namespace {

TEST(LocalAddress, IsDottedIpv4Text)
{
    EXPECT_TRUE(std::regex_match(queryLocalAddress(), std::regex(R"(\d{1,3}\.\d{1,3}\.\d{1,3}\.\d{1,3})")));
}

} // namespace
} // namespace setezor
