// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace setezor::gateway {

// An event's label as a record's line gives it: "registration" is
// «Зарегистрирован» (RFC 9083's event actions); another as written.
std::string_view eventLabel(std::string_view action);

// A status in Russian, the registry's own words in brackets to search for:
// "client delete prohibited" is «защищён от удаления (client delete
// prohibited)» (RFC 9083's statuses and RFC 8056's EPP ones); another as
// written.
std::string statusWords(std::string_view status);

} // namespace setezor::gateway
