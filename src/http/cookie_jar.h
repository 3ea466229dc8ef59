// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "http/form_address.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace setezor {

// Cookies set on redirects, each sent back only to the host and scheme that set it.
// One holding control bytes is not kept.
class CookieJar {
public:
    void remember(int status, const FormAddress& from, const std::optional<std::string>& setCookie);
    std::optional<std::string_view> cookieFor(const FormAddress& to) const;

private:
    std::map<std::string, std::string> byOrigin_;
};

} // namespace setezor
