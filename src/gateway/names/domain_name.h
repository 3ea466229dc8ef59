// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace setezor::gateway {

// A domain name or extension as typed (UTF-8, Cyrillic allowed) in its ASCII
// form (IDNA 2008, through libidn2), in lower case. Throws
// std::invalid_argument, with a Russian message, for what is no domain name.
std::string asciiDomainName(std::string_view typed);

// Letters, digits and inner hyphens, in labels of 1 to 63 between dots.
bool isHostName(std::string_view name);

// A name in its ASCII form as the user reads it: each "xn--" label as its
// letters (UTF-8); a label that does not decode stays as it is.
std::string unicodeDomainName(std::string_view ascii);

} // namespace setezor::gateway
