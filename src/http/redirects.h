// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "http/form_address.h"

#include <optional>
#include <string>
#include <string_view>

namespace setezor {

// Whether an answer of a form POST leads on to its Location: a 3xx with one
// does; any other status is the post's answer. A 3xx without one cannot be
// followed: std::runtime_error.
bool leadsOn(int status, const std::optional<std::string>& location);

// How many redirects one post follows before giving up.
inline constexpr int maxRedirects = 10;

// The address a Location value leads to from the address that answered it.
// A redirect from https to http is refused: it would send the form in the clear.
// So is a Location holding control bytes. Throws std::runtime_error.
FormAddress followLocation(const FormAddress& from, std::string_view location);

} // namespace setezor
