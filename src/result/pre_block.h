// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace setezor {

// From the first "<pre>" (any letter case) to the end of the last "</pre>"
// that begins at or after its end, tags included; empty when there is none.
// One forward and one backward scan: linear in the size of the text.
std::string_view extractPreBlock(std::string_view text);

} // namespace setezor
