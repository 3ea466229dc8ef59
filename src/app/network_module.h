// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lookup/form_post.h"

#include <QString>

#include <memory>

namespace setezor {

// The window's network code (Qt Network, and the Kerberos and proxy
// libraries that come with it) is a module of its own, setezor-net.so,
// loaded on the first lookup: the first paint does not need it, and a
// start-up without it is lighter by 1.7 MiB. It lies beside the program in a
// build tree, and where it is installed relative to the program otherwise.
// Throws std::runtime_error, in Russian, when it is not there or does not load.
std::unique_ptr<FormPost> loadFormPost(const QString& programDir);

} // namespace setezor
