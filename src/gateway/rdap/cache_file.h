// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "system/unique_fd.h"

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

struct CachedText {
    std::string text;
    std::chrono::system_clock::time_point modified;
};

// The directory the gateway keeps files in between runs, opened once and
// checked as opened: every file is reached through that descriptor, so a
// directory swapped for a link after the check leads nowhere.
class CacheDirectory {
public:
    // Makes the directory (mode 0700) when missing, and throws CacheRefusal
    // unless it is a directory itself, not a link, owned by this user, that
    // neither group nor others may write: only then is what it holds the
    // user's own.
    explicit CacheDirectory(std::filesystem::path dir);

    // The file's text; nothing when there is no such file. Throws
    // CacheRefusal unless it is a regular file (no link is followed, and a
    // pipe does not block), the user's own, that neither group nor others
    // may write, and at most `maxBytes` long.
    std::optional<CachedText> read(const std::string& name, std::size_t maxBytes) const;

    // Replaces the file whole or not at all: `text` goes into a fresh file
    // made beside it, which is then renamed over it. Throws CacheRefusal.
    void replace(const std::string& name, std::string_view text) const;

    // Marks the file as of now, without following a link; nothing when it is gone.
    void touch(const std::string& name) const;

    // Whether the directory holds an entry of that name, of any kind.
    bool holds(const std::string& name) const;
    // An empty file of the user's own, made anew; throws CacheRefusal.
    void mark(const std::string& name) const;
    // Removes the entry, a link itself rather than what it points to; nothing when it is gone.
    void remove(const std::string& name) const;
    // Renames `name` to `to`, over whatever had that name; throws CacheRefusal.
    void rename(const std::string& name, const std::string& to) const;

    std::filesystem::path pathOf(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
    UniqueFd fd_;
};

} // namespace setezor::gateway
