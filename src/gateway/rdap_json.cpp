// SPDX-License-Identifier: GPL-3.0-or-later
#include "rdap_json.h"

#include <string>

namespace setezor::gateway {

void JsonBoundsGuard::openContainer(bool array)
{
    // The new container is counted as an item of its parent, so this must come before the push.
    countItem();
    // With the default depth of 32, the 32nd nested container opens and the 33rd throws.
    if (open_.size() == bounds_.depth)
        throw RdapFormatError("JSON вложен глубже " + std::to_string(bounds_.depth) + " уровней");
    open_.push_back({array, 0});
}

void JsonBoundsGuard::countItem()
{
    // Only arrays are limited, not object members; by default item 10,000 passes and item 10,001
    // throws.
    if (!open_.empty() && open_.back().array && ++open_.back().items > bounds_.arrayItems)
        throw RdapFormatError("в JSON массив длиннее " + std::to_string(bounds_.arrayItems) + " элементов");
}

RdapFormatError jsonSyntaxError(const nlohmann::json::exception& error, std::size_t byte)
{
    // Not error.what(): it quotes the bytes read last, which need not be UTF-8.
    if (error.id == 406)
        return RdapFormatError("в JSON число, которое не умещается в double");
    return RdapFormatError("это не JSON (ошибка в байте " + std::to_string(byte) + ")");
}

} // namespace setezor::gateway
