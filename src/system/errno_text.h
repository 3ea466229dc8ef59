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

} // namespace setezor
