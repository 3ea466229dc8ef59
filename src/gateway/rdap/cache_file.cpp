// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/rdap/cache_file.h"

#include "system/file_io.h"
#include "system/private_directory.h"
#include "system/unique_fd.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace setezor::gateway {

namespace {

std::string reasonOf(int error)
{
    return std::strerror(error);
}

} // namespace

void prepareCacheDirectory(const std::filesystem::path& dir)
{
    std::error_code ignored; // a missing parent shows as the directory's own failure below
    std::filesystem::create_directories(dir.parent_path(), ignored);
    const DirectoryCheck check = preparePrivateDirectory(dir, 022);
    const std::string name = "каталог " + dir.string();
    switch (check.fault) {
    case DirectoryFault::None: return;
    case DirectoryFault::CannotCreate: throw CacheRefusal(name + " не создан: " + reasonOf(check.error));
    case DirectoryFault::CannotExamine: throw CacheRefusal(name + " недоступен: " + reasonOf(check.error));
    case DirectoryFault::NotADirectory: throw CacheRefusal(name + " не каталог, а файл или символическая ссылка");
    case DirectoryFault::NotOwned:
        throw CacheRefusal(name + " принадлежит другому пользователю (uid " + std::to_string(check.owner) + ")");
    case DirectoryFault::OpenToOthers: throw CacheRefusal(name + " открыт на запись группе или всем");
    }
}

std::optional<CachedText> readCacheFile(const std::filesystem::path& file, std::size_t maxBytes)
{
    const std::string name = "файл " + file.string();
    const UniqueFd fd(open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid() && errno == ENOENT)
        return std::nullopt;
    if (!fd.valid() && errno == ELOOP)
        throw CacheRefusal(name + " — символическая ссылка");
    if (!fd.valid())
        throw CacheRefusal(name + " не открыт: " + reasonOf(errno));
    struct stat info {};
    if (fstat(fd.get(), &info) != 0)
        throw CacheRefusal(name + " недоступен: " + reasonOf(errno));
    if (!S_ISREG(info.st_mode))
        throw CacheRefusal(name + " не обычный файл");
    if (info.st_uid != getuid())
        throw CacheRefusal(name + " принадлежит другому пользователю (uid " + std::to_string(info.st_uid) + ")");
    if ((info.st_mode & 022) != 0)
        throw CacheRefusal(name + " открыт на запись группе или всем");
    if (static_cast<std::size_t>(info.st_size) > maxBytes)
        throw CacheRefusal(name + " больше " + std::to_string(maxBytes / 1024) + " КБ");
    CachedText cached{{}, std::chrono::system_clock::time_point(std::chrono::seconds(info.st_mtim.tv_sec))};
    if (const int error = readAll(fd.get(), cached.text, maxBytes))
        throw CacheRefusal(name + " не прочитан: " + reasonOf(error));
    return cached;
}

void replaceCacheFile(const std::filesystem::path& file, std::string_view text)
{
    std::string fresh = file.string() + ".XXXXXX";
    const UniqueFd fd(mkostemp(fresh.data(), O_CLOEXEC));
    if (!fd.valid())
        throw CacheRefusal("файл " + file.string() + " не создан: " + reasonOf(errno));
    const auto fail = [&](const std::string& step, int error) {
        unlink(fresh.c_str());
        return CacheRefusal("файл " + fresh + " не " + step + ": " + reasonOf(error));
    };
    if (const int error = writeAll(fd.get(), text))
        throw fail("записан", error);
    if (fsync(fd.get()) != 0)
        throw fail("записан", errno);
    if (rename(fresh.c_str(), file.c_str()) != 0)
        throw fail("переименован", errno);
}

void touchCacheFile(const std::filesystem::path& file)
{
    // Only when there is a file: the next run then waits a day from this attempt.
    utimensat(AT_FDCWD, file.c_str(), nullptr, AT_SYMLINK_NOFOLLOW);
}

} // namespace setezor::gateway
