// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gateway/rdap/cache_file.h"
#include "gateway/rdap/rdap_bootstrap.h"
#include "gateway/rdap/rdap_client.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace setezor::gateway {

struct RdapDirectorySettings {
    // Where IANA publishes its list; empty: never refreshed.
    std::string bootstrapUrl = "https://data.iana.org/rdap/dns.json";
    // Where IANA's list is kept between runs; empty: not kept.
    std::filesystem::path cacheDirectory;
    std::chrono::hours refreshEvery{24};
    std::string snapshot = std::string(shippedRdapBootstrap());
};

// Which RDAP service answers for which extension: IANA's list as last
// fetched into the cache directory (only a directory and a file of the
// user's own are used), else the shipped snapshot. Refreshed
// from IANA at most once a day on a thread of its own: a lookup never waits
// for it, and a failed refresh keeps what is at hand. The list is read on a
// thread of its own as the gateway starts. A cached list that
// cannot be read within its memory budget, or on whose reading an earlier
// run ended, is set aside (renamed, not deleted) and the snapshot used: the
// gateway never fails twice on the same file.
class RdapDirectory {
public:
    RdapDirectory(RdapDirectorySettings settings, RdapLimits limits, RdapTestRoutes routes);
    ~RdapDirectory();
    RdapDirectory(const RdapDirectory&) = delete;
    RdapDirectory& operator=(const RdapDirectory&) = delete;

    // The base URL for `domain`, starting a refresh when one is due.
    std::optional<std::string> serviceFor(std::string_view domain);

    // The file IANA's list is kept in, and where a list that could not be read is set aside.
    static constexpr const char* listFile = "rdap-dns.json";
    static constexpr const char* setAsideFile = "rdap-dns.json.set-aside";

private:
    void load();
    std::shared_ptr<const RdapBootstrap> cachedList();
    void setAside(const std::string& reason);
    void refresh();

    RdapDirectorySettings settings_;
    RdapLimits limits_;
    RdapTestRoutes routes_;
    std::mutex mutex_;
    std::optional<CacheDirectory> cache_;
    std::shared_ptr<const RdapBootstrap> current_;
    std::chrono::system_clock::time_point lastRefresh_; // or the last attempt
    bool cachedListRead_ = false; // the cache's list was the user's own and read
    bool refreshing_ = false;
    std::thread loader_;
    std::thread refresher_;
};

// The gateway's cache directory: the service manager's (CacheDirectory=),
// else $XDG_CACHE_HOME/setezor, else ~/.cache/setezor; empty when none.
std::filesystem::path gatewayCacheDirectory();

} // namespace setezor::gateway
