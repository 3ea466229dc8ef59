// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/loopback_server.h"

#include <QSslCertificate>

namespace setezor::testing {

// The tests' own certificates, in tests/data/tls.
inline TlsIdentity tlsIdentity(const std::string& name)
{
    const std::string dir = TEST_DATA_DIR "/tls/";
    return {dir + name + ".pem", dir + name + ".key"};
}

// The tests' certificate authority, trusted by the posters under test only.
inline QList<QSslCertificate> testAuthority()
{
    return QSslCertificate::fromPath(TEST_DATA_DIR "/tls/ca.pem");
}

} // namespace setezor::testing
