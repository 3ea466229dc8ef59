// SPDX-License-Identifier: GPL-3.0-or-later
#include "scratch_files.h"

#include "system/file_io.h"
#include "system/private_directory.h"
#include "system/user_cache_directory.h"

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

namespace {

bool isPrivate(const std::filesystem::path& dir)
{
    return preparePrivateDirectory(dir, 077).fault == DirectoryFault::None;
}

// A fresh directory in `parent`, made with mode 0700 under a name nobody
// can guess; empty, with errno set, when it cannot be made.
std::filesystem::path freshDirectory(const std::filesystem::path& parent, const std::string& name)
{
    std::string fresh = (parent / (name + "-XXXXXX")).string();
    return mkdtemp(fresh.data()) ? std::filesystem::path(fresh) : std::filesystem::path();
}

} // namespace

const std::filesystem::path& ScratchDir::prepare()
{
    if (chosen_ != usual_ && isPrivate(chosen_))
        return chosen_;
    if (isPrivate(usual_))
        return chosen_ = usual_;
    // The usual name is taken, or cannot be made: one of its own beside it,
    // else in the user's cache directory.
    const std::string name = usual_.filename().string();
    if (auto beside = freshDirectory(usual_.parent_path(), name); !beside.empty())
        return chosen_ = std::move(beside);
    int error = errno;
    if (const std::filesystem::path cache = userCacheDirectory(); !cache.empty()) {
        std::error_code ignored; // a cache that cannot be made fails below
        std::filesystem::create_directories(cache, ignored);
        if (auto cached = freshDirectory(cache, name); !cached.empty())
            return chosen_ = std::move(cached);
        error = errno;
    }
    throw std::runtime_error("Cannot create the scratch directory " + usual_.string() + ": " + ioErrorMessage(error));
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
