// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The window's two forms as both ends know them: where each is posted, its
// fields, and its urlencoded body. The window writes them; the gateway reads them.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace setezor {

enum class LookupForm { IpLookup, DomainCheck };

inline constexpr std::string_view ipLookupPath = "/nic/whois/whois.cgi";
inline constexpr std::string_view domainCheckPath = "/tools/whois/check.php";

// The form posted to `path`, if any.
std::optional<LookupForm> formAt(std::string_view path);

// Who holds an address: the whois server to ask ("Host") and what to ask it
// about ("Whois").
struct IpLookupForm {
    std::string host;
    std::string whois;
};

// Whether a name is free: the name ("domain") and its extension ("ext"), as typed.
struct DomainCheckForm {
    std::string domain;
    std::string ext;
};

// The urlencoded bodies, in Windows-1251.
std::string formBody(const IpLookupForm& form);
std::string formBody(const DomainCheckForm& form);

// The forms a body holds, as UTF-8. Throws std::invalid_argument, with a
// Russian message for the page, on a malformed escape or a missing field.
IpLookupForm ipLookupFormOf(std::string_view body);
DomainCheckForm domainCheckFormOf(std::string_view body);

// The coding under both bodies.

// application/x-www-form-urlencoded value of typed text (UTF-8), sent as
// Windows-1251: what the window puts in a form.
std::string encodeFormValue(std::string_view typedText);

// The fields of an application/x-www-form-urlencoded body as the window sends
// it: "+" is a space, "%XX" a byte, and the values are Windows-1251 (UTF-8 is
// taken as it is). Returned as UTF-8; a later field of the same name wins.
// Throws std::invalid_argument, with a Russian message for the page, on a
// malformed escape.
std::map<std::string, std::string> decodeFormFields(std::string_view body);

} // namespace setezor
