// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

namespace setezor::bench {

// Answers shaped like what the services send, of about `size` bytes.
// Typical: an HTML page with one preformatted block in the middle.
std::string typicalAnswer(std::size_t size);
// The worst case for the block search: "<" and "<pre" near-misses throughout.
std::string nearMissAnswer(std::size_t size);
// An HTML page without any block.
std::string blocklessAnswer(std::size_t size);

} // namespace setezor::bench
