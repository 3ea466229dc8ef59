// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "forms/lookup_forms.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace setezor::gateway {

// The most a request's body may hold.
inline constexpr std::size_t maxRequestBody = 64 * 1024;

// What the gateway sees of a request before its body.
struct RequestHead {
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> headers; // in the order sent
    std::uint16_t port = 0;                                    // where it came in
};

struct Refusal {
    int status;
    std::string message;
};

// The form a request posts, or why it gets no lookup. Only the window may use
// the gateway: a request must name the loopback address it listens on
// (`listenHost`, "127.0.0.1" or "::1") as its one Host, with or without the
// port; anything a browser adds to a request from a web page (Origin,
// Referer, Sec-Fetch-*) or a body other than a urlencoded form refuses it,
// and so does a transfer coding other than chunked (501), which the body
// could not be read in.
std::variant<LookupForm, Refusal> formOf(const RequestHead& head, std::string_view listenHost);

} // namespace setezor::gateway
