// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace setezor {

// The per-user directory that holds the request and result files:
// $XDG_RUNTIME_DIR/setezor when that is set, else /tmp/setezor-<uid>.
std::filesystem::path defaultScratchDir();

// Creates `dir` with mode 0700 when missing and checks that it is a real
// directory owned by this user that nobody else may enter; throws otherwise.
void preparePrivateDir(const std::filesystem::path& dir);

// The message of a failed file operation, by the meaning of its errno.
std::string ioErrorMessage(int error);

// Writes the request file; any failure throws with ioErrorMessage's text.
void writeRequestFile(const std::filesystem::path& file, std::string_view content);

// Writes the result file, every byte of `content` and nothing more; throws
// "Cannot create file <name>" or "Stream write error".
void writeResultFile(const std::filesystem::path& file, std::string_view content);

} // namespace setezor
