#include "exchange_rules.h"

#include "ascii.h"

#include <stdexcept>

namespace setezor {

Outcome outcomeOf(int status, const std::optional<std::string>& location)
{
    if (status < 300)
        return Outcome::Success;
    if (status >= 400)
        return Outcome::Failure;
    if (!location || location->empty())
        throw std::runtime_error("Redirect without a Location (status " + std::to_string(status) + ")");
    return Outcome::Follow;
}

FormAddress followLocation(const FormAddress& from, std::string_view location)
{
    if (location.find("://") != std::string_view::npos)
        return parseFormAddress(location);
    if (location.starts_with("//"))
        return parseFormAddress("http:" + std::string(location));
    FormAddress to = from;
    to.path = location.starts_with('/') ? std::string(location) : "/" + std::string(location);
    return to;
}

void CookieJar::remember(int status, const std::string& host, const std::optional<std::string>& setCookie)
{
    if (status >= 300 && status <= 398 && setCookie)
        byHost_[toAsciiLower(host)] = *setCookie;
}

std::optional<std::string_view> CookieJar::cookieFor(const std::string& host) const
{
    const auto found = byHost_.find(toAsciiLower(host));
    if (found == byHost_.end())
        return std::nullopt;
    return found->second;
}

} // namespace setezor
