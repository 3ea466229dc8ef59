/*
 * Compares and folds text by ASCII letter case alone, at compile time where wanted; the
 * comparisons and the lowering copy all rest on one character function.
 */
#pragma once

#include <string>
#include <string_view>

namespace setezor {

// Letter case folding for protocol text, which is ASCII whatever the locale.
constexpr char asciiLower(char c)
{
    // 'Q' is 81, so 81 - 65 + 97 gives 113, 'q'. Bytes outside A to Z pass unchanged.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    // Equal lengths also keep b[i] in range below.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    return true;
}

constexpr bool startsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && equalIgnoringCase(text.substr(0, prefix.size()), prefix);
}

inline std::string toAsciiLower(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = asciiLower(c);
    return result;
}

} // namespace setezor
