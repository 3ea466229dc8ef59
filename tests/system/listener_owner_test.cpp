// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/listener_owner.h"

#include "support/foreign_listener.h"
#include "support/test_sockets.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <unistd.h>

namespace setezor {
namespace {

SocketAddress addressOf(const std::string& host, std::uint16_t port)
{
    return *ipSocketAddress(host, port);
}

// Rows as Linux writes them (net/ipv4/tcp_ipv4.c, net/ipv6/tcp_ipv6.c): the
// address as 32-bit words in the machine's byte order, here little-endian.
constexpr std::string_view tcpHead =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n";
constexpr std::string_view tcp6Head = "  sl  local_address                         remote_address                        st "
                                      "tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n";

std::string tcpRow(std::string_view local, std::string_view state, std::string_view uid)
{
    return "   0: " + std::string(local) + " 00000000:0000 " + std::string(state)
        + " 00000000:00000000 00:00000000 00000000  " + std::string(uid) + "        0 4711 1 0000000000000000 100 0 0 10 0\n";
}

std::string tcp6Row(std::string_view local, std::string_view state, std::string_view uid)
{
    return "   0: " + std::string(local) + " 00000000000000000000000000000000:0000 " + std::string(state)
        + " 00000000:00000000 00:00000000 00000000  " + std::string(uid) + "        0 4712 1 0000000000000000 100 0 0 10 0\n";
}

TEST(ListenerOwnerTest, ReadsTheListenersAConnectionCouldReach)
{
    if (htonl(1) == 1)
        GTEST_SKIP() << "the rows are written for a little-endian machine";
    const struct {
        std::string tcp;
        std::string tcp6;
        std::string host;
        std::vector<uid_t> owners;
    } cases[] = {
        // 127.0.0.1:4380 listening, and one connection to it (not a listener).
        {tcpRow("0100007F:111C", "0A", "1000") + tcpRow("0100007F:111C", "01", "1001"), "", "127.0.0.1", {1000}},
        // Another port, another loopback address, a closed socket: none reaches it.
        {tcpRow("0100007F:111D", "0A", "1000") + tcpRow("0200007F:111C", "0A", "1000") + tcpRow("0100007F:111C", "07", "0"),
         "", "127.0.0.1", {}},
        // The IPv4 wildcard, the IPv6 wildcard (dual-stack) and the IPv4-mapped form.
        {tcpRow("00000000:111C", "0A", "33"), "", "127.0.0.1", {33}},
        {"", tcp6Row("00000000000000000000000000000000:111C", "0A", "34"), "127.0.0.1", {34}},
        {"", tcp6Row("0000000000000000FFFF00000100007F:111C", "0A", "35"), "127.0.0.1", {35}},
        // ::1, and the IPv6 wildcard for it; the IPv4 table does not reach it.
        {tcpRow("00000000:111C", "0A", "33"), tcp6Row("00000000000000000000000001000000:111C", "0A", "0"), "::1", {0}},
        {"", tcp6Row("00000000000000000000000000000000:111C", "0A", "36"), "::1", {36}},
        // Rows that do not read are passed over.
        {tcpRow("0100007F:ZZZZ", "0A", "5") + tcpRow("0100007F", "0A", "6") + tcpRow("0100007F:111C", "0A", "x") + "   1:\n",
         "", "127.0.0.1", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(listenerOwnersIn(std::string(tcpHead) + c.tcp, std::string(tcp6Head) + c.tcp6, addressOf(c.host, 4380)),
                  c.owners)
            << c.tcp << c.tcp6;
}

TEST(ListenerOwnerTest, NamesTheUserOfARealListener)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "listening as another user needs root";
    const struct {
        std::string listensOn;
        std::string asked;
    } cases[] = {{"127.0.0.1", "127.0.0.1"}, {"0.0.0.0", "127.0.0.1"}, {"::", "127.0.0.1"}, {"::1", "::1"}};
    for (const auto& c : cases) {
        const std::uint16_t port = testing::closedPort();
        EXPECT_TRUE(listenerOwners(addressOf(c.asked, port)).empty());
        testing::ForeignListener listener(c.listensOn, port);
        EXPECT_EQ(listenerOwners(addressOf(c.asked, port)), std::vector<uid_t>{testing::nobodyUid}) << c.listensOn;
    }
    // The process's own listener.
    const std::uint16_t port = testing::closedPort();
    const int own = testing::listeningSocket("127.0.0.1", port);
    ASSERT_GE(own, 0);
    EXPECT_EQ(listenerOwners(addressOf("127.0.0.1", port)), std::vector<uid_t>{getuid()});
    close(own);
}

} // namespace
} // namespace setezor
