// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange_rules.h"

#include "text/ascii.h"

#include <cctype>
#include <charconv>
#include <stdexcept>

namespace setezor {

namespace {

std::uint16_t parsePort(std::string_view digits, std::string_view address)
{
    // Wider than a port, so that 70000 is parsed whole and then refused by the range test rather
    // than cut to 16 bits.
    unsigned value = 0;
    const auto* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value);
    // from_chars stops at the first character that is no digit, so "80x" is caught by stop != end;
    // a sign or a leading space fails outright.
    if (digits.empty() || error != std::errc{} || stop != end || value == 0 || value > 65535)
        throw std::runtime_error("Invalid port in address " + std::string(address));
    return static_cast<std::uint16_t>(value);
}

} // namespace

FormAddress parseFormAddress(std::string_view address)
{
    constexpr std::string_view http = "http://";
    constexpr std::string_view https = "https://";
    // Starts with port 80 and path "/", which stay when a plain http address names neither.
    FormAddress result;
    if (startsWithIgnoringCase(address, https)) {
        result.secure = true;
        result.port = 443;
    } else if (!startsWithIgnoringCase(address, http)) {
        throw std::runtime_error("Not an http address: " + std::string(address));
    }

    const std::string_view rest = address.substr(result.secure ? https.size() : http.size());
    const std::size_t slash = rest.find('/');
    // Without a slash the position is npos, and substr then takes all the rest.
    std::string_view authority = rest.substr(0, slash);

    if (slash != std::string_view::npos)
        result.path = std::string(rest.substr(slash));
    if (const std::size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
        result.port = parsePort(authority.substr(colon + 1), address);
        authority = authority.substr(0, colon);
    }
    if (authority.empty())
        throw std::runtime_error("Null Remote Address");
    result.host = std::string(authority);
    return result;
}

std::string buildRequestHead(const FormAddress& address, std::size_t contentLength,
                             std::optional<std::string_view> cookie)
{
    std::string head;
    head += "POST " + address.path + " HTTP/1.0\r\n";
    head += "Host: " + address.host + "\r\n";
    head += "Accept: www/source, text/html, video/mpeg, image/jpeg, image/x-tiff\r\n";
    head += "Accept: image/x-rgb, image/x-xbm, image/gif, */*, application/postscript\r\n";
    // Written as given: the value must hold no line break, which CookieJar sees to before keeping
    // one.
    if (cookie)
        head += "Cookie: " + std::string(*cookie) + "\r\n";
    head += "Content-type: application/x-www-form-urlencoded\r\n";
    head += "Content-Length: " + std::to_string(contentLength) + "\r\n";
    // The empty line ends the head; whatever follows is the body, and contentLength must match its
    // size in bytes.
    head += "\r\n";
    return head;
}

Outcome outcomeOf(int status, const std::optional<std::string>& location)
{
    // Takes in status 0 as well, the value for an answer without an HTTP status line.
    if (status < 300)
        return Outcome::Success;
    if (status >= 400)
        return Outcome::Failure;
    if (!location || location->empty())
        throw std::runtime_error("Redirect without a Location (status " + std::to_string(status) + ")");
    return Outcome::Follow;
}

namespace {

// "scheme://..." where the scheme is letters, digits, "+", "-" and "." after
// a first letter; "://" later on, in a path or a query, makes no address absolute.
bool isAbsolute(std::string_view location)
{
    const std::size_t end = location.find("://");
    if (end == std::string_view::npos || end == 0 || !std::isalpha(static_cast<unsigned char>(location[0])))
        return false;
    for (const char c : location.substr(0, end))
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return false;
    return true;
}

FormAddress resolve(const FormAddress& from, std::string_view location)
{
    if (isAbsolute(location))
        return parseFormAddress(location);
    // Has to come before the path case, since "//host/x" begins with a slash too; it takes over
    // only the scheme.
    if (location.starts_with("//"))
        return parseFormAddress(from.scheme() + ":" + std::string(location));
    // A bare path stays on the same host, port and scheme.
    FormAddress to = from;
    to.path = location;
    if (!to.path.starts_with('/'))
        to.path.insert(0, 1, '/');
    return to;
}

std::string originOf(const FormAddress& address)
{
    // Host names ignore case, so "Example.org" and "example.org" share one key. The port is left
    // out: two ports of one host share their cookie.
    return address.scheme() + "://" + toAsciiLower(address.host);
}

} // namespace

FormAddress followLocation(const FormAddress& from, std::string_view location)
{
    // It becomes the next request line and Host line: nothing may end or bend them.
    if (hasControlBytes(location))
        throw std::runtime_error("Refusing a redirect to an address with control characters");
    // Resolved before the scheme is compared, because a Location without a scheme inherits the one
    // it came from.
    FormAddress to = resolve(from, location);
    if (from.secure && !to.secure)
        throw std::runtime_error("Refusing a redirect from HTTPS to plain HTTP: " + std::string(location));
    return to;
}

// Each origin keeps one value, and a later one replaces it.
void CookieJar::remember(int status, const FormAddress& from, const std::optional<std::string>& setCookie)
{
    // It becomes the next request's Cookie line: nothing may end or bend it.
    if (status >= 300 && status <= 398 && setCookie && !hasControlBytes(*setCookie))
        byOrigin_[originOf(from)] = *setCookie;
}

// The view points into the jar's own string, so use it before remember() replaces that entry.
std::optional<std::string_view> CookieJar::cookieFor(const FormAddress& to) const
{
    const auto found = byOrigin_.find(originOf(to));
    if (found == byOrigin_.end())
        return std::nullopt;
    return found->second;
}

} // namespace setezor
