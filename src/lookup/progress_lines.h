// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace setezor {

// The progress a check of several zones sends ahead of its page, one line
// per zone answered: "<!-- Проверено зон: 12 из 33… -->". Anything else ends
// them: another service's page shows nothing of itself here. Read as the
// body arrives, piece by piece: each byte is looked at once.
class ProgressLines {
public:
    // The newest progress complete once `arrived` (the body's next bytes)
    // is read, "Проверено зон: 12 из 33…", when there is one since the last call.
    std::optional<std::string> read(std::string_view arrived);

private:
    std::string line_; // the line begun and not yet ended
    bool ended_ = false;
};

} // namespace setezor
