// SPDX-License-Identifier: GPL-3.0-or-later
#include "system_store.h"

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>

namespace setezor::testing {

std::string systemStoreProblem;

std::string mountTestStore(const std::string& storeDirectory)
{
    if (unshare(CLONE_NEWNS) != 0)
        return std::string("cannot enter a mount namespace: ") + std::strerror(errno);
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
        || mount(storeDirectory.c_str(), "/etc/ssl/certs", nullptr, MS_BIND, nullptr) != 0)
        return std::string("cannot mount the test store: ") + std::strerror(errno);
    return {};
}

} // namespace setezor::testing
