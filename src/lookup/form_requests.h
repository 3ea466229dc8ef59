// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace setezor {

// Where the two lookups send their forms.
struct LookupServices {
    std::string ipService;     // scheme and host of the IP information service
    std::string domainService; // scheme and host of the domain check service
    std::string whoisServer;   // named in the IP lookup's form
};

LookupServices builtInServices();

// A form to post: the two lookups run the same steps, and this is all they differ in.
struct FormRequest {
    std::string formBody;
    std::string formAddress;
    bool deletesRequestFile = false;
    bool deletesHeaderFile = false;
};

FormRequest ipLookup(const LookupServices& services, std::string_view address);
FormRequest domainCheck(const LookupServices& services, std::string_view name, std::string_view extension);

} // namespace setezor
