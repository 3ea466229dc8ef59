#pragma once

#include "exchange_rules.h"
#include "http_exchange.h"

#include <functional>
#include <string>

namespace setezor {

// Posts a form held in a request file over HTTP/1.0 and hands the answer's
// body to onSuccess or onFailure. Redirects are followed, cookies set on
// them are sent back to their own host, and the status line and header
// lines of the last answer are left in the header file.
class FormPoster {
public:
    using BodyHandler = std::function<void(ByteBuffer body)>;

    BodyHandler onSuccess;
    BodyHandler onFailure;
    std::string headerFile = "Head.txt";
    ExchangeLimits limits;
    // Authorities trusted besides the system's; only tests set them.
    QList<QSslCertificate> extraAuthorities;

    // Returns once the exchange is over and exactly one handler has run;
    // throws std::runtime_error, with no handler run, when it cannot be completed.
    // A post while another one of this poster runs throws "Already connected".
    void post(const std::string& formAddress, const std::string& requestFile);

private:
    bool busy_ = false;
    CookieJar cookies_;
};

} // namespace setezor
