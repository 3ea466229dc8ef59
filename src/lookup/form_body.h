#pragma once

#include <string>
#include <string_view>

namespace setezor {

// application/x-www-form-urlencoded value of typed text (UTF-8), sent as Windows-1251.
std::string encodeFormValue(std::string_view typedText);

} // namespace setezor
