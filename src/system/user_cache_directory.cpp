// SPDX-License-Identifier: GPL-3.0-or-later
#include "user_cache_directory.h"

#include <cstdlib>

namespace setezor {

std::filesystem::path userCacheDirectory()
{
    // XDG: a relative path is ignored.
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache == '/')
        return cache;
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return std::filesystem::path(home) / ".cache";
    return {};
}

} // namespace setezor
