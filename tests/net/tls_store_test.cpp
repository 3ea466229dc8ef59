#include "net/form_poster.h"
#include "support/loopback_server.h"
#include "support/poster_fixture.h"
#include "support/test_tls.h"

#include <QCoreApplication>
#include <QSslError>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <string>
#include <sys/mount.h>

// A user trusts a server because its authority is in the system's store.
// This program sees a system store of its own: before any thread starts it
// enters a mount namespace and mounts a directory holding only the test
// authority over /etc/ssl/certs, where the TLS library looks certificates up.

namespace setezor {
namespace {

using testing::LoopbackServer;
using testing::answerWith;
using testing::tlsIdentity;

std::string storeProblem; // why the test store could not be put in place

std::string mountTestStore()
{
    const std::string store = TEST_DATA_DIR "/tls/store";
    if (unshare(CLONE_NEWNS) != 0)
        return std::string("cannot enter a mount namespace: ") + std::strerror(errno);
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
        || mount(store.c_str(), "/etc/ssl/certs", nullptr, MS_BIND, nullptr) != 0)
        return std::string("cannot mount the test store: ") + std::strerror(errno);
    return {};
}

class SystemStoreTest : public testing::PosterFixture {
protected:
    void SetUp() override
    {
        if (!storeProblem.empty())
            GTEST_SKIP() << storeProblem;
    }
};

TEST_F(SystemStoreTest, ServerSignedByAnAuthorityInTheStoreIsTrusted)
{
    LoopbackServer server(answerWith("HTTP/1.0 200 OK\r\n\r\n<pre>trusted</pre>"), tlsIdentity("localhost"));
    post(server.url("/form"));
    EXPECT_EQ(outcomes, std::vector<std::string>{"success:<pre>trusted</pre>"});
}

TEST_F(SystemStoreTest, ExtraAuthoritiesComeOnTopOfTheStore)
{
    LoopbackServer server(answerWith("HTTP/1.0 200 OK\r\n\r\n<pre>still trusted</pre>"), tlsIdentity("localhost"));
    poster.extraAuthorities = QSslCertificate::fromPath(TEST_DATA_DIR "/tls/self-signed.pem");
    ASSERT_EQ(poster.extraAuthorities.size(), 1);
    post(server.url("/form"));
    EXPECT_EQ(outcomes, std::vector<std::string>{"success:<pre>still trusted</pre>"});
}

TEST_F(SystemStoreTest, AuthorityOutsideTheStoreIsNot)
{
    LoopbackServer server(answerWith("HTTP/1.0 200 OK\r\n\r\nnever"), tlsIdentity("self-signed"));
    EXPECT_EQ(errorOf(server.url("/form")), "Certificate check failed for localhost: "
                                                + QSslError(QSslError::SelfSignedCertificate).errorString().toStdString());
}

} // namespace
} // namespace setezor

int main(int argc, char* argv[])
{
    setezor::storeProblem = setezor::mountTestStore();
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
