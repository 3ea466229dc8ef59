// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace setezor::gateway {

// A file the gateway keeps between runs cannot be used; the message is Russian.
class CacheRefusal : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Makes the cache directory (mode 0700) when missing, and throws CacheRefusal
// unless it is a directory itself, not a link, owned by this user, that
// neither group nor others may write: only then is what it holds the
// user's own.
void prepareCacheDirectory(const std::filesystem::path& dir);

struct CachedText {
    std::string text;
    std::chrono::system_clock::time_point modified;
};

// The file's text; nothing when there is no such file. Throws CacheRefusal
// unless it is a regular file (no link is followed, and a pipe does not
// block), the user's own, that neither group nor others may write, and at
// most `maxBytes` long.
std::optional<CachedText> readCacheFile(const std::filesystem::path& file, std::size_t maxBytes);

// Replaces the file whole or not at all: `text` goes into a fresh file made
// beside it, which is then renamed over it. Throws CacheRefusal.
void replaceCacheFile(const std::filesystem::path& file, std::string_view text);

// Marks the file as of now, without following a link; nothing when it is gone.
void touchCacheFile(const std::filesystem::path& file);

} // namespace setezor::gateway
