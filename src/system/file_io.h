// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace setezor {

// Writes every byte, retrying interrupted and partial writes. Returns 0, or
// the errno of the write that failed.
int writeAll(int fd, std::string_view bytes);

// Appends to `content` what `fd` gives until its end, at most `limit` bytes,
// retrying interrupted reads. Returns 0, or the errno of the read that failed.
int readAll(int fd, std::string& content, std::size_t limit = std::numeric_limits<std::size_t>::max());

enum class WriteStep { Open, Write, Close };
struct WriteFailure {
    WriteStep step;
    int error;
};

// Replaces the whole content of `file` (created with mode 0600 when new).
// Never written through a symbolic link planted in its place, nor into a
// pipe or a device: only a regular file is written.
std::optional<WriteFailure> replaceFileContent(const std::filesystem::path& file, std::string_view content);

// Replaces the whole content of `file` (created with mode 0600 when new)
// only where that is safe for a file in a directory others may share: a
// regular file of this user's own that others may not write, reached
// without following a link or waiting on a pipe. Returns whether it was
// written; where it cannot be, nothing is.
bool replaceOwnFileContent(const std::filesystem::path& file, std::string_view content);

} // namespace setezor
