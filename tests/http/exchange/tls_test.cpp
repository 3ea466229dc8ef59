// SPDX-License-Identifier: GPL-3.0-or-later
#include "http/exchange/form_poster.h"
#include "http/request_head.h"
#include "support/loopback_server.h"
#include "support/poster_fixture.h"
#include "support/test_tls.h"

#include <QSslError>

#include <gtest/gtest.h>

#include <stdexcept>

namespace setezor {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackServer;
using testing::answerWith;
using testing::tlsIdentity;

class TlsTest : public testing::PosterFixture {
protected:
    TlsTest() { poster.extraAuthorities = testing::testAuthority(); }
};

TEST_F(TlsTest, RequestIsTheSameBytesOverTls)
{
    LoopbackServer server(answerWith("HTTP/1.0 200 OK\r\n\r\n<pre>secure</pre>"), tlsIdentity("localhost"));
    post(server.url("/tools/whois/check.php"));
    const FormAddress to{"localhost", 0, "/tools/whois/check.php"};
    EXPECT_EQ(server.requests(), std::vector<std::string>{buildRequestHead(to, form.size(), std::nullopt) + form});
    EXPECT_EQ(outcomes, std::vector<std::string>{"success:<pre>secure</pre>"});
}

TEST_F(TlsTest, PlainRedirectToHttpsIsFollowedWithTheSamePost)
{
    LoopbackServer secure(answerWith("HTTP/1.0 200 OK\r\n\r\n<pre>moved to tls</pre>"), tlsIdentity("localhost"));
    const std::string location = secure.url("/secure/form");
    LoopbackServer plain(answerWith("HTTP/1.0 301 Moved Permanently\r\nLocation: " + location + "\r\n\r\n"));

    post(plain.url("/form"));

    ASSERT_EQ(secure.requests().size(), 1U);
    EXPECT_TRUE(secure.requests()[0].starts_with("POST /secure/form HTTP/1.0\r\nHost: localhost\r\n"));
    EXPECT_TRUE(secure.requests()[0].ends_with("\r\n\r\n" + form));
    EXPECT_EQ(outcomes, std::vector<std::string>{"success:<pre>moved to tls</pre>"});
}

TEST_F(TlsTest, CertificateProblemsEndWithTheirReason)
{
    // The reason in Qt's words, in the language the window speaks.
    const struct {
        const char* identity;
        bool trustTestAuthority;
        QSslError::SslError reason;
    } cases[] = {
        {"other-host", true, QSslError::HostNameMismatch},
        {"expired", true, QSslError::CertificateExpired},
        {"self-signed", true, QSslError::SelfSignedCertificate},
        {"localhost", false, QSslError::UnableToGetLocalIssuerCertificate},
    };
    for (const auto& c : cases) {
        LoopbackServer server(answerWith("HTTP/1.0 200 OK\r\n\r\nnever"), tlsIdentity(c.identity));
        poster.extraAuthorities = c.trustTestAuthority ? testing::testAuthority() : QList<QSslCertificate>{};
        EXPECT_EQ(errorOf(server.url("/")),
                  "Certificate check failed for localhost: " + QSslError(c.reason).errorString().toStdString())
            << c.identity;
        EXPECT_TRUE(server.requests().empty()) << c.identity;
    }
}

TEST_F(TlsTest, RedirectFromHttpsToHttpIsRefused)
{
    LoopbackServer plain(answerWith("HTTP/1.0 200 OK\r\n\r\nin the clear"));
    const std::string location = plain.url("/form");
    LoopbackServer secure(answerWith("HTTP/1.0 302 Found\r\nLocation: " + location + "\r\n\r\n"), tlsIdentity("localhost"));

    EXPECT_EQ(errorOf(secure.url("/form")), "Refusing a redirect from HTTPS to plain HTTP: " + location);
    EXPECT_EQ(plain.connectionCount(), 0);
}

} // namespace
} // namespace setezor
