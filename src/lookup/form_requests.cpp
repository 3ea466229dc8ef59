// SPDX-License-Identifier: GPL-3.0-or-later
#include "form_requests.h"

#include "build_settings.h"
#include "forms/lookup_forms.h"

namespace setezor {

LookupServices builtInServices()
{
    // Positional: the order must match the members of LookupServices.
    return {settings::ipService, settings::domainService, settings::whoisServer};
}

FormRequest ipLookup(const LookupServices& services, std::string_view address)
{
    // The form goes to ipService; whoisServer travels only as a field inside it.
    return {
        .formBody = formBody(IpLookupForm{services.whoisServer, std::string(address)}),
        .formAddress = services.ipService + std::string(ipLookupPath),
        .deletesRequestFile = true,
        .deletesHeaderFile = true,
    };
}

FormRequest domainCheck(const LookupServices& services, std::string_view name, std::string_view extension)
{
    // Both delete flags keep their default, false, unlike in ipLookup. Service and path are joined
    // without a separator, so one of them has to bring the slash.
    return {
        .formBody = formBody(DomainCheckForm{std::string(name), std::string(extension)}),
        .formAddress = services.domainService + std::string(domainCheckPath),
    };
}

} // namespace setezor
