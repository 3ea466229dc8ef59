// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "http/form_address.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace setezor {

// The request line and header lines of a form POST, up to and including the
// empty line; the request file's bytes follow them unchanged.
std::string buildRequestHead(const FormAddress& address, std::size_t contentLength,
                             std::optional<std::string_view> cookie);

} // namespace setezor
