// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/numbers/holder_summary.h"
#include "gateway/whois/network_records.h"
#include "support/gateway_fixture.h"
#include "support/recorded_answers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The summary of real whois answers of the five regional registries
// (tests/gateway/address_answers, sources in SOURCES.md). Each expected line
// was read from the answer: the comment under a row says where.

namespace setezor::gateway {
namespace {

using testing::addressAnswer;

// The summary of `files`, the answers of one lookup's trail in order.
std::string summaryOf(const std::string& typed, const std::vector<std::string>& files)
{
    const NumberSubject subject = numberSubjectOf(typed);
    std::vector<NetworkRecord> records;
    for (const std::string& file : files)
        for (NetworkRecord& record : networkRecordsIn(addressAnswer(file), subject.kind))
            records.push_back(std::move(record));
    return plainTextOf(holderSummary(subject, records, {}));
}

TEST(NetworkRecords, SummariesOfRealAnswers)
{
    const struct {
        const char* what;
        const char* subject;
        std::vector<std::string> answers;
        const char* summary;
    } cases[] = {
        // RIPE: "% Abuse contact for '62.239.237.0 - 62.239.237.255' is 'protect@bt.com'"; no org:
        // the netname stands for the holder. The remark's btcertcc@bt.com is no abuse address.
        {"RIPE, abuse line", "62.239.237.1", {"ripe_62.239.237.1.txt"},
         "Сеть:            62.239.237.0 - 62.239.237.255 (BT-CORPORATE)\n"
         "Владелец:        BT-CORPORATE\n"
         "Страна:          GB\n"
         "Куда жаловаться: protect@bt.com"},
        // RIPE: org ORG-HM63-RIPE is "org-name: HEG Managed".
        {"RIPE, organisation", "62.138.100.1", {"ripe_62.138.64.0_organisation.txt"},
         "Сеть:            62.138.64.0 - 62.138.127.255 (DE-HEG-MANAGED)\n"
         "Владелец:        HEG Managed\n"
         "Страна:          DE\n"
         "Куда жаловаться: abuse@plusserver.de"},
        // APNIC: the /17 beats KRNIC's mirrored 210.106.224.0 - 210.107.127.255; mnt-irt IRT-KRNIC-KR's
        // abuse-mailbox. The admin role's e-mail abuse@bora.net, and its remark, are not the abuse contact.
        {"APNIC, irt", "210.107.73.73", {"apnic_210.107.73.73.txt"},
         "Сеть:            210.107.0.0 - 210.107.127.255 (BORANET-NET-210-107)\n"
         "Владелец:        BORANET-NET-210-107\n"
         "Страна:          KR\n"
         "Куда жаловаться: hostmaster@nic.or.kr"},
        // AFRINIC: "% No abuse contact registered"; the remark's abuse@mtnbusiness.co.za is not one.
        {"AFRINIC, no abuse contact", "196.11.240.215", {"afrinic_196.11.240.215.txt"},
         "Сеть:            196.11.239.0 - 196.11.246.255 (NET-196-11-239-0)\n"
         "Владелец:        MTN SA\n"
         "Страна:          ZA\n"
         "Куда жаловаться: реестр не называет адреса для жалоб"},
        // ARIN: OrgName and OrgAbuseEmail of the direct allocation.
        {"ARIN, direct allocation", "74.125.225.229", {"arin_74.125.225.229.txt"},
         "Сеть:            74.125.0.0 - 74.125.255.255 (GOOGLE)\n"
         "Владелец:        Google Inc.\n"
         "Страна:          US\n"
         "Куда жаловаться: arin-contact@google.com"},
        // ARIN: OrgAbuseEmail and RAbuseEmail, both abuse@att.net; the comments' abuse@sbcglobal.net is not one.
        {"ARIN, comments", "99.42.44.219", {"arin_99.42.44.219_comments.txt"},
         "Сеть:            99.0.0.0 - 99.127.255.255 (SBCIS-SBIS)\n"
         "Владелец:        AT&T Internet Services\n"
         "Страна:          US\n"
         "Куда жаловаться: abuse@att.net"},
        // ARIN after IANA: the reassignment to the customer ProxynVPN beats the two /16 above it.
        {"ARIN, reassignment below an allocation", "104.144.194.10",
         {"iana_104.144.194.0.txt", "arin_104.144.194.0_reassigned.txt"},
         "Сеть:            104.144.194.0 - 104.144.195.255 (NET-104-144-194-0-1)\n"
         "Владелец:        ProxynVPN\n"
         "Страна:          US\n"
         "Куда жаловаться: support@servermania.com"},
        // LACNIC: "inetnum: 200.57.128/19", owner, abuse-c RYT2, whose e-mail is further down.
        {"LACNIC, short range", "200.57.141.161", {"lacnic_200.57.141.161.txt"},
         "Сеть:            200.57.128.0 - 200.57.159.255\n"
         "Владелец:        Triara.com, S.A. de C.V.\n"
         "Страна:          MX\n"
         "Куда жаловаться: operacion.redes@TRIARA.COM"},
        // RIPE's placeholder for space it does not hold, then ARIN's: ARIN's facts.
        {"placeholder, then the registry", "74.125.225.229", {"ripe_non_ripe_managed.txt", "arin_74.125.225.229.txt"},
         "Сеть:            74.125.0.0 - 74.125.255.255 (GOOGLE)\n"
         "Владелец:        Google Inc.\n"
         "Страна:          US\n"
         "Куда жаловаться: arin-contact@google.com"},
        // ARIN's early registration, transferred to RIPE NCC: not RIPE NCC's network, nor its abuse@ripe.net.
        {"ARIN's transferred block alone", "138.201.14.212", {"arin_138.201.14.212_erx_placeholder.txt"},
         "Сеть:            в ответах реестров не названа"},
        {"RIPE's placeholder alone", "8.8.8.8", {"ripe_non_ripe_managed.txt"}, "Сеть:            в ответах реестров не названа"},
        {"APNIC's whole space alone", "104.224.36.20", {"../registry_answers/apnic_whole_space_placeholder.txt"},
         "Сеть:            в ответах реестров не названа"},
        // IPv6: RIPE's /64 with its abuse line.
        {"RIPE, IPv6", "2a00:2381:ffff::1", {"ripe_ipv6_2a00-2381-ffff.txt"},
         "Сеть:            2a00:2381:ffff:: - 2a00:2381:ffff:0:ffff:ffff:ffff:ffff (BT-WORLD-IPVSIX-LAUNCH)\n"
         "Владелец:        BT-WORLD-IPVSIX-LAUNCH\n"
         "Страна:          GB\n"
         "Куда жаловаться: protect@bt.com"},
        // ARIN, IPv6: the range in capitals, written in small letters; OrgAbuseEmail and RAbuseEmail alike.
        {"ARIN, IPv6", "2001:4860:4860::8888", {"arin_ipv6_2001-4860.txt"},
         "Сеть:            2001:4860:: - 2001:4860:ffff:ffff:ffff:ffff:ffff:ffff (GOOGLE-IPV6)\n"
         "Владелец:        Google Inc.\n"
         "Страна:          US\n"
         "Куда жаловаться: arin-contact@google.com"},
        // APNIC, IPv6: JPNIC's /48 beats APNIC's /32; neither names an abuse contact, only remarks.
        {"APNIC, IPv6 of a national registry", "2001:240:10c:1::ca20:9d1d", {"apnic_ipv6_2001-240-10c.txt"},
         "Сеть:            2001:240:10c:: - 2001:240:10c:ffff:ffff:ffff:ffff:ffff (IIJ-PRJNET)\n"
         "Владелец:        IIJ-PRJNET\n"
         "Страна:          JP\n"
         "Куда жаловаться: реестр не называет адреса для жалоб"},
        // LACNIC writes IPv6 networks as "inetnum" too.
        {"LACNIC, IPv6", "2801:10:c000::1", {"lacnic_ipv6_2801-10-c000.txt"},
         "Сеть:            2801:10:c000:: - 2801:10:c000:ffff:ffff:ffff:ffff:ffff\n"
         "Владелец:        Universidad Catolica de Oriente\n"
         "Страна:          CO\n"
         "Куда жаловаться: sistemas.red@UCO.EDU.CO"},
        // AFRINIC, IPv6: zero-padded groups; the organisation's name as written, two spaces and all.
        {"AFRINIC, IPv6", "2001:43f8:7b0::1", {"afrinic_ipv6_2001-43f8-7b0.txt"},
         "Сеть:            2001:43f8:7b0:: - 2001:43f8:7b0:ffff:ffff:ffff:ffff:ffff (Tespok)\n"
         "Владелец:        Telecommunication Sevice  Providers Association of Kenya - TESPOK\n"
         "Страна:          KE\n"
         "Куда жаловаться: реестр не называет адреса для жалоб"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(testing::unwrapped(summaryOf(c.subject, c.answers)), c.summary) << c.what;
}

// An answer about other networks gives no facts about this address, nor
// does an answer of the other number space.
TEST(NetworkRecords, OnlyNetworksThatHoldTheSubjectCount)
{
    EXPECT_EQ(summaryOf("62.239.238.1", {"ripe_62.239.237.1.txt"}), "Сеть:            в ответах реестров не названа");
    EXPECT_EQ(summaryOf("AS2856", {"ripe_62.239.237.1.txt"}), "Автономная система: в ответах реестров не названа");
    EXPECT_TRUE(networkRecordsIn(addressAnswer("arin_ipv6_2001-4860.txt"), NumberKind::Ipv4).empty());
}

} // namespace
} // namespace setezor::gateway
