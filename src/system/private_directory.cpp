// SPDX-License-Identifier: GPL-3.0-or-later
#include "private_directory.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace setezor {

namespace {

DirectoryCheck faulty(DirectoryFault fault, int error = 0, uid_t owner = 0)
{
    DirectoryCheck check;
    check.fault = fault;
    check.error = error;
    check.owner = owner;
    return check;
}

} // namespace

DirectoryCheck preparePrivateDirectory(const std::filesystem::path& dir, mode_t forbidden)
{
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return faulty(DirectoryFault::CannotCreate, errno);
    // A path descriptor: no read permission needed to examine it.
    UniqueFd directory(open(dir.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!directory.valid() && (errno == ELOOP || errno == ENOTDIR))
        return faulty(DirectoryFault::NotADirectory);
    if (!directory.valid())
        return faulty(DirectoryFault::CannotExamine, errno);
    struct stat info {};
    if (fstat(directory.get(), &info) != 0)
        return faulty(DirectoryFault::CannotExamine, errno);
    if (info.st_uid != getuid())
        return faulty(DirectoryFault::NotOwned, 0, info.st_uid);
    if ((info.st_mode & forbidden) != 0)
        return faulty(DirectoryFault::OpenToOthers);
    DirectoryCheck check;
    check.directory = std::move(directory);
    return check;
}

} // namespace setezor
