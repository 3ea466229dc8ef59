/*
 * Answers which RDAP service covers a domain from a list held in memory, and renews that list on a
 * background thread. The first lookup loads it from the cache file or the built-in snapshot; later
 * lookups start a refresh when one is due but still answer from the list at hand. mutex_ covers
 * the list, the refresh time, the refreshing_ flag and the starting of the thread. The fetch
 * itself runs without the lock, so lookups don't wait for the network.
 */
#include "rdap_directory.h"

#include "rdap_json.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <sys/stat.h>

namespace setezor::gateway {

namespace {

namespace fs = std::filesystem;

std::optional<std::string> fileText(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return std::move(text).str();
}

// Written whole or not at all: into a new file, then renamed over the old.
void replaceFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    // Applied on each write, also to a directory that already existed: its mode becomes
    // owner-only.
    fs::permissions(path.parent_path(), fs::perms::owner_all, fs::perm_options::replace);
    // The partial file sits beside the target, so the rename stays within one filesystem and
    // replaces the old file in one step.
    const fs::path partial = path.string() + ".partial";
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file << text;
        // Short writes may stay in the buffer, so errors can show up only at the flush. The
        // enclosing block closes the file before it is renamed.
        if (!file.flush())
            throw std::runtime_error("не записан файл " + partial.string());
    }
    fs::rename(partial, path);
}

std::chrono::system_clock::time_point modificationTime(const fs::path& path)
{
    struct stat status {};
    // A failed stat gives the epoch, which makes the list look long out of date.
    if (stat(path.c_str(), &status) != 0)
        return {};
    return std::chrono::system_clock::time_point(std::chrono::seconds(status.st_mtim.tv_sec));
}

} // namespace

fs::path gatewayCacheDirectory()
{
    if (const char* managed = std::getenv("CACHE_DIRECTORY"); managed && *managed)
        return managed;
    // A relative path in XDG_CACHE_HOME or HOME is ignored, since it would depend on the working
    // directory.
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache == '/')
        return fs::path(cache) / "setezor";
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return fs::path(home) / ".cache" / "setezor";
    // An empty path turns the cache off: load() and refresh() then skip the file.
    return {};
}

RdapDirectory::RdapDirectory(RdapDirectorySettings settings, RdapLimits limits, RdapTestRoutes routes)
    : settings_(std::move(settings))
    , limits_(limits)
    , routes_(std::move(routes))
{
}

// IANA's list as last fetched, when it still reads; else the snapshot. Read
// on the first domain check, not at start: socket activation starts the
// gateway on a lookup, which may be an IP lookup.
void RdapDirectory::load()
{
    if (!settings_.cacheDirectory.empty()) {
        if (const auto cached = fileText(cacheFile())) {
            try {
                // When parsing throws, current_ is still null, so the snapshot below is taken and
                // lastRefresh_ keeps its earlier value.
                current_ = std::make_shared<RdapBootstrap>(parseRdapBootstrap(*cached));
                lastRefresh_ = modificationTime(cacheFile());
            } catch (const RdapFormatError& error) {
                std::cerr << "setezor-gateway: " << cacheFile().string() << " не прочитан (" << error.what()
                          << "), взят встроенный список служб RDAP" << std::endl;
            }
        }
    }
    // The snapshot must parse: an RdapFormatError from it is not caught here and reaches the
    // caller of serviceFor().
    if (!current_)
        current_ = std::make_shared<RdapBootstrap>(parseRdapBootstrap(settings_.snapshot));
}

RdapDirectory::~RdapDirectory()
{
    // The thread uses this object, and destroying a joinable std::thread ends the program. The
    // lock must not be held here, because refresh() takes it before it finishes.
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
        // Assigning over a joinable thread would end the program. Joining under the lock cannot
        // deadlock: refreshing_ is false only after the earlier run's last locked section.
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
        // A list that parses but has no usable service must not displace one that works.
        if (bootstrap->services.empty())
            throw RdapFormatError("в списке нет ни одной службы по https");
        // Written before the list is handed over, so if the write throws, the list in memory stays
        // the old one too.
        if (!settings_.cacheDirectory.empty())
            replaceFile(cacheFile(), reply.body);
        fetched = std::move(bootstrap);
    } catch (const std::exception& error) {
        std::cerr << "setezor-gateway: список служб RDAP с " << settings_.bootstrapUrl
                  << " не обновлён, остаётся прежний: " << error.what() << std::endl;
        // The next run of the gateway tries again a day after this attempt, not at once.
        std::error_code ignored;
        // load() takes the file's modification time as the last refresh. The error_code overload
        // matters because the file may not exist, and an exception leaving this thread would end
        // the program.
        if (!settings_.cacheDirectory.empty())
            fs::last_write_time(cacheFile(), fs::file_time_type::clock::now(), ignored);
    }
    const std::lock_guard lock(mutex_);
    if (fetched)
        current_ = std::move(fetched);
    // Set after a failure as well, so the next attempt waits a full refreshEvery instead of coming
    // with the next lookup.
    lastRefresh_ = std::chrono::system_clock::now();
    refreshing_ = false;
}

} // namespace setezor::gateway
