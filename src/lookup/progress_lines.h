// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace setezor {

// The progress a check of several zones sends ahead of its page, one line
// per zone answered: "<!-- Ответили 12 из 33 зон… -->". Anything else ends
// them: another service's page shows nothing of itself here.
class ProgressLines {
public:
    // The newest progress complete in `body` (all of the body so far),
    // "Ответили 12 из 33 зон…", when there is one since the last call.
    std::optional<std::string> newest(std::string_view body);

private:
    std::size_t read_ = 0;
    bool ended_ = false;
};

} // namespace setezor
