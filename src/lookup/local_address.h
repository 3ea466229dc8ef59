#pragma once

#include <string>

namespace setezor {

// The local host's first IPv4 address as dotted text; "0.0.0.0" when the
// host name does not resolve to one. Blocks briefly.
std::string queryLocalAddress();

} // namespace setezor
