// SPDX-License-Identifier: GPL-3.0-or-later
#include "private_directory.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace setezor {

DirectoryCheck preparePrivateDirectory(const std::filesystem::path& dir, mode_t forbidden)
{
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return {DirectoryFault::CannotCreate, errno};
    struct stat info {};
    if (lstat(dir.c_str(), &info) != 0)
        return {DirectoryFault::CannotExamine, errno};
    if (!S_ISDIR(info.st_mode))
        return {DirectoryFault::NotADirectory};
    if (info.st_uid != getuid())
        return {DirectoryFault::NotOwned, 0, info.st_uid};
    if ((info.st_mode & forbidden) != 0)
        return {DirectoryFault::OpenToOthers};
    return {};
}

} // namespace setezor
