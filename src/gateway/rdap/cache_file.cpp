// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/rdap/cache_file.h"

#include "system/errno_text.h"
#include "system/file_io.h"
#include "system/private_directory.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace setezor::gateway {

namespace {

UniqueFd checkedDirectory(const std::filesystem::path& dir)
{
    std::error_code ignored; // a missing parent shows as the directory's own failure below
    std::filesystem::create_directories(dir.parent_path(), ignored);
    DirectoryCheck check = preparePrivateDirectory(dir, 022);
    const std::string name = "каталог " + dir.string();
    switch (check.fault) {
    case DirectoryFault::None: return std::move(check.directory);
    case DirectoryFault::CannotCreate: throw CacheRefusal(name + " не создан: " + errnoText(check.error));
    case DirectoryFault::CannotExamine: throw CacheRefusal(name + " недоступен: " + errnoText(check.error));
    case DirectoryFault::NotADirectory: throw CacheRefusal(name + " не каталог, а файл или символическая ссылка");
    case DirectoryFault::NotOwned:
        throw CacheRefusal(name + " принадлежит другому пользователю (uid " + std::to_string(check.owner) + ")");
    case DirectoryFault::OpenToOthers: throw CacheRefusal(name + " открыт на запись группе или всем");
    }
    throw CacheRefusal(name + " не проверен");
}

// A name for a fresh file beside `name` that nobody could have guessed.
std::string freshNameFor(const std::string& name)
{
    static thread_local std::mt19937_64 random{std::random_device{}()};
    return name + "." + std::to_string(random());
}

} // namespace

CacheDirectory::CacheDirectory(std::filesystem::path dir)
    : path_(std::move(dir))
    , fd_(checkedDirectory(path_))
{
}

std::optional<CachedText> CacheDirectory::read(const std::string& name, std::size_t maxBytes) const
{
    const std::string shown = "файл " + pathOf(name).string();
    const UniqueFd fd(openat(fd_.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid() && errno == ENOENT)
        return std::nullopt;
    if (!fd.valid() && errno == ELOOP)
        throw CacheRefusal(shown + " — символическая ссылка");
    if (!fd.valid())
        throw CacheRefusal(shown + " не открыт: " + errnoText(errno));
    struct stat info {};
    if (fstat(fd.get(), &info) != 0)
        throw CacheRefusal(shown + " недоступен: " + errnoText(errno));
    if (!S_ISREG(info.st_mode))
        throw CacheRefusal(shown + " не обычный файл");
    if (info.st_uid != getuid())
        throw CacheRefusal(shown + " принадлежит другому пользователю (uid " + std::to_string(info.st_uid) + ")");
    if ((info.st_mode & 022) != 0)
        throw CacheRefusal(shown + " открыт на запись группе или всем");
    if (static_cast<std::size_t>(info.st_size) > maxBytes)
        throw CacheRefusal(shown + " больше " + std::to_string(maxBytes / 1024) + " КБ");
    CachedText cached{{}, std::chrono::system_clock::time_point(std::chrono::seconds(info.st_mtim.tv_sec))};
    if (const int error = readAll(fd.get(), cached.text, maxBytes))
        throw CacheRefusal(shown + " не прочитан: " + errnoText(error));
    return cached;
}

void CacheDirectory::replace(const std::string& name, std::string_view text) const
{
    const std::string fresh = freshNameFor(name);
    const UniqueFd fd(openat(fd_.get(), fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.valid())
        throw CacheRefusal("файл " + pathOf(name).string() + " не создан: " + errnoText(errno));
    const auto fail = [&](const std::string& step, int error) {
        unlinkat(fd_.get(), fresh.c_str(), 0);
        return CacheRefusal("файл " + pathOf(fresh).string() + " не " + step + ": " + errnoText(error));
    };
    if (const int error = writeAll(fd.get(), text))
        throw fail("записан", error);
    if (fsync(fd.get()) != 0)
        throw fail("записан", errno);
    if (renameat(fd_.get(), fresh.c_str(), fd_.get(), name.c_str()) != 0)
        throw fail("переименован", errno);
}

void CacheDirectory::touch(const std::string& name) const
{
    // Only when there is a file: the next run then waits a day from this attempt.
    utimensat(fd_.get(), name.c_str(), nullptr, AT_SYMLINK_NOFOLLOW);
}

bool CacheDirectory::holds(const std::string& name) const
{
    struct stat info {};
    return fstatat(fd_.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

void CacheDirectory::mark(const std::string& name) const
{
    const UniqueFd fd(openat(fd_.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.valid())
        throw CacheRefusal("файл " + pathOf(name).string() + " не создан: " + errnoText(errno));
}

void CacheDirectory::remove(const std::string& name) const
{
    unlinkat(fd_.get(), name.c_str(), 0);
}

void CacheDirectory::rename(const std::string& name, const std::string& to) const
{
    if (renameat(fd_.get(), name.c_str(), fd_.get(), to.c_str()) != 0)
        throw CacheRefusal("файл " + pathOf(name).string() + " не переименован: " + errnoText(errno));
}

} // namespace setezor::gateway
