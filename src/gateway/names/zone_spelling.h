// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace setezor::gateway {

// What a zone typed in Cyrillic letters may have meant in Latin ones, most
// likely first: the same keys on the Russian layout ("кг" → "ru", "сщь" →
// "com"), then the letters that read as it ("ру" → "ru", "ком" → "com").
// Nothing for a zone with no Cyrillic letter.
std::vector<std::string> latinReadingsOf(std::string_view typedZone);

} // namespace setezor::gateway
