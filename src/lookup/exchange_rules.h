// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What goes on the wire for a form POST, and what its answers lead to.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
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

// The request line and header lines of a form POST, up to and including the
// empty line; the request file's bytes follow them unchanged.
std::string buildRequestHead(const FormAddress& address, std::size_t contentLength,
                             std::optional<std::string_view> cookie);

// What one answer of a form POST leads to.
enum class Outcome { Success, Failure, Follow };

// Below 300 succeeds, from 400 fails, a 3xx with a Location is followed.
// A 3xx without one cannot be followed: std::runtime_error.
Outcome outcomeOf(int status, const std::optional<std::string>& location);

// How many redirects one post follows before giving up.
inline constexpr int maxRedirects = 10;

// The address a Location value leads to from the address that answered it.
// A redirect from https to http is refused: it would send the form in the clear.
// So is a Location holding control bytes. Throws std::runtime_error.
FormAddress followLocation(const FormAddress& from, std::string_view location);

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
