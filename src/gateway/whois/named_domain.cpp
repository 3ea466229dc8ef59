// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/whois/named_domain.h"

#include "gateway/names/domain_name.h"
#include "text/ascii.h"
#include "text/named_values.h"

#include <stdexcept>
#include <vector>

namespace setezor::gateway {

namespace {

// "Domain", "Domain Name", "Domain Name.........." (Norid, KazNIC), "Nome de
// domínio / Domain Name" (DNS.PT): the field that holds the record's name.
bool isDomainField(std::string_view name)
{
    while (!name.empty() && (name.back() == '.' || name.back() == ' '))
        name.remove_suffix(1);
    const std::string lower = toAsciiLower(name);
    return lower == "domain" || lower == "domain name" || lower.ends_with("/ domain name");
}

// A named domain in the form it is asked in: ASCII, lower case, no final dot.
std::string comparable(std::string_view named)
{
    named = named.substr(0, named.find_first_of(" \t"));
    if (named.ends_with('.'))
        named.remove_suffix(1);
    try {
        return asciiDomainName(named);
    } catch (const std::invalid_argument&) {
        return toAsciiLower(named); // not a name IDNA takes: compared as it stands
    }
}

} // namespace

std::vector<std::string> domainsNamedIn(std::string_view answer)
{
    std::vector<std::string> named;
    bool nameOnNextLine = false;
    forEachLine(answer, [&](std::string_view line) {
        if (nameOnNextLine && !line.empty()) {
            named.push_back(comparable(line));
            nameOnNextLine = false;
            return;
        }
        if (const std::size_t quote = line.find('"'); startsWithIgnoringCase(line, "no match for \"") && quote != line.npos) {
            const std::string_view quoted = line.substr(quote + 1);
            named.push_back(comparable(quoted.substr(0, quoted.find('"'))));
            return;
        }
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || !isDomainField(line.substr(0, colon)))
            return;
        const std::string_view value = trimSpaces(line.substr(colon + 1));
        if (value.empty())
            nameOnNextLine = true;
        else
            named.push_back(comparable(value));
    });
    return named;
}

} // namespace setezor::gateway
