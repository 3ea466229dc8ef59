// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/rdap/rdap_directory.h"

#include "gateway/rdap/cache_file.h"
#include "gateway/rdap/number_bootstrap.h"
#include "gateway/rdap/rdap_bootstrap.h"
#include "gateway/rdap/rdap_json.h"
#include "system/user_cache_directory.h"

#include <cstdlib>
#include <iostream>

namespace setezor::gateway {

namespace {

namespace fs = std::filesystem;

// IANA's largest list is about 100 KB; anything far larger is not it.
constexpr std::size_t maxCachedList = 4 * 1024 * 1024;

} // namespace

std::string_view nameOf(BootstrapFile file)
{
    switch (file) {
    case BootstrapFile::Domains: return "dns";
    case BootstrapFile::Ipv4: return "ipv4";
    case BootstrapFile::Ipv6: return "ipv6";
    case BootstrapFile::AsNumbers: return "asn";
    }
    return {};
}

namespace {

NumberKind numberKindOf(BootstrapFile file)
{
    return file == BootstrapFile::Ipv4 ? NumberKind::Ipv4 : file == BootstrapFile::Ipv6 ? NumberKind::Ipv6 : NumberKind::AsNumber;
}

} // namespace

RdapDirectorySettings ianaDirectory(BootstrapFile file)
{
    RdapDirectorySettings settings;
    settings.bootstrapUrl = "https://data.iana.org/rdap/" + std::string(nameOf(file)) + ".json";
    settings.snapshot = file == BootstrapFile::Domains ? shippedRdapBootstrap() : shippedNumberBootstrap(numberKindOf(file));
    return settings;
}

fs::path gatewayCacheDirectory()
{
    if (const char* managed = std::getenv("CACHE_DIRECTORY"); managed && *managed)
        return managed;
    const fs::path userCache = userCacheDirectory();
    return userCache.empty() ? userCache : userCache / "setezor";
}

RdapDirectory::RdapDirectory(BootstrapFile file, RdapDirectorySettings settings, RdapLimits limits, RdapTestRoutes routes)
    : file_(file)
    , listFile_("rdap-" + std::string(nameOf(file)) + ".json")
    , setAsideFile_(listFile_ + ".set-aside")
    // Made before the cached list is read and removed once it is: found at
    // start, it says the last run ended while reading it.
    , readingMark_(listFile_ + ".reading")
    , settings_(std::move(settings))
    , limits_(limits)
    , routes_(std::move(routes))
    // Read while the gateway starts and takes its first request, off the
    // path of the first check, which would otherwise wait for it.
    , loader_([this] {
        const std::lock_guard lock(mutex_);
        if (!current_)
            load();
    })
{
}

std::unique_ptr<const BootstrapList> RdapDirectory::parse(std::string_view json) const
{
    if (file_ == BootstrapFile::Domains)
        return std::make_unique<const RdapBootstrap>(parseRdapBootstrap(json));
    return std::make_unique<const NumberBootstrap>(parseNumberBootstrap(numberKindOf(file_), json));
}

// IANA's list as last fetched, when it still reads and is the user's own;
// else the snapshot.
void RdapDirectory::load()
{
    if (!settings_.cacheDirectory.empty())
        current_ = cachedList();
    if (!current_)
        current_ = parse(settings_.snapshot);
}

std::shared_ptr<const BootstrapList> RdapDirectory::cachedList()
{
    try {
        cache_.emplace(settings_.cacheDirectory);
    } catch (const CacheRefusal& refusal) {
        std::cerr << "setezor-gateway: список служб RDAP не хранится: " << refusal.what() << "; взят встроенный список"
                  << std::endl;
        return nullptr;
    }
    try {
        if (cache_->holds(readingMark_))
            throw RdapFormatError("на его чтении прервалась прошлая работа шлюза");
        const auto cached = cache_->read(listFile_, maxCachedList);
        if (!cached)
            return nullptr;
        // Left behind only by a run that ends while it reads the list.
        cache_->mark(readingMark_);
        std::shared_ptr<const BootstrapList> list = parse(cached->text);
        cache_->remove(readingMark_);
        lastRefresh_ = cached->modified;
        cachedListRead_ = true;
        return list;
    } catch (const CacheRefusal& refusal) {
        std::cerr << "setezor-gateway: " << cache_->pathOf(listFile_).string() << " не прочитан (" << refusal.what()
                  << "), взят встроенный список служб RDAP" << std::endl;
    } catch (const RdapFormatError& error) {
        setAside(error.what());
    }
    return nullptr;
}

// Kept for a person to look at; the next refresh fetches a new list.
void RdapDirectory::setAside(const std::string& reason)
{
    try {
        cache_->rename(listFile_, setAsideFile_);
        cache_->remove(readingMark_);
        std::cerr << "setezor-gateway: " << cache_->pathOf(listFile_).string() << " не прочитан (" << reason
                  << ") и отложен как " << setAsideFile_ << "; взят встроенный список служб RDAP" << std::endl;
    } catch (const CacheRefusal& refusal) {
        std::cerr << "setezor-gateway: " << cache_->pathOf(listFile_).string() << " не прочитан (" << reason
                  << ") и не отложен (" << refusal.what() << "); взят встроенный список служб RDAP" << std::endl;
    }
}

RdapDirectory::~RdapDirectory()
{
    loader_.join();
    if (refresher_.joinable())
        refresher_.join();
}

std::optional<std::string> RdapDirectory::serviceFor(std::string_view subject)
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
    return current_->serviceFor(subject);
}

void RdapDirectory::refresh()
{
    std::shared_ptr<const BootstrapList> fetched;
    try {
        const RdapReply reply = fetchRdapHere(settings_.bootstrapUrl, limits_, routes_, Clock::now() + limits_.whole);
        if (reply.status != 200 || !reply.whole)
            throw RdapUnreachable("ответ с кодом " + std::to_string(reply.status)
                                  + (reply.whole ? "" : ", оборванный или слишком длинный"));
        std::shared_ptr<const BootstrapList> bootstrap = parse(reply.body);
        if (bootstrap->empty())
            throw RdapFormatError("в списке нет ни одной службы по https");
        if (cache_)
            cache_->replace(listFile_, reply.body);
        fetched = std::move(bootstrap);
    } catch (const std::exception& error) {
        std::cerr << "setezor-gateway: список служб RDAP с " << settings_.bootstrapUrl
                  << " не обновлён, остаётся прежний: " << error.what() << std::endl;
        // The next run of the gateway tries again a day after this attempt, not at once.
        if (cachedListRead_)
            cache_->touch(listFile_);
    }
    const std::lock_guard lock(mutex_);
    if (fetched)
        current_ = std::move(fetched);
    lastRefresh_ = std::chrono::system_clock::now();
    refreshing_ = false;
}

} // namespace setezor::gateway
