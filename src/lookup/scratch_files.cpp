// SPDX-License-Identifier: GPL-3.0-or-later
#include "scratch_files.h"

#include "system/file_io.h"
#include "system/private_directory.h"

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

namespace setezor {

std::filesystem::path defaultScratchDir()
{
    if (const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR"); runtimeDir && *runtimeDir)
        return std::filesystem::path(runtimeDir) / "setezor";
    return "/tmp/setezor-" + std::to_string(getuid());
}

void preparePrivateDir(const std::filesystem::path& dir)
{
    const DirectoryCheck check = preparePrivateDirectory(dir, 077);
    switch (check.fault) {
    case DirectoryFault::None:
        return;
    case DirectoryFault::CannotCreate:
        throw std::runtime_error("Cannot create the scratch directory " + dir.string() + ": " + ioErrorMessage(check.error));
    case DirectoryFault::CannotExamine:
        throw std::runtime_error("Cannot use the scratch directory " + dir.string() + ": " + ioErrorMessage(check.error));
    default:
        throw std::runtime_error("The scratch directory " + dir.string()
                                 + " must be a directory of your own that only you can use");
    }
}

std::string ioErrorMessage(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return "File not found";
    case ENAMETOOLONG:
    case EINVAL:
        return "Invalid filename";
    case EMFILE:
    case ENFILE:
        return "Too many open files";
    case EACCES:
    case EPERM:
    case EROFS:
    case ELOOP:
    case EISDIR:
    case ENXIO: // a pipe with nobody reading it
        return "File access denied";
    case ENOSPC:
    case EDQUOT:
        return "Disk full";
    default:
        return "I/O error " + std::to_string(error);
    }
}

void writeRequestFile(const std::filesystem::path& file, std::string_view content)
{
    if (const auto failure = replaceFileContent(file, content))
        throw std::runtime_error(ioErrorMessage(failure->error));
}

void writeResultFile(const std::filesystem::path& file, std::string_view content)
{
    const auto failure = replaceFileContent(file, content);
    if (!failure)
        return;
    if (failure->step == WriteStep::Open)
        throw std::runtime_error("Cannot create file " + file.string());
    throw std::runtime_error("Stream write error");
}

} // namespace setezor
