// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace setezor {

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
