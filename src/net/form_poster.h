#pragma once

#include "lookup/exchange_rules.h"
#include "http_exchange.h"

#include <string>

namespace setezor {

// The last answer of a post: whether it succeeded (below 300) or failed
// (from 400), and its body either way.
struct FormAnswer {
    Outcome outcome;
    ByteBuffer body;
};

// Posts a form held in a request file over HTTP/1.0 and returns the answer.
// Redirects are followed, cookies set on them are sent back to their own
// host, and the status line and header lines of the last answer are left in
// the header file.
class FormPoster {
public:
    std::string headerFile = "Head.txt";
    ExchangeLimits limits;
    // Authorities trusted besides the system's; only tests set them.
    QList<QSslCertificate> extraAuthorities;

    // Returns once the exchange is over; throws std::runtime_error when it
    // cannot be completed. A post while another one of this poster runs
    // throws "Already connected".
    FormAnswer post(const std::string& formAddress, const std::string& requestFile);

private:
    bool busy_ = false;
    CookieJar cookies_;
};

} // namespace setezor
