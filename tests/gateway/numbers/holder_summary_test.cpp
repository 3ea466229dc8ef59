// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/numbers/holder_summary.h"
#include "support/gateway_fixture.h"

#include <gtest/gtest.h>

namespace setezor::gateway {
namespace {

NetworkRecord network(const char* range, const char* name, const char* holder, std::vector<std::string> abuse = {})
{
    return {*numberRangeOf(NumberKind::Ipv4, range), name, holder, "", std::move(abuse), {}, 0};
}

TEST(HolderSummary, TheMostSpecificNetworkSpeaks)
{
    const NumberSubject subject = numberSubjectOf("192.0.2.10");
    const std::vector<NetworkRecord> records = {
        network("192.0.0.0/16", "WIDE", "Regional", {"abuse@regional.example"}),
        network("192.0.2.0/24", "NARROW", "Customer"),
        network("192.0.2.0/25", "NARROWER", "Narrower"),
        network("192.0.2.128/25", "BESIDE", "Not this address"),
    };
    EXPECT_EQ(plainTextOf(holderSummary(subject, records, {})),
              "Сеть:            192.0.2.0 - 192.0.2.127 (NARROWER)\n"
              "Владелец:        Narrower\n"
              "Куда жаловаться: реестр не называет адреса для жалоб");
    // Of two alike, the later one, reached by referral.
    const std::vector<NetworkRecord> alike = {network("192.0.2.0/24", "FIRST", "First"), network("192.0.2.0/24", "LATER", "Later")};
    EXPECT_NE(plainTextOf(holderSummary(subject, alike, {})).find("(LATER)\nВладелец:        Later\n"), std::string::npos);
}

TEST(HolderSummary, SeveralAbuseAddressesAndNoName)
{
    NetworkRecord record = network("192.0.2.0/24", "", "Holder", {"a@example.net", "b@example.net"});
    record.country = "NL";
    EXPECT_EQ(plainTextOf(holderSummary(numberSubjectOf("192.0.2.1"), {record}, {})),
              "Сеть:            192.0.2.0 - 192.0.2.255\n"
              "Владелец:        Holder\n"
              "Страна:          NL\n"
              "Куда жаловаться: a@example.net, b@example.net");
}

// A registry writes what it likes into a record; the summary stays a few lines.
TEST(HolderSummary, EachValueIsCutToALine)
{
    NetworkRecord record = network("192.0.2.0/24", "", "", {std::string(1000, 'a') + "@example.net", "b@example.net"});
    record.name = std::string(900 * 1024, 'N');
    record.country = std::string(5000, 'C');
    const std::string summary = plainTextOf(holderSummary(numberSubjectOf("192.0.2.1"), {record}, {}));
    EXPECT_LT(summary.size(), 3000U);
    EXPECT_NE(testing::unwrapped(summary).find("(" + std::string(99, 'N') + "…)\nВладелец:        " + std::string(99, 'N') + "…\n"),
              std::string::npos);
    EXPECT_NE(testing::unwrapped(summary).find("Куда жаловаться: " + std::string(253, 'a') + "…, b@example.net"), std::string::npos);
}

// Each line fits the result view's measure: a value's words broken under
// its column, the addresses whole, the next one on a line of its own.
TEST(HolderSummary, LinesFitTheView)
{
    NetworkRecord record = network("192.0.2.0/24", "EXAMPLE-NET", "Общество с ограниченной ответственностью «Пример Телеком Северо-Запад»",
                                   {"abuse@example.net", "noc@example.net", "security-team@example.net"});
    record.namedBy = "RIPE NCC";
    EXPECT_EQ(plainTextOf(holderSummary(numberSubjectOf("192.0.2.1"), {record}, {})),
              "Сеть:            192.0.2.0 - 192.0.2.255 (EXAMPLE-NET)\n"
              "Владелец:        Общество с ограниченной ответственностью «Пример Телеком\n"
              "                 Северо-Запад»\n"
              "Куда жаловаться: abuse@example.net, noc@example.net,\n"
              "                 security-team@example.net (RIPE NCC указывает)");
}

TEST(HolderSummary, WithNoNetworkItSaysWhereTheFactsAre)
{
    EXPECT_EQ(plainTextOf(holderSummary(numberSubjectOf("192.0.2.1"), {}, "whois.ripe.net")), "Сведения у whois.ripe.net: сервер не ответил");
}

} // namespace
} // namespace setezor::gateway
