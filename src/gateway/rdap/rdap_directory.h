// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gateway/numbers/number_subject.h"
#include "gateway/rdap/cache_file.h"
#include "gateway/rdap/rdap_client.h"
#include "gateway/rdap/service_list.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace setezor::gateway {

// IANA's four RDAP bootstrap registries (RFC 9224).
enum class BootstrapFile { Domains, Ipv4, Ipv6, AsNumbers };

// The name IANA publishes the list under: "dns", "ipv4", "ipv6", "asn".
std::string_view nameOf(BootstrapFile file);

struct RdapDirectorySettings {
    // Where IANA publishes its list; empty: never refreshed.
    std::string bootstrapUrl;
    // Where IANA's list is kept between runs; empty: not kept.
    std::filesystem::path cacheDirectory;
    std::chrono::hours refreshEvery{24};
    std::string snapshot;
};

// IANA's address of the list and the snapshot shipped with the gateway.
RdapDirectorySettings ianaDirectory(BootstrapFile file);

// Which RDAP service answers for what, for one of IANA's lists: the list as last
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
    RdapDirectory(BootstrapFile file, RdapDirectorySettings settings, RdapLimits limits, RdapTestRoutes routes);
    ~RdapDirectory();
    RdapDirectory(const RdapDirectory&) = delete;
    RdapDirectory& operator=(const RdapDirectory&) = delete;

    // The base URL for `subject` (a domain name, ASCII, lower case; an
    // address or AS number as the registries are asked), starting a refresh
    // when one is due.
    std::optional<std::string> serviceFor(std::string_view subject);

private:
    std::unique_ptr<const BootstrapList> parse(std::string_view json) const;
    void load();
    std::shared_ptr<const BootstrapList> cachedList();
    void setAside(const std::string& reason);
    void refresh();

    BootstrapFile file_;
    // The file the list is kept in ("rdap-dns.json"), where one that could
    // not be read is set aside, and the mark left while it is read.
    std::string listFile_, setAsideFile_, readingMark_;
    RdapDirectorySettings settings_;
    RdapLimits limits_;
    RdapTestRoutes routes_;
    std::mutex mutex_;
    std::optional<CacheDirectory> cache_;
    std::shared_ptr<const BootstrapList> current_;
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
