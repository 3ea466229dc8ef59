// SPDX-License-Identifier: GPL-3.0-or-later
#include "lookup_commands.h"

#include "build_settings.h"
#include "text/code_pages.h"

namespace setezor {

namespace {

bool isUnreserved(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
        || c == '*' || c == '-' || c == '.' || c == '_';
}

} // namespace

std::string encodeFormValue(std::string_view typedText)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : utf8ToCp1251(typedText)) {
        // The shift and the mask need an unsigned value: a byte from 0x80 on may be negative as a
        // char.
        const auto byte = static_cast<unsigned char>(c);
        if (isUnreserved(c)) {
            encoded += c;
        } else if (c == ' ') {
            // A typed "+" is not in the unreserved set and becomes "%2B", so the two stay apart.
            encoded += '+';
        } else {
            // "Ж" is the single byte 0xC6 in Windows-1251 and is sent as "%C6".
            encoded += '%';
            encoded += hex[byte >> 4];
            encoded += hex[byte & 0x0F];
        }
    }
    return encoded;
}

LookupServices builtInServices()
{
    // Positional, in the order of the members of LookupServices.
    return {settings::ipService, settings::domainService, settings::whoisServer};
}

FormRequest ipLookup(const LookupServices& services, std::string_view address)
{
    return {
        .formBody = "Host=" + encodeFormValue(services.whoisServer) + "&Whois=" + encodeFormValue(address),
        .formAddress = services.ipService + "/nic/whois/whois.cgi",
        .deletesRequestFile = true,
        .deletesHeaderFile = true,
    };
}

FormRequest domainCheck(const LookupServices& services, std::string_view name, std::string_view extension)
{
    // The name "my site" with the extension "ru" gives "domain=my+site&ext=ru".
    return {
        .formBody = "domain=" + encodeFormValue(name) + "&ext=" + encodeFormValue(extension),
        .formAddress = services.domainService + "/tools/whois/check.php",
    };
}

} // namespace setezor
