// SPDX-License-Identifier: GPL-3.0-or-later
#include "http/exchange/form_poster.h"
#include "support/loopback_server.h"
#include "support/poster_fixture.h"
#include "support/system_store.h"
#include "support/test_tls.h"

#include <QSslError>

#include <gtest/gtest.h>

#include <string>

// Trust through the system's store, as users have it (support/system_store.h).

namespace setezor {
namespace {

using testing::LoopbackServer;
using testing::answerWith;
using testing::tlsIdentity;

// Posts over TLS to servers whose certificates are, or are not, signed by an authority in the
// system's store. Each test is skipped, with the reason shown, when the store could not be
// prepared.
class SystemStoreTest : public testing::PosterFixture {
protected:
    void SetUp() override
    {
        if (!testing::systemStoreProblem.empty())
            GTEST_SKIP() << testing::systemStoreProblem;
    }
};

TEST_F(SystemStoreTest, ServerSignedByAnAuthorityInTheStoreIsTrusted)
{
    // No extra authorities are set, so trust can come only from the store.
    LoopbackServer server(answerWith("HTTP/1.0 200 OK\r\n\r\n<pre>trusted</pre>"), tlsIdentity("localhost"));
    post(server.url("/form"));
    EXPECT_EQ(outcomes, std::vector<std::string>{"success:<pre>trusted</pre>"});
}

TEST_F(SystemStoreTest, ExtraAuthoritiesComeOnTopOfTheStore)
{
    LoopbackServer server(answerWith("HTTP/1.0 200 OK\r\n\r\n<pre>still trusted</pre>"), tlsIdentity("localhost"));
    // This certificate did not sign the server's, so the post succeeds only if the store still
    // counts.
    poster.extraAuthorities = QSslCertificate::fromPath(TEST_DATA_DIR "/tls/self-signed.pem");
    // fromPath returns an empty list when nothing matches, and the test would then prove nothing.
    ASSERT_EQ(poster.extraAuthorities.size(), 1);
    post(server.url("/form"));
    EXPECT_EQ(outcomes, std::vector<std::string>{"success:<pre>still trusted</pre>"});
}

TEST_F(SystemStoreTest, AuthorityOutsideTheStoreIsNot)
{
    LoopbackServer server(answerWith("HTTP/1.0 200 OK\r\n\r\nnever"), tlsIdentity("self-signed"));
    // The reason is taken from Qt itself, so the test does not depend on its wording.
    EXPECT_EQ(errorOf(server.url("/form")), "Certificate check failed for localhost: "
                                                + QSslError(QSslError::SelfSignedCertificate).errorString().toStdString());
}

} // namespace
} // namespace setezor
