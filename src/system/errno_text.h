// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace setezor {

// The system's words for an errno value ("Connection reset by peer"), the
// same whatever the locale; nothing for a number it has no words for.
std::optional<std::string> errnoWords(int error);

// The words, or "error N" for a number without any.
std::string errnoText(int error);

// A network failure in a site owner's words, with its name for whoever
// looks it up: "соединение отклонено (ECONNREFUSED)"; the system's words
// where there are no Russian ones.
std::string russianErrnoText(int error);

} // namespace setezor
