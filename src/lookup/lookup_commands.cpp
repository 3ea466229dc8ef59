#include "lookup_commands.h"

#include "build_settings.h"
#include "form_body.h"

namespace setezor {

LookupServices builtInServices()
{
    return {settings::ipService, settings::domainService, settings::whoisServer};
}

LookupCommand ipLookup(const LookupServices& services, std::string_view address)
{
    return {
        .formBody = "Host=" + encodeFormValue(services.whoisServer) + "&Whois=" + encodeFormValue(address),
        .formAddress = services.ipService + "/nic/whois/whois.cgi",
        .deletesRequestFile = true,
        .deletesHeaderFile = true,
    };
}

LookupCommand domainCheck(const LookupServices& services, std::string_view name, std::string_view extension)
{
    return {
        .formBody = "domain=" + encodeFormValue(name) + "&ext=" + encodeFormValue(extension),
        .formAddress = services.domainService + "/tools/whois/check.php",
    };
}

} // namespace setezor
