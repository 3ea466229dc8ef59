// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace setezor {

// The per-user directory that holds the request and result files:
// $XDG_RUNTIME_DIR/setezor when that is set, else /tmp/setezor-<uid>.
std::filesystem::path defaultScratchDir();

// The directory the request and result files go into: the usual one when it
// is a directory of the user's own that nobody else may enter (made so when
// missing), else a private one of its own made beside it, or in the user's
// cache directory. Nobody can keep a user from looking up by taking the
// usual name first.
class ScratchDir {
public:
    explicit ScratchDir(std::filesystem::path usual)
        : usual_(std::move(usual))
        , chosen_(usual_)
    {
    }

    // The directory to use now, checked (and made when missing); throws
    // when no private directory can be made anywhere.
    const std::filesystem::path& prepare();
    // The directory last prepared; the usual one before the first lookup.
    const std::filesystem::path& path() const { return chosen_; }

private:
    std::filesystem::path usual_;
    std::filesystem::path chosen_;
};

// The message of a failed file operation, by the meaning of its errno.
std::string ioErrorMessage(int error);

// Writes the request file; any failure throws with ioErrorMessage's text.
void writeRequestFile(const std::filesystem::path& file, std::string_view content);

// Writes the result file, every byte of `content` and nothing more; throws
// "Cannot create file <name>" or "Stream write error".
void writeResultFile(const std::filesystem::path& file, std::string_view content);

} // namespace setezor
