// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace setezor {

// The progress a lookup that keeps the user waiting sends ahead of its
// page, a line each time it changes (forms/progress_line.h). Anything else
// ends them: another service's page shows nothing of itself here. Read as
// the body arrives, piece by piece: each byte is looked at once.
class ProgressLines {
public:
    // What the newest progress line complete once `arrived` (the body's
    // next bytes) is read shows, when there is one since the last call.
    std::optional<std::string> read(std::string_view arrived);

private:
    std::string line_; // the line begun and not yet ended
    bool ended_ = false;
};

} // namespace setezor
