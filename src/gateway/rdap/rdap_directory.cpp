// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/rdap/rdap_directory.h"

#include "gateway/rdap/cache_file.h"
#include "gateway/rdap/rdap_json.h"

#include <cstdlib>
#include <iostream>

namespace setezor::gateway {

namespace {

namespace fs = std::filesystem;

// IANA's list is about 100 KB; anything far larger is not it.
constexpr std::size_t maxCachedList = 4 * 1024 * 1024;

} // namespace

fs::path gatewayCacheDirectory()
{
    if (const char* managed = std::getenv("CACHE_DIRECTORY"); managed && *managed)
        return managed;
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache == '/')
        return fs::path(cache) / "setezor";
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return fs::path(home) / ".cache" / "setezor";
    return {};
}

RdapDirectory::RdapDirectory(RdapDirectorySettings settings, RdapLimits limits, RdapTestRoutes routes)
    : settings_(std::move(settings))
    , limits_(limits)
    , routes_(std::move(routes))
{
}

// IANA's list as last fetched, when it still reads and is the user's own;
// else the snapshot. Read on the first domain check, not at start: socket
// activation starts the gateway on a lookup, which may be an IP lookup.
void RdapDirectory::load()
{
    if (!settings_.cacheDirectory.empty())
        loadCache();
    if (!current_)
        current_ = std::make_shared<RdapBootstrap>(parseRdapBootstrap(settings_.snapshot));
}

void RdapDirectory::loadCache()
{
    try {
        prepareCacheDirectory(settings_.cacheDirectory);
    } catch (const CacheRefusal& refusal) {
        std::cerr << "setezor-gateway: список служб RDAP не хранится: " << refusal.what()
                  << "; взят встроенный список" << std::endl;
        settings_.cacheDirectory.clear();
        return;
    }
    try {
        if (const auto cached = readCacheFile(cacheFile(), maxCachedList)) {
            current_ = std::make_shared<RdapBootstrap>(parseRdapBootstrap(cached->text));
            lastRefresh_ = cached->modified;
            cachedListRead_ = true;
        }
    } catch (const std::runtime_error& error) { // CacheRefusal or RdapFormatError
        std::cerr << "setezor-gateway: " << cacheFile().string() << " не прочитан (" << error.what()
                  << "), взят встроенный список служб RDAP" << std::endl;
    }
}

RdapDirectory::~RdapDirectory()
{
    if (refresher_.joinable())
        refresher_.join();
}

fs::path RdapDirectory::cacheFile() const
{
    return settings_.cacheDirectory / "rdap-dns.json";
}

std::optional<std::string> RdapDirectory::serviceFor(std::string_view domain)
{
    const std::lock_guard lock(mutex_);
    if (!current_)
        load();
    if (!settings_.bootstrapUrl.empty() && !refreshing_ && std::chrono::system_clock::now() - lastRefresh_ >= settings_.refreshEvery) {
        refreshing_ = true;
        if (refresher_.joinable())
            refresher_.join();
        refresher_ = std::thread([this] { refresh(); });
    }
    return current_->serviceFor(domain);
}

void RdapDirectory::refresh()
{
    std::shared_ptr<const RdapBootstrap> fetched;
    try {
        const RdapReply reply = fetchRdap(settings_.bootstrapUrl, limits_, routes_, Clock::now() + limits_.whole);
        if (reply.status != 200 || !reply.whole)
            throw RdapUnreachable("ответ с кодом " + std::to_string(reply.status)
                                  + (reply.whole ? "" : ", оборванный или слишком длинный"));
        auto bootstrap = std::make_shared<RdapBootstrap>(parseRdapBootstrap(reply.body));
        if (bootstrap->services.empty())
            throw RdapFormatError("в списке нет ни одной службы по https");
        if (!settings_.cacheDirectory.empty())
            replaceCacheFile(cacheFile(), reply.body);
        fetched = std::move(bootstrap);
    } catch (const std::exception& error) {
        std::cerr << "setezor-gateway: список служб RDAP с " << settings_.bootstrapUrl
                  << " не обновлён, остаётся прежний: " << error.what() << std::endl;
        // The next run of the gateway tries again a day after this attempt, not at once.
        if (cachedListRead_)
            touchCacheFile(cacheFile());
    }
    const std::lock_guard lock(mutex_);
    if (fetched)
        current_ = std::move(fetched);
    lastRefresh_ = std::chrono::system_clock::now();
    refreshing_ = false;
}

} // namespace setezor::gateway
