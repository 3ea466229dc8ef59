// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_io.h"

#include "system/unique_fd.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace setezor {

int writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

int readAll(int fd, std::string& content, std::size_t limit)
{
    char buffer[65536];
    for (std::size_t got = 0; got < limit;) {
        const ssize_t n = read(fd, buffer, std::min(sizeof buffer, limit - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            break;
        content.append(buffer, static_cast<std::size_t>(n));
        got += static_cast<std::size_t>(n);
    }
    return 0;
}

std::optional<WriteFailure> replaceFileContent(const std::filesystem::path& file, std::string_view content)
{
    // A planted link is not followed and a planted pipe does not block;
    // only a regular file is written.
    UniqueFd fd(open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600));
    if (!fd.valid())
        return WriteFailure{WriteStep::Open, errno};
    struct stat info {};
    if (fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return WriteFailure{WriteStep::Open, EACCES};
    if (const int error = writeAll(fd.get(), content))
        return WriteFailure{WriteStep::Write, error};
    if (close(fd.release()) != 0)
        return WriteFailure{WriteStep::Close, errno};
    return std::nullopt;
}

bool replaceOwnFileContent(const std::filesystem::path& file, std::string_view content)
{
    // Not truncated on opening: a file of someone else's is left as it was.
    UniqueFd fd(open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600));
    struct stat info {};
    if (!fd.valid() || fstat(fd.get(), &info) != 0)
        return false;
    if (!S_ISREG(info.st_mode) || info.st_uid != getuid() || (info.st_mode & S_IWOTH) != 0)
        return false;
    return ftruncate(fd.get(), 0) == 0 && writeAll(fd.get(), content) == 0 && close(fd.release()) == 0;
}

} // namespace setezor
