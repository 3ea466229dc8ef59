// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace setezor::testing {

// A user trusts a server because its authority is in the system's store.
// A test program sees a system store of its own: before any thread starts it
// enters a mount namespace and mounts tests/data/tls/store, which holds only
// the tests' authorities, over /etc/ssl/certs, where the TLS libraries look
// certificates up. Returns why that could not be done, or nothing.
std::string mountTestStore(const std::string& storeDirectory);

// Why the test store could not be put in place by system_store_main.cpp's
// main(); empty when it is. Tests that need it skip otherwise.
extern std::string systemStoreProblem;

} // namespace setezor::testing
