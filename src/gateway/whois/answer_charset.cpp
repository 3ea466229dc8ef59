// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/whois/answer_charset.h"

#include "text/code_pages.h"

#include <array>
#include <cstdint>

namespace setezor::gateway {

namespace {

constexpr std::array<char32_t, 128> koi8rUpperHalf = {
    0x2500, 0x2502, 0x250C, 0x2510, 0x2514, 0x2518, 0x251C, 0x2524, 0x252C, 0x2534, 0x253C, 0x2580, 0x2584,
    0x2588, 0x258C, 0x2590, 0x2591, 0x2592, 0x2593, 0x2320, 0x25A0, 0x2219, 0x221A, 0x2248, 0x2264, 0x2265,
    0x00A0, 0x2321, 0x00B0, 0x00B2, 0x00B7, 0x00F7, 0x2550, 0x2551, 0x2552, 0x0451, 0x2553, 0x2554, 0x2555,
    0x2556, 0x2557, 0x2558, 0x2559, 0x255A, 0x255B, 0x255C, 0x255D, 0x255E, 0x255F, 0x2560, 0x2561, 0x0401,
    0x2562, 0x2563, 0x2564, 0x2565, 0x2566, 0x2567, 0x2568, 0x2569, 0x256A, 0x256B, 0x256C, 0x00A9, 0x044E,
    0x0430, 0x0431, 0x0446, 0x0434, 0x0435, 0x0444, 0x0433, 0x0445, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C,
    0x043D, 0x043E, 0x043F, 0x044F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0436, 0x0432, 0x044C, 0x044B, 0x0437,
    0x0448, 0x044D, 0x0449, 0x0447, 0x044A, 0x042E, 0x0410, 0x0411, 0x0426, 0x0414, 0x0415, 0x0424, 0x0413,
    0x0425, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x042F, 0x0420, 0x0421, 0x0422,
    0x0423, 0x0416, 0x0412, 0x042C, 0x042B, 0x0417, 0x0428, 0x042D, 0x0429, 0x0427, 0x042A,
};

constexpr std::array<char32_t, 128> latin1UpperHalf = [] {
    std::array<char32_t, 128> codePoints{};
    for (std::size_t i = 0; i < codePoints.size(); ++i)
        codePoints[i] = static_cast<char32_t>(0x80 + i);
    return codePoints;
}();

// How often each letter of the Russian alphabet (а to я, without ё) occurs
// in Russian text, per thousand letters.
constexpr std::array<int, 32> russianLetterFrequency = {
    80, 16, 45, 17, 30, 85, 9, 16, 74, 12, 35, 44, 32, 67, 110, 28,
    47, 55, 63, 26, 3, 10, 5, 14, 7, 4, 0, 19, 17, 3, 6, 20,
};
// Both code pages keep the 32 letters in 0xC0-0xDF and again in 0xE0-0xFF,
// in the other case: Windows-1251 in the alphabet's order, KOI8-R in this one.
constexpr std::array<int, 32> koi8rLetterOrder = {
    30, 0, 1, 22, 4, 5, 20, 3, 21, 8, 9, 10, 11, 12, 13, 14,
    15, 31, 16, 17, 18, 19, 6, 2, 28, 27, 7, 24, 29, 25, 23, 26,
};

// The same bytes read as the one and as the other: the reading whose letters
// are the more frequent in Russian is the right one, in either letter case.
Charset guessRussian(std::string_view answer)
{
    std::int64_t koi8r = 0;
    std::int64_t cp1251 = 0;
    for (const char c : answer) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0xC0)
            continue;
        koi8r += russianLetterFrequency[koi8rLetterOrder[byte & 0x1F]];
        cp1251 += russianLetterFrequency[byte & 0x1F];
    }
    return koi8r > cp1251 ? Charset::Koi8r : Charset::Cp1251;
}

} // namespace

std::string answerToUtf8(std::string answer, Charset known, bool russianRegistry)
{
    // A server said to answer in UTF-8 may not: what is not, is read as one of the others.
    Charset charset = known;
    if (charset == Charset::Utf8 || charset == Charset::Detect)
        charset = isValidUtf8(answer) ? Charset::Utf8 : russianRegistry ? guessRussian(answer) : Charset::Latin1;
    switch (charset) {
    case Charset::Koi8r:
        return singleByteToUtf8(answer, koi8rUpperHalf);
    case Charset::Cp1251:
        return cp1251ToUtf8(answer);
    case Charset::Latin1:
        return singleByteToUtf8(answer, latin1UpperHalf);
    case Charset::Utf8:
    case Charset::Detect:
        break;
    }
    return answer;
}

} // namespace setezor::gateway
