// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace setezor::gateway {

// The code page a whois server answers in, where the server table knows it.
enum class Charset { Detect, Utf8, Koi8r, Cp1251, Latin1 };

// A whois answer as UTF-8: in `known` when that is a single-byte code page;
// else (Detect, or a UTF-8 server whose answer is not) as it is when it is
// valid UTF-8 (the same string, not a copy), else KOI8-R or
// Windows-1251 (whichever reads as the more Russian text) for a Russian
// registry, else Latin-1.
std::string answerToUtf8(std::string answer, Charset known, bool russianRegistry);


} // namespace setezor::gateway
