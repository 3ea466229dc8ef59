#pragma once

#include <string>
#include <string_view>

namespace setezor::gateway {

// The code page a whois server answers in, where the server table knows it.
enum class Charset { Detect, Utf8, Koi8r, Cp1251, Latin1 };

// A whois answer as UTF-8: in `known` when that is not Detect; else as it is
// when it is valid UTF-8, else KOI8-R or Windows-1251 (whichever puts most
// Cyrillic letters in lower case) for a Russian registry, else Latin-1.
std::string answerToUtf8(std::string_view answer, Charset known, bool russianRegistry);

} // namespace setezor::gateway
