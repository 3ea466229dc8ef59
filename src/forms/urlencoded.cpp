// SPDX-License-Identifier: GPL-3.0-or-later
#include "urlencoded.h"

#include "text/code_pages.h"

#include <stdexcept>

namespace setezor {

namespace {

bool isUnreserved(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
        || c == '*' || c == '-' || c == '.' || c == '_';
}

// Gives 0 to 15, capitals and small letters alike, or -1 for what is no hex digit; percentDecoded
// relies on the negative value to refuse an escape.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string percentDecoded(std::string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            bytes += ' ';
        } else if (text[i] != '%') {
            bytes += text[i];
        } else {
            // Reading the digits is guarded by the length, so a "%" among the last two characters
            // counts as malformed rather than reading past the end.
            const int high = i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
            const int low = i + 2 < text.size() ? hexValue(text[i + 2]) : -1;
            if (high < 0 || low < 0)
                throw std::invalid_argument("Неверная кодировка формы: «" + std::string(text.substr(i, 3)) + "»");
            // For "%2B", high is 2 and low is 11, so the byte is 2 * 16 + 11 = 43, a plus sign. It
            // is not looked at again, so it does not turn into a space.
            bytes += static_cast<char>(high * 16 + low);
            // Skips the two digits; the loop's own step passes the "%".
            i += 2;
        }
    }
    // Plain ASCII is valid UTF-8 and comes back unchanged. The choice is made for each name and
    // value separately.
    return isValidUtf8(bytes) ? bytes : cp1251ToUtf8(bytes);
}

} // namespace

std::string encodeFormValue(std::string_view typedText)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string encoded;
    // The conversion comes first because the escapes stand for Windows-1251 bytes: a Cyrillic
    // letter takes one escape, not the two its UTF-8 form would need.
    for (const char c : utf8ToCp1251(typedText)) {
        const auto byte = static_cast<unsigned char>(c);
        if (isUnreserved(c)) {
            encoded += c;
        } else if (c == ' ') {
            encoded += '+';
        } else {
            encoded += '%';
            encoded += hex[byte >> 4];
            encoded += hex[byte & 0x0F];
        }
    }
    return encoded;
}

std::map<std::string, std::string> decodeFormFields(std::string_view body)
{
    std::map<std::string, std::string> fields;
    while (!body.empty()) {
        const std::size_t end = body.find('&');
        const std::string_view field = body.substr(0, end);
        body = end == std::string_view::npos ? std::string_view() : body.substr(end + 1);
        // Skips the gaps that "a=1&&b=2" or a leading "&" leaves, which would otherwise add a
        // field with an empty name.
        if (field.empty())
            continue;
        const std::size_t equals = field.find('=');
        const std::string_view name = field.substr(0, equals);
        // Just the first "=" divides: "a=b=c" gives "a" the value "b=c", and a field without "="
        // gets an empty value.
        const std::string_view value = equals == std::string_view::npos ? std::string_view() : field.substr(equals + 1);
        fields[percentDecoded(name)] = percentDecoded(value);
    }
    return fields;
}

} // namespace setezor
