// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Registries' real answers kept as fixtures, each folder with its SOURCES.md;
// a test target names the folders it reads.

#include "support/temp_dir.h"

#include <string>

namespace setezor::testing {

#ifdef ADDRESS_ANSWERS_DIR
// An answer about an address or an AS number (gateway/address_answers/).
inline std::string addressAnswer(const std::string& file)
{
    return readFile(std::string(ADDRESS_ANSWERS_DIR) + "/" + file);
}
#endif

#ifdef REGISTRY_ANSWERS_DIR
// An answer about a domain name (gateway/registry_answers/).
inline std::string registryAnswer(const std::string& file)
{
    return readFile(std::string(REGISTRY_ANSWERS_DIR) + "/" + file);
}
#endif

} // namespace setezor::testing
