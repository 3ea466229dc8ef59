// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/numbers/holder_summary.h"
#include "gateway/whois/network_records.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

// The first line is what was typed into the address box, the rest a
// registry's answer. Whatever both hold, the lookup reads them without a
// crash, every network it finds reads back as the same block, and the
// summary has its lines.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace setezor::gateway;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t lineEnd = input.find('\n');
    const std::string_view answer = lineEnd == std::string_view::npos ? std::string_view() : input.substr(lineEnd + 1);
    NumberSubject subject = numberSubjectOf("193.0.6.139");
    try {
        subject = numberSubjectOf(input.substr(0, lineEnd));
    } catch (const std::invalid_argument&) {
    }
    const std::vector<NetworkRecord> records = networkRecordsIn(answer, subject.kind);
    for (const NetworkRecord& record : records) {
        const auto again = numberRangeOf(subject.kind, record.range.text());
        if (!again || again->first != record.range.first || again->last != record.range.last || record.range.last < record.range.first)
            std::abort();
    }
    const std::string summary = plainTextOf(holderSummary(subject, records, {}));
    if (!summary.starts_with(subject.kind == NumberKind::AsNumber ? "Автономная система:" : "Сеть:"))
        std::abort();
    return 0;
}
