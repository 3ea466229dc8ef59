// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/names/registration.h"

#include "text/code_pages.h"

#include <algorithm>
#include <cctype>

namespace setezor::gateway {

std::string dateOf(std::string_view written)
{
    const bool timestamp = written.size() > 10 && written[4] == '-' && written[7] == '-' && written[10] == 'T'
        && std::all_of(written.begin(), written.begin() + 4, [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    return std::string(timestamp ? written.substr(0, 10) : written);
}

RegistrationFacts clippedFacts(std::string_view expiry, std::string_view registrar)
{
    return {clipToCharacters(dateOf(expiry), maxDateCharacters), clipToCharacters(registrar, maxRegistrarCharacters)};
}

} // namespace setezor::gateway
