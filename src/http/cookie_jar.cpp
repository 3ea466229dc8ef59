// SPDX-License-Identifier: GPL-3.0-or-later
#include "cookie_jar.h"

#include "text/ascii.h"

namespace setezor {

namespace {

std::string originOf(const FormAddress& address)
{
    return address.scheme() + "://" + toAsciiLower(address.host);
}

// The statuses whose cookie later requests carry: the redirects a form's
// service sends on its way to the answer, 300 to 398 as the window has always
// kept them (services that set a session cookie on a redirect rely on it;
// what a 399 sets has never been sent back).
bool setsACookie(int status)
{
    return status >= 300 && status <= 398;
}

} // namespace

void CookieJar::remember(int status, const FormAddress& from, const std::optional<std::string>& setCookie)
{
    // It becomes the next request's Cookie line: nothing may end or bend it.
    if (setsACookie(status) && setCookie && !hasControlBytes(*setCookie))
        byOrigin_[originOf(from)] = *setCookie;
}

std::optional<std::string_view> CookieJar::cookieFor(const FormAddress& to) const
{
    const auto found = byOrigin_.find(originOf(to));
    if (found == byOrigin_.end())
        return std::nullopt;
    return found->second;
}

} // namespace setezor
