// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace setezor {

// Where a form is posted: "http://" or "https://", host [":" port] path.
struct FormAddress {
    std::string host;
    std::uint16_t port = 80;
    std::string path = "/";
    bool secure = false; // over TLS

    std::string scheme() const { return secure ? "https" : "http"; }

    bool operator==(const FormAddress&) const = default;
};

// Throws std::runtime_error with a message for the error box when the
// address cannot be posted to.
FormAddress parseFormAddress(std::string_view address);

} // namespace setezor
