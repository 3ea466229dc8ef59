// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>

namespace setezor {

// The user's cache directory (XDG): $XDG_CACHE_HOME when it is an absolute
// path, else ~/.cache; empty when neither is known.
std::filesystem::path userCacheDirectory();

} // namespace setezor
