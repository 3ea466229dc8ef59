// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "http/cookie_jar.h"
#include "http/form_post.h"
#include "http_exchange.h"

#include <string>

namespace setezor {

// Posts a form held in a request file over HTTP/1.0 and returns the answer.
// Redirects are followed, cookies set on them are sent back to their own
// host, and the status line and header lines of the last answer are left in
// the header file.
class FormPoster : public FormPost {
public:
    std::string headerFile = headerFileName;
    ExchangeLimits limits;
    // Authorities trusted besides the system's; only tests set them.
    QList<QSslCertificate> extraAuthorities;

    // Returns once the exchange is over; throws std::runtime_error when it
    // cannot be completed.
    FormAnswer post(const std::string& formAddress, const std::string& requestFile,
                    Redirects redirects = Redirects::Follow, const BodyProgress& progress = {}) override;

private:
    CookieJar cookies_;
};

} // namespace setezor
